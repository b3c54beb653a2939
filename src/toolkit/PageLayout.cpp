/*
 * Works out a panel's reading order from the positions of its controls alone. readingRows()
 * collects the panel's direct children, groups them into rows by their vertical middles and orders
 * each row from left to right. Page::copyText() turns these rows into text with shownText(), and
 * nameForScreenReaders() walks them to name controls after the captions beside and above them.
 * Nothing is stored between calls, so the controls must already have their geometry.
 */
#include "toolkit/PageLayout.h"

#include "toolkit/NoteBox.h"
#include "toolkit/Picture.h"
#include "toolkit/CalcStrip.h"

#include <QAbstractSpinBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace toolkit {
namespace {

bool isContent(const QWidget* w, bool withHidden)
{
    // isHidden() tells of the control's own state, so controls still count while the page around
    // them is not showing.
    if ((w->isHidden() && !withHidden) || qobject_cast<const Picture*>(w))
        return false;
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const CalcStrip*>(w);
}

int middle(const QWidget* w) { return w->y() + w->height() / 2; }

bool isResultLabel(const QLabel* label)
{
    // A label counts as a result only while it is blank. Once written it would pass for a caption,
    // so names must be given before results are filled in.
    return label->text().trimmed().isEmpty() && !qobject_cast<const Picture*>(label);
}

// A caption that names its neighbours, not a page or half-page title.
QString captionOf(const QWidget* w, int titlesEnd)
{
    auto* label = qobject_cast<const QLabel*>(w);
    if (!label || isResultLabel(label) || label->y() < titlesEnd)
        return QString();
    return label->text().simplified();
}

// The caption directly left of `w` on its row, with nothing in between.
QString captionLeft(const std::vector<QWidget*>& row, const QWidget* w, int titlesEnd)
{
    // The nearest control is chosen first and only then tested for being a caption. In a row of
    // caption, input and result, the input gets the caption and the result gets nothing, as the
    // input stands between.
    const QWidget* nearest = nullptr;
    for (QWidget* other : row)
        if (other != w && other->x() < w->x() && (!nearest || other->x() > nearest->x()))
            nearest = other;
    return nearest ? captionOf(nearest, titlesEnd) : QString();
}

// The caption directly above `w` in its column, with nothing in between.
QString captionAbove(const std::vector<QWidget*>& all, const QWidget* w, int titlesEnd)
{
    const QWidget* nearest = nullptr;
    for (QWidget* other : all) {
        // Controls that only touch do not overlap: one spanning 10 to 30 is not above one starting
        // at 30.
        const bool overlaps = other->x() < w->x() + w->width() && w->x() < other->x() + other->width();
        if (other != w && overlaps && other->y() < w->y() && (!nearest || other->y() > nearest->y()))
            nearest = other;
    }
    return nearest ? captionOf(nearest, titlesEnd) : QString();
}

} // namespace

std::vector<std::vector<QWidget*>> readingRows(const QWidget* panel, bool withHidden)
{
    std::vector<QWidget*> items;
    for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (isContent(w, withHidden))
            items.push_back(w);
    std::stable_sort(items.begin(), items.end(),
                     [](const QWidget* a, const QWidget* b) { return middle(a) < middle(b); });
    std::vector<std::vector<QWidget*>> rows;
    for (QWidget* w : items) {
        if (rows.empty()) {
            rows.push_back({w});
            continue;
        }
        // The row is measured by its topmost middle, which stays in front because sorting by x
        // waits until all rows are complete. With that control at y 100 and height 20, a middle of
        // 120 joins the row and 121 starts a new one.
        const QWidget* first = rows.back().front();
        if (middle(w) <= first->y() + first->height())
            rows.back().push_back(w);
        else
            rows.push_back({w});
    }
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(),
                         [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    return rows;
}

QString shownText(const QWidget* w)
{
    // simplified() also turns tabs and line breaks into single spaces, so a text cannot split a
    // cell or row of the copied page.
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text().simplified();
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text().simplified();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return spin->text().simplified();
    return QString();
}

void nameForScreenReaders(QWidget* panel, const QString& pageCaption, int titlesEnd)
{
    const QString page = pageCaption.trimmed();
    const auto rows = readingRows(panel, true);
    std::vector<QWidget*> all;
    for (const auto& row : rows)
        all.insert(all.end(), row.begin(), row.end());
    for (const auto& row : rows) {
        for (QWidget* w : row) {
            // A name given earlier is kept, which also makes a second call harmless.
            if (!w->accessibleName().isEmpty())
                continue;
            const bool note = qobject_cast<NoteBox*>(w);
            const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w);
            const bool strip = qobject_cast<CalcStrip*>(w);
            auto* label = qobject_cast<QLabel*>(w);
            if (label && !isResultLabel(label))
                continue; // a caption speaks for itself
            QStringList parts;
            const QString left = captionLeft(row, w, titlesEnd);
            const QString above = captionAbove(all, w, titlesEnd);
            if (strip) {
                parts << QStringLiteral("calculate");
                if (!left.isEmpty())
                    parts << left;
            } else {
                if (!left.isEmpty())
                    parts << left;
                if (!above.isEmpty() && above != left)
                    parts << above;
                // A note box is a line edit too, so note is tested before input. On a page
                // "Pivots", an input with "High" to its left and "Day 1" above becomes "Pivots:
                // High Day 1 input".
                parts << (note ? QStringLiteral("note") : input ? QStringLiteral("input") : QStringLiteral("result"));
            }
            w->setAccessibleName(page + QStringLiteral(": ") + parts.join(QLatin1Char(' ')));
        }
    }
}

} // namespace toolkit
