#include "core/CsvFields.h"

namespace core::csv {
namespace {

// The rule of the header, once for bytes and for text. `View` is the line's view type, `Text`
// the type a quoted field is copied into; `takePlain(from, to)` takes an unquoted field as a range
// of the line, `takeQuoted(text)` a quoted one.
template <typename View, typename Text, typename Char, typename Plain, typename Quoted>
bool splitLine(View line, Char separator, Plain takePlain, Quoted takeQuoted)
{
    const Char quote('"');
    const Char blank(' ');
    const qsizetype n = line.size();
    qsizetype i = 0;
    bool closed = true;
    for (;;) {
        qsizetype start = i;
        while (start < n && line[start] == blank)
            ++start;
        qsizetype j = start;
        if (start < n && line[start] == quote) {
            Text field;
            bool open = true;
            for (j = start + 1; j < n; ++j) {
                if (line[j] != quote) {
                    field += line[j];
                } else if (j + 1 < n && line[j + 1] == quote) {
                    field += quote;
                    ++j;
                } else {
                    open = false;
                    ++j;
                    break;
                }
            }
            closed = closed && !open;
            while (j < n && line[j] != separator) // what follows the closing quote
                ++j;
            takeQuoted(std::move(field));
        } else {
            while (j < n && line[j] != separator)
                ++j;
            takePlain(i, j);
        }
        if (j >= n)
            return closed;
        i = j + 1; // past the separator
        if (i == n) {
            takePlain(n, n);
            return closed;
        }
    }
}

} // namespace

bool ByteFields::split(QByteArrayView line, char separator)
{
    fields_.clear();
    store_.clear();
    const bool closed = splitLine<QByteArrayView, QByteArray, char>(
        line, separator, [&](qsizetype from, qsizetype to) { fields_.push_back(line.sliced(from, to - from)); },
        [&](QByteArray&& field) {
            // A QByteArray keeps its bytes where they are when the vector moves it.
            store_.push_back(std::move(field));
            fields_.push_back(QByteArrayView(store_.back()));
        });
    return closed;
}

QStringList split(QStringView line, QChar separator, bool* closed)
{
    QStringList fields;
    const bool wasClosed = splitLine<QStringView, QString, QChar>(
        line, separator, [&](qsizetype from, qsizetype to) { fields << line.sliced(from, to - from).toString(); },
        [&](QString&& field) { fields << std::move(field); });
    if (closed)
        *closed = wasClosed;
    return fields;
}

} // namespace core::csv
