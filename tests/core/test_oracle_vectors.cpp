// Replays the vectors of the independent reference (tools/oracle/oracle.py) through the real
// conversions: every input text must give the reference's double to the bit, or its exact
// error box text, and every double must be written exactly as the reference writes it in the
// money, ratio and whole-number formats. Each case is replayed twice: with the full stop as
// the regional decimal separator and with the comma (the text and the expected labels then
// carry a comma where the full stop was, and vice versa).
#include "core/CalcError.h"
#include "core/NumberFormat.h"
#include "core/PriceText.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef HELIXOR_ORACLE_VECTORS
#define HELIXOR_ORACLE_VECTORS "oracle_vectors.txt"
#endif

namespace {

std::string vectorsPath()
{
    const char* env = std::getenv("HELIXOR_ORACLE_VECTORS");
    return env && *env ? env : HELIXOR_ORACLE_VECTORS;
}

double fromBits(const QString& hex)
{
    bool ok = false;
    const std::uint64_t bits = hex.toULongLong(&ok, 16);
    EXPECT_TRUE(ok && hex.size() == 16) << "bad bit pattern " << hex.toStdString();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

QString bitsOf(double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof d);
    return QStringLiteral("%1").arg(bits, 16, 16, QLatin1Char('0'));
}

// Full stop and comma change places: the same case under a comma separator.
QString swapSeparators(const QString& s)
{
    QString out = s;
    for (QChar& c : out) {
        if (c == QLatin1Char('.'))
            c = QLatin1Char(',');
        else if (c == QLatin1Char(','))
            c = QLatin1Char('.');
    }
    return out;
}

const QString kInvalidTail = QStringLiteral("' is not a valid floating point value.");

// The expected error box text under the comma separator: the quoted cut text swaps its
// separators, the sentence around it stays.
QString swapMessage(const QString& message)
{
    if (message.startsWith(QLatin1Char('\'')) && message.endsWith(kInvalidTail)) {
        const QString cut = message.mid(1, message.size() - 1 - kInvalidTail.size());
        return QLatin1Char('\'') + swapSeparators(cut) + kInvalidTail;
    }
    return message;
}

struct Outcome {
    QString bits;    // 16 hex digits, or empty after an error
    QString error;   // the error box text
};

Outcome convert(const QString& text, const QString& sep)
{
    try {
        return {bitsOf(core::priceText(text, sep)), QString()};
    } catch (const core::CalcError& e) {
        return {QString(), e.message()};
    }
}

// Counts mismatches per kind and keeps the first few for the report.
class Tally {
public:
    void check(const char* kind, int lineNo, const QString& what, const QString& got,
               const QString& want)
    {
        ++compared_[kind];
        if (got == want)
            return;
        ++mismatches_[kind];
        if (shown_++ < 30)
            ADD_FAILURE() << "line " << lineNo << " [" << kind << "] " << what.toStdString()
                          << ": got \"" << got.toStdString() << "\", reference \""
                          << want.toStdString() << "\"";
    }
    long mismatches() const
    {
        long n = 0;
        for (const auto& [k, v] : mismatches_)
            n += v;
        return n;
    }
    std::string summary() const
    {
        std::ostringstream os;
        for (const auto& [k, v] : compared_) {
            const auto m = mismatches_.find(k);
            os << "  " << k << ": " << v << " compared, "
               << (m == mismatches_.end() ? 0 : m->second) << " mismatches\n";
        }
        return os.str();
    }

private:
    std::map<std::string, long> compared_, mismatches_;
    int shown_ = 0;
};

struct Vectors {
    std::vector<std::string> lines;
    long declared = -1;
};

const Vectors& vectors()
{
    static const Vectors v = [] {
        Vectors out;
        std::ifstream in(vectorsPath());
        std::string line;
        if (std::getline(in, line)) {
            const auto pos = line.find("lines=");
            if (line.rfind("#helixor-oracle-vectors", 0) == 0 && pos != std::string::npos)
                out.declared = std::atol(line.c_str() + pos + 6);
        }
        while (std::getline(in, line))
            out.lines.push_back(line);
        return out;
    }();
    return v;
}

void replayFormats(Tally& tally, int lineNo, double value, const QStringList& f, int first)
{
    const QString dot = QStringLiteral("."), comma = QStringLiteral(",");
    const QString what = bitsOf(value);
    tally.check("money", lineNo, what, core::money(value, dot), f[first]);
    tally.check("ratio", lineNo, what, core::ratio(value, dot), f[first + 1]);
    tally.check("whole", lineNo, what, core::whole(value, dot), f[first + 2]);
    tally.check("money,", lineNo, what, core::money(value, comma), swapSeparators(f[first]));
    tally.check("ratio,", lineNo, what, core::ratio(value, comma), swapSeparators(f[first + 1]));
    tally.check("whole,", lineNo, what, core::whole(value, comma), swapSeparators(f[first + 2]));
}

TEST(OracleVectors, EveryTextAndEveryDoubleAgreesWithTheReference)
{
    const Vectors& v = vectors();
    ASSERT_GT(v.declared, 0) << "no vectors at " << vectorsPath()
                             << " (written by tools/oracle/oracle.py --out FILE)";
    ASSERT_EQ(static_cast<long>(v.lines.size()), v.declared) << "the vectors file is truncated";

    const QString dot = QStringLiteral("."), comma = QStringLiteral(",");
    Tally tally;
    int lineNo = 1;
    for (const std::string& raw : v.lines) {
        ++lineNo;
        const QStringList f = QString::fromUtf8(raw.data(), qsizetype(raw.size()))
                                  .split(QLatin1Char('\t'));
        if (f[0] == QLatin1String("T") && f.size() == 3 && f[2].startsWith(QLatin1Char('!'))) {
            const QString text = f[1], message = f[2].mid(1);
            const Outcome a = convert(text, dot);
            tally.check("text", lineNo, text, a.bits.isEmpty() ? a.error : a.bits, message);
            const Outcome b = convert(swapSeparators(text), comma);
            tally.check("text,", lineNo, text, b.bits.isEmpty() ? b.error : b.bits,
                        swapMessage(message));
        } else if (f[0] == QLatin1String("T") && f.size() == 6) {
            const QString text = f[1];
            const Outcome a = convert(text, dot);
            tally.check("text", lineNo, text, a.bits.isEmpty() ? a.error : a.bits, f[2]);
            const Outcome b = convert(swapSeparators(text), comma);
            tally.check("text,", lineNo, text, b.bits.isEmpty() ? b.error : b.bits, f[2]);
            replayFormats(tally, lineNo, fromBits(f[2]), f, 3);
        } else if (f[0] == QLatin1String("D") && f.size() == 5) {
            replayFormats(tally, lineNo, fromBits(f[1]), f, 2);
        } else {
            ADD_FAILURE() << "line " << lineNo << " is not a vector: " << raw;
        }
    }
    std::cout << "Reference vectors from " << vectorsPath() << ":\n" << tally.summary();
    EXPECT_EQ(tally.mismatches(), 0) << tally.summary();
}

// The reference's fields for the given texts, found by a plain scan of its "T" lines.
std::map<std::string, QStringList> referenceFor(const std::vector<std::string>& texts)
{
    std::map<std::string, QStringList> found;
    for (const std::string& raw : vectors().lines) {
        if (raw.rfind("T\t", 0) != 0)
            continue;
        const auto tab = raw.find('\t', 2);
        const std::string text = raw.substr(2, tab == std::string::npos ? tab : tab - 2);
        for (const std::string& t : texts)
            if (t == text)
                found[t] = QString::fromUtf8(raw.c_str()).split(QLatin1Char('\t'));
    }
    return found;
}

// The reference itself is checked against the cases a trader can verify by hand; the
// replay above then holds the conversions to it everywhere else.
TEST(OracleVectors, ReferenceAndConversionsAgreeOnTheKnownTraps)
{
    struct Trap {
        const char* text;
        const char* money;
        const char* ratio;
        const char* whole;
    };
    const Trap traps[] = {
        {"0.125", "0.13", "0.125", "0"},             // an exact half rounds up
        {"1000.005", "1000.01", "1000.000", "1000"}, // 18 digits first, then half up
        {"1.0585", "1.06", "1.059", "1"},            // the ratio format's double rounding
        {"2.675", "2.67", "2.675", "3"},             // the double lies below the half
        {"9.995", "9.99", "9.995", "10"},
        {"99999999.5", "1E8", "1E8", "1E8"},         // the carry makes a ninth digit
        {"123456789", "1.2345679E8", "1.235E8", "1.2345679E8"},
        {"-0.004", "0.00", "-0.004", "0"},           // no minus on a zero
        {"-0", "0.00", "0.000", "0"},
        {"12.3456", "12.35", "12.350", "12"},
        {"-0.5", "-0.50", "-0.500", "-1"},
        {"12345.67891", "12345.68", "1.235E4", "12346"}, // read as 12345.6789
    };
    std::vector<std::string> texts;
    for (const Trap& t : traps)
        texts.push_back(t.text);
    const auto reference = referenceFor(texts);
    const QString dot = QStringLiteral(".");
    for (const Trap& t : traps) {
        SCOPED_TRACE(t.text);
        const QStringList want = {QLatin1String(t.money), QLatin1String(t.ratio),
                                  QLatin1String(t.whole)};
        const auto it = reference.find(t.text);
        ASSERT_NE(it, reference.end()) << "the reference vectors lack this trap";
        ASSERT_EQ(it->second.size(), 6);
        EXPECT_EQ(it->second.mid(3), want) << "the reference";
        const double v = core::priceText(QString::fromLatin1(t.text), dot);
        EXPECT_EQ(bitsOf(v), it->second[2]);
        EXPECT_EQ((QStringList{core::money(v, dot), core::ratio(v, dot), core::whole(v, dot)}),
                  want)
            << "the conversions";
    }
}

// A box's text goes to an 80-bit extended first and only then to a double; for a few texts
// that double differs from the one nearest to the typed value. The reference and the
// conversions must both show the twice-rounded one.
TEST(OracleVectors, TwiceRoundedTextsKeepTheExtendedThenDoubleValue)
{
    const std::vector<std::string> texts = {".17641569", "301.348039"};
    const auto reference = referenceFor(texts);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const double nearest = std::strtod(text.c_str(), nullptr);
        const double read = core::priceText(QString::fromStdString(text), QStringLiteral("."));
        EXPECT_NE(bitsOf(read), bitsOf(nearest)) << "no double rounding happened";
        EXPECT_EQ(std::nextafter(nearest, read), read) << "more than one step away";
        ASSERT_TRUE(reference.count(text));
        EXPECT_EQ(bitsOf(read), reference.at(text).value(2));
    }
}

// A label's text depends on its value only: writing a huge or tiny value (three exponent
// digits) first must not change how the next value is written.
TEST(OracleVectors, AValueIsWrittenAlikeWhateverWasWrittenBefore)
{
    const QString dot = QStringLiteral(".");
    const double before[] = {1.5e123, -7e-150, 1e300, 2.5e-200, 9.99e99};
    struct Case {
        double value;
        const char* money;
        const char* ratio;
    };
    const Case cases[] = {
        {5.25, "5.25", "5.250"},
        {1234.5, "1234.50", "1235.000"},
        {0.125, "0.13", "0.125"},
        {123456789.0, "1.2345679E8", "1.235E8"},
    };
    for (double first : before) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << first << " then " << c.value);
            (void)core::money(first, dot);
            EXPECT_EQ(core::money(c.value, dot), QLatin1String(c.money));
            (void)core::ratio(first, dot);
            EXPECT_EQ(core::ratio(c.value, dot), QLatin1String(c.ratio));
        }
    }
}

} // namespace
