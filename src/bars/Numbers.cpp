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
};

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
        if (isDigit(c))
            continue;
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

Number read(QByteArrayView field, char mark, bool volume)
{
    Number n;
    QByteArrayView text = trimmedField(field);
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
    auto scaled = [&](Number r) {
        r.value *= scale;
        r.commaValue *= scale;
        if (!std::isfinite(r.value) || !std::isfinite(r.commaValue))
            return Number{};
        return r;
    };
    if (mark != 0) {
        if (readWith(p, mark, mark == '.' ? ',' : '.', false, n.value))
            n.reading = Reading::Same;
        return scaled(n);
    }
    double stop = 0, comma = 0;
    const bool byStop = readWith(p, '.', ',', true, stop);
    bool byComma = false;
    if (p.commas == 0 && p.blanks == 0 && p.stops <= 1) {
        // As most fields are written: no comma, at most one full stop. The comma reads it only
        // as a group of three after one to three digits (1.050), the number without its stop.
        const QByteArrayView b = p.body;
        const qsizetype at = p.firstMark;
        byComma = p.stops == 0 ? byStop
                  : byStop && p.exponent < 0 && at >= 1 && at <= 3 && b.size() - at - 1 == 3 && b[0] != '0';
        comma = p.stops == 0 ? stop : commaValueOf(stop);
    } else {
        byComma = readWith(p, ',', '.', true, comma);
    }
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
    return scaled(n);
}

} // namespace bars::numbers
