#include "bars/Numbers.h"

#include <charconv>
#include <cmath>
#include <string>

namespace bars::numbers {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView trimmedField(QByteArrayView v)
{
    qsizetype b = 0, e = v.size();
    while (b < e && isBlank(v[b]))
        ++b;
    while (e > b && isBlank(v[e - 1]))
        --e;
    return v.sliced(b, e - b);
}

// Digits as from_chars reads them: a full stop as the point, no groups, no leading '+'.
bool convert(const char* begin, const char* end, double& value)
{
    if (begin == end)
        return false;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// The field's characters after its sign, as one pass tells them.
struct Parts {
    bool negative = false;
    QByteArrayView body;    // after the sign
    qsizetype stops = 0, commas = 0, blanks = 0;
    qsizetype firstMark = -1, lastMark = -1; // in body, of either mark
    qsizetype exponent = -1;                 // in body, of e or E
    bool onlyNumberChars = true;             // digits, marks, blanks, one exponent
    // The digits as one whole number, and how many follow the last mark: where there are at
    // most 15 of them, the number is that whole number over a power of ten, which a division
    // rounds as exactly as any reading of the text would.
    quint64 mantissa = 0;
    int digits = 0;
    int afterMark = 0;
};

constexpr int kExactDigits = 15; // below 2^53: every such whole number is a double
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The digits, with the one mark there is taken as the decimal mark, as a double, where that is
// exact.
bool exactValue(const Parts& p, double& value)
{
    if (p.digits == 0 || p.digits > kExactDigits || p.exponent >= 0 || p.blanks > 0)
        return false;
    const double v = double(p.mantissa) / kPowersOfTen[p.stops + p.commas == 0 ? 0 : p.afterMark];
    value = p.negative ? -v : v;
    return true;
}

Parts partsOf(QByteArrayView v)
{
    Parts p;
    if (!v.isEmpty() && (v.front() == '-' || v.front() == '+')) {
        p.negative = v.front() == '-';
        v = v.sliced(1);
    }
    p.body = v;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (isDigit(c)) {
            if (p.exponent < 0) {
                if (p.digits < 19)
                    p.mantissa = p.mantissa * 10 + quint64(c - '0');
                ++p.digits;
                ++p.afterMark;
            }
            continue;
        }
        if (p.exponent >= 0) {
            // After the exponent only its sign (right after it) and digits.
            if (!((c == '-' || c == '+') && i == p.exponent + 1))
                p.onlyNumberChars = false;
            continue;
        }
        if (c == '.' || c == ',') {
            (c == '.' ? p.stops : p.commas) += 1;
            if (p.firstMark < 0)
                p.firstMark = i;
            p.lastMark = i;
            p.afterMark = 0;
        } else if (c == 'e' || c == 'E') {
            p.exponent = i;
        } else if (c == ' ') {
            ++p.blanks;
        } else {
            p.onlyNumberChars = false;
        }
    }
    return p;
}

// The integer part `whole` grouped by `group` in threes, the first group of one to three digits
// not starting with 0; its digits are appended to `out`.
bool strictGroups(QByteArrayView whole, char group, std::string& out)
{
    qsizetype groupStart = 0;
    bool first = true;
    for (qsizetype i = 0; i <= whole.size(); ++i) {
        if (i < whole.size() && whole[i] != group) {
            if (!isDigit(whole[i]))
                return false;
            continue;
        }
        const qsizetype length = i - groupStart;
        if (first ? (length < 1 || length > 3 || whole[groupStart] == '0') : length != 3)
            return false;
        first = false;
        out.append(whole.data() + groupStart, std::size_t(length));
        groupStart = i + 1;
    }
    return true;
}

// The field read with `point` as the decimal mark and `group` grouping thousands (strictly, or
// anywhere with blanks too when the mark was given).
bool readWith(const Parts& p, char point, char group, bool strict, double& value)
{
    const QByteArrayView body = p.body;
    const qsizetype points = point == '.' ? p.stops : p.commas;
    const qsizetype groups = group == '.' ? p.stops : p.commas;
    if (points > 1 || (strict && p.blanks > 0))
        return false;
    const qsizetype end = p.exponent >= 0 ? p.exponent : body.size();
    qsizetype at = -1; // of the decimal mark
    for (qsizetype i = 0; i < end; ++i)
        if (body[i] == point)
            at = i;
    if (at >= 0 && groups > 0 && p.lastMark != at)
        return false; // a group after the decimal mark
    const QByteArrayView whole = body.first(at >= 0 ? at : end);
    const QByteArrayView fraction = at >= 0 ? body.sliced(at + 1, end - at - 1) : QByteArrayView();
    if (whole.isEmpty() && fraction.isEmpty())
        return false;
    // No groups, the full stop the mark: the field as it stands.
    if (groups == 0 && p.blanks == 0 && (point == '.' || points == 0)) {
        double v = 0;
        if (!convert(body.data(), body.data() + body.size(), v))
            return false;
        value = p.negative ? -v : v;
        return true;
    }
    if (strict && groups > 0 && p.exponent >= 0)
        return false; // 1.050e3 is no grouped number
    std::string plain;
    plain.reserve(std::size_t(body.size()) + 1);
    if (strict && groups > 0) {
        if (!strictGroups(whole, group, plain))
            return false;
    } else {
        for (char c : whole) {
            if (isDigit(c))
                plain += c;
            else if (c != group && c != ' ')
                return false;
        }
    }
    for (char c : fraction)
        if (!isDigit(c))
            return false;
    if (at >= 0) {
        plain += '.';
        plain.append(fraction.data(), std::size_t(fraction.size()));
    }
    if (p.exponent >= 0)
        plain.append(body.data() + p.exponent, std::size_t(body.size() - p.exponent));
    double v = 0;
    if (!convert(plain.data(), plain.data() + plain.size(), v))
        return false;
    value = p.negative ? -v : v;
    return true;
}

} // namespace

double commaValueOf(double stopValue)
{
    const double magnitude = std::fabs(stopValue);
    const double other = magnitude < 1000 ? std::nearbyint(magnitude * 1000) : magnitude / 1000;
    return stopValue < 0 ? -other : other;
}

namespace {

// As nearly every field is written: a minus perhaps, up to 15 digits with at most one mark
// among them. False for anything else, which the general reading takes.
bool readPlain(QByteArrayView text, char mark, Number& n)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p < end && *p == '-';
    p += negative ? 1 : 0;
    const char* const first = p;
    const char* at = nullptr;
    quint64 mantissa = 0;
    for (; p < end; ++p) {
        const unsigned digit = unsigned(static_cast<unsigned char>(*p)) - '0';
        if (digit < 10) {
            mantissa = mantissa * 10 + digit;
        } else if ((*p == '.' || *p == ',') && !at) {
            at = p;
        } else {
            return false;
        }
    }
    const qsizetype digits = (end - first) - (at ? 1 : 0);
    if (digits < 1 || digits > kExactDigits)
        return false;
    const qsizetype after = at ? end - at - 1 : 0;
    const double exact = double(mantissa) / kPowersOfTen[after];
    const double signedExact = negative ? -exact : exact;
    if (mark != 0) {
        if (at && *at != mark)
            return false; // a group mark: the general reading
        n.reading = Reading::Same;
        n.value = signedExact;
        return true;
    }
    n.value = signedExact;
    if (!at) {
        n.reading = Reading::Same;
        return true;
    }
    const qsizetype before = at - first;
    const bool stop = *at == '.';
    // Either mark reads the digits as a decimal mark; as a group mark only after one to three
    // digits (not starting with 0) and before exactly three (1.050, 1,050): those read both ways.
    if (!(before >= 1 && before <= 3 && after == 3 && *first != '0')) {
        n.reading = stop ? Reading::StopOnly : Reading::CommaOnly;
        return true;
    }
    const double whole = negative ? -double(mantissa) : double(mantissa);
    n.reading = Reading::TwoWays;
    n.value = stop ? signedExact : whole;
    n.commaValue = stop ? whole : signedExact;
    return true;
}

} // namespace

Number read(QByteArrayView field, char mark, bool volume)
{
    Number n;
    QByteArrayView text = trimmedField(field);
    if (readPlain(text, mark, n))
        return n;
    double scale = 1;
    if (volume && text.size() > 1) {
        switch (text.back()) {
        case 'K': case 'k': scale = 1e3; break;
        case 'M': case 'm': scale = 1e6; break;
        case 'B': case 'b': scale = 1e9; break;
        default: break;
        }
        if (scale != 1)
            text.chop(1);
    }
    if (text.isEmpty())
        return n;
    const Parts p = partsOf(text);
    if (!p.onlyNumberChars || p.body.isEmpty() || p.body.front() == ' ')
        return n;
    // Every way out returns `n` itself, so that it is built where the caller reads it (a copy
    // of it, read back at once, costs more than the reading of the field itself).
    auto scaled = [&](Number& r) -> Number& {
        r.value *= scale;
        r.commaValue *= scale;
        if (!std::isfinite(r.value) || !std::isfinite(r.commaValue))
            r = Number{};
        return r;
    };
    const qsizetype marks = p.stops + p.commas;
    if (mark != 0) {
        const qsizetype points = mark == '.' ? p.stops : p.commas;
        if ((marks == 0 || (marks == 1 && points == 1)) && exactValue(p, n.value))
            n.reading = Reading::Same;
        else if (readWith(p, mark, mark == '.' ? ',' : '.', false, n.value))
            n.reading = Reading::Same;
        scaled(n);
        return n;
    }
    // As most fields are written: digits with at most one mark. Either mark reads them as a
    // decimal mark; as a group mark only after one to three digits (not starting with 0) and
    // before exactly three (1.050, 1,050): those read both ways.
    double exact = 0;
    if (marks <= 1 && exactValue(p, exact)) {
        n.value = exact;
        if (marks == 0) {
            n.reading = Reading::Same;
            scaled(n);
            return n;
        }
        const qsizetype at = p.firstMark;
        const bool groups = at >= 1 && at <= 3 && p.afterMark == 3 && p.body[0] != '0';
        const bool stop = p.stops == 1;
        if (!groups) {
            n.reading = stop ? Reading::StopOnly : Reading::CommaOnly;
        } else if (scale != 1) {
            n.reading = Reading::Same; // 13.270M: the full stop's, deciding nothing
            if (!stop)
                n.value = double(p.negative ? -qint64(p.mantissa) : qint64(p.mantissa));
        } else {
            n.reading = Reading::TwoWays;
            const double whole = double(p.negative ? -qint64(p.mantissa) : qint64(p.mantissa));
            n.value = stop ? exact : whole;
            n.commaValue = stop ? whole : exact;
        }
        scaled(n);
        return n;
    }
    double stop = 0, comma = 0;
    const bool byStop = readWith(p, '.', ',', true, stop);
    const bool byComma = readWith(p, ',', '.', true, comma);
    if (byStop && byComma) {
        n.value = stop;
        if (stop == comma) {
            n.reading = Reading::Same;
        } else if (scale != 1) {
            n.reading = Reading::Same; // 13.270M: the full stop's, deciding nothing
        } else {
            n.reading = Reading::TwoWays;
            n.commaValue = comma;
        }
    } else if (byStop) {
        n.reading = Reading::StopOnly;
        n.value = stop;
    } else if (byComma) {
        n.reading = Reading::CommaOnly;
        n.value = comma;
    }
    scaled(n);
    return n;
}

} // namespace bars::numbers
