/*
 * Turns a sheet's data into words: colour names, dialog texts, handler names and clipboard rows.
 * dialogText supplies fixed texts, which lines and message flatten in two ways, one keeping the
 * line breaks and the other joining them. copyText sets input captions beside result rows that are
 * already text, so it formats no numbers.
 */
#include "core/Sheet.h"

namespace core::sheets {

const char* const kNoteCaption = "Symbol";

QString colourName(Colour colour)
{
    switch (colour) {
    case Colour::Keep: return QStringLiteral("unchanged");
    case Colour::Black: return QStringLiteral("black");
    case Colour::Lime: return QStringLiteral("lime");
    case Colour::Red: return QStringLiteral("red");
    case Colour::Yellow: return QStringLiteral("yellow");
    }
    // Reached only with a value outside the enumeration.
    return QString();
}

// The texts are function-local statics, built when first needed and kept until the program ends,
// so a caller may hold the reference.
const DialogText& dialogText(Dialog dialog)
{
    // The projection pages' one sentence is broken over two lines; the gap pages' three
    // sentences stand on a line each.
    static const DialogText okRight{
        "TOKRightDlg", QStringLiteral("OOPS"),
        {{QStringLiteral("The High must be Greater"), QStringLiteral("Then the Low")}}};
    static const DialogText oops2{"TOops2", QStringLiteral("OOPS"),
                                  {{QStringLiteral("Reversal Must be Lowest")},
                                   {QStringLiteral("Gap Low is Higher than Reversal")},
                                   {QStringLiteral("Gap High Must Be Highest of All")}}};
    static const DialogText oops3{"TOops3", QStringLiteral("OOPS"),
                                  {{QStringLiteral("Reversal Must be Highest")},
                                   {QStringLiteral("Gap High is Lower than Reversal")},
                                   {QStringLiteral("Gap Low Must Be Lowest of All")}}};
    switch (dialog) {
    case Dialog::OKRight: return okRight;
    case Dialog::Oops2: return oops2;
    case Dialog::Oops3: return oops3;
    }
    return okRight;
}

QStringList DialogText::lines() const
{
    QStringList all{heading};
    for (const QStringList& sentence : sentences)
        all += sentence;
    return all;
}

// Lines of one sentence are joined by blanks first; the full stops then go between sentences only,
// with none after the last.
QString DialogText::message() const
{
    QStringList joined;
    for (const QStringList& sentence : sentences)
        joined << sentence.join(QLatin1Char(' '));
    return heading + QLatin1Char(' ') + joined.join(QLatin1String(". "));
}

// The index is not checked: set must be at least 0 and below the size of sets.
QString Sheet::handlerName(int set) const
{
    const QString& trigger = sets[static_cast<std::size_t>(set)].trigger;
    switch (event) {
    case Event::Enter: return trigger + QLatin1String("KeyPress");
    case Event::Press: return trigger + QLatin1String("Click");
    case Event::Change: return trigger + QLatin1String("Change");
    }
    return trigger;
}

QString copyText(const Set& set, const QString& noteText, const QStringList& inputTexts,
                 const std::vector<QStringList>& rows)
{
    const QLatin1Char tab('\t');
    QStringList beside;
    if (!set.note.isEmpty())
        beside << QLatin1String(kNoteCaption) + tab + noteText;
    // value() yields an empty string where inputTexts is shorter than the set's inputs.
    for (std::size_t i = 0; i < set.inputs.size(); ++i)
        beside << set.inputs[i].caption + tab + inputTexts.value(static_cast<qsizetype>(i));
    QString text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Once the inputs run out, a lone tab stands for the empty caption and text, so the result
        // cells keep their columns.
        text += r < static_cast<std::size_t>(beside.size()) ? beside[static_cast<qsizetype>(r)]
                                                            : QString(tab);
        text += tab;
        text += rows[r].join(tab);
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace core::sheets
