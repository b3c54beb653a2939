#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// The one quoting rule of every comma-separated line the program reads: the rows of a bar
// history and the lines of helixor-calc's batch.
//
// - Fields are separated by one separator character (a comma, or the semicolon or tab a bar
//   history's header chose). A line always has at least one field; a separator at its end
//   leaves an empty last field.
// - A field whose first character other than blanks is a double quote is quoted: it runs to
//   the next double quote that is not doubled, a doubled quote inside standing for one, and
//   separators inside it are part of it. The quotes and the blanks before the opening one are
//   not part of the field, nor is anything between the closing quote and the next separator.
// - Any other field is its text up to the next separator as it stands, quotes and blanks
//   included (a reader trims blanks where its format allows them).
// - A quote left open runs to the end of the line; the line says so, and each reader decides
//   what that means (a bar history skips the row, a batch line takes the field as it is).
namespace core::csv {

// The fields of a line of bytes. Unquoted fields are views into the line; a quoted field is
// kept in `store`, so the fields stay valid while the line and the splitter live.
class ByteFields {
public:
    // Splits `line`; false when a quote is left open.
    bool split(QByteArrayView line, char separator);
    const std::vector<QByteArrayView>& fields() const { return fields_; }

private:
    std::vector<QByteArrayView> fields_;
    std::vector<QByteArray> store_;
};

// A field without the blanks and tabs around it, for the readers whose format allows them.
inline QByteArrayView trimmed(QByteArrayView field) // inline: a reader calls it for every field
{
    while (!field.isEmpty() && (field.front() == ' ' || field.front() == '\t'))
        field = field.sliced(1);
    while (!field.isEmpty() && (field.back() == ' ' || field.back() == '\t'))
        field.chop(1);
    return field;
}

// The fields of a line of text; `closed`, when given, is false for a quote left open.
QStringList split(QStringView line, QChar separator, bool* closed = nullptr);

} // namespace core::csv
