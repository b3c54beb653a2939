// Fuzzes how an input box's text becomes a price. The input bytes are the box's text, taken
// both as UTF-8 and as Latin-1, and read under both decimal separators. Properties:
//  - no crash, no undefined behaviour, no exception but the calculator's own error;
//  - only the first ten characters count: the whole text reads as its first ten do;
//  - the text is accepted exactly when those ten characters fit the grammar (checked here by
//    a regular expression, not by the parser); an accepted text that does not fit a double
//    is the overflow error, any other text the invalid-number message naming the cut text;
//  - an accepted value carries the sign typed and is the double nearest to the typed value
//    or its neighbour (the value goes through an 80-bit extended first);
//  - with the comma as separator, the same text with full stops and commas swapped reads the
//    same.
#include "FuzzCheck.h"

#include "core/CalcError.h"

#include <QList>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>

namespace {

const std::regex& grammar(bool comma)
{
    static const std::regex dot(R"(^ *[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]*)(?:[eE][+-]?[0-9]+)? *$)");
    static const std::regex com(R"(^ *[+-]?(?:[0-9]+(?:,[0-9]*)?|,[0-9]*)(?:[eE][+-]?[0-9]+)? *$)");
    return comma ? com : dot;
}

// The typed value for the C library: a text that fits the grammar, in C notation, with a
// zero where the digits before or after the separator are left out.
std::string cNotation(const QString& cut, const QString& sep)
{
    std::string s = cut.trimmed().toStdString();
    const char sepChar = sep.at(0).toLatin1();
    std::string out;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        out += s[i++];
    std::string whole, frac;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        whole += s[i++];
    if (i < s.size() && s[i] == sepChar) {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            frac += s[i++];
    }
    out += (whole.empty() ? "0" : whole) + "." + (frac.empty() ? "0" : frac);
    out += s.substr(i); // the exponent, if any
    return out;
}

// Characters, not UTF-16 units: a surrogate pair is one character. The fuzzer's texts come
// from UTF-8 or Latin-1, so they hold no lone surrogate.
QString firstTenCharacters(const QString& text)
{
    const auto ucs = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs.constData()),
                             std::min<qsizetype>(ucs.size(), core::kPriceTextLength));
}

fuzz::Outcome checkText(const QString& text, const QString& sep)
{
    const bool comma = sep == QLatin1String(",");
    const QString cut = firstTenCharacters(text);
    const fuzz::Outcome whole = fuzz::read(text, sep);
    if (cut.size() < text.size()) {
        const fuzz::Outcome first10 = fuzz::read(cut, sep);
        FUZZ_CHECK(whole == first10, "text [%s] reads %s, its first ten characters %s",
                   qUtf8Printable(text), whole.describe().constData(),
                   first10.describe().constData());
    }

    const QByteArray utf8 = cut.toUtf8();
    const bool fits = std::regex_match(utf8.begin(), utf8.end(), grammar(comma));
    const QString overflow = QString::fromLatin1(core::kOverflowMessage);
    if (!fits) {
        const QString want = QLatin1Char('\'') + cut + QLatin1String("' is not a valid floating point value.");
        FUZZ_CHECK(!whole.accepted && whole.message == want, "[%s] with '%s': %s",
                   qUtf8Printable(cut), qUtf8Printable(sep), whole.describe().constData());
        return whole;
    }
    FUZZ_CHECK(whole.accepted || whole.message == overflow, "[%s] fits but reads %s",
               qUtf8Printable(cut), whole.describe().constData());

    const std::string c = cNotation(cut, sep);
    const double nearest = std::strtod(c.c_str(), nullptr);
    if (!whole.accepted) {
        FUZZ_CHECK(std::isinf(nearest) || std::fabs(nearest) == DBL_MAX,
                   "[%s] overflows, but its nearest double is %.17g", qUtf8Printable(cut), nearest);
        return whole;
    }
    double value;
    std::memcpy(&value, &whole.bits, sizeof value);
    FUZZ_CHECK(std::isfinite(value), "[%s] reads as %g", qUtf8Printable(cut), value);
    FUZZ_CHECK(std::signbit(value) == (cut.trimmed().startsWith(QLatin1Char('-'))),
               "[%s] reads as %g", qUtf8Printable(cut), value);
    FUZZ_CHECK(fuzz::bitsOf(value) == fuzz::bitsOf(nearest)
                   || fuzz::bitsOf(std::nextafter(nearest, value)) == fuzz::bitsOf(value),
               "[%s] reads as %.17g, the nearest double is %.17g", qUtf8Printable(cut), value,
               nearest);
    return whole;
}

void checkBothSeparators(const QString& text)
{
    const fuzz::Outcome dot = checkText(text, QStringLiteral("."));
    const fuzz::Outcome comma = checkText(fuzz::swapSeparators(text), QStringLiteral(","));
    FUZZ_CHECK(dot.accepted == comma.accepted && dot.bits == comma.bits,
               "[%s] reads %s with a full stop, %s swapped with a comma", qUtf8Printable(text),
               dot.describe().constData(), comma.describe().constData());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64)
        return 0; // ten characters count; a little more shows that the rest does not
    const char* bytes = reinterpret_cast<const char*>(data);
    const QString latin1 = QString::fromLatin1(bytes, qsizetype(size));
    const QString utf8 = QString::fromUtf8(bytes, qsizetype(size));
    checkBothSeparators(latin1);
    if (utf8 != latin1)
        checkBothSeparators(utf8);
    return 0;
}
