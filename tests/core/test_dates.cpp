// Day numbers, date text and the pivot date projections.
#include "core/DayNumber.h"
#include "core/PivotDates.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using core::dateText;
using core::dayNumber;
using namespace core::pivotdates;

constexpr double kMs = 1.0 / 86400000.0;

// The calendar dates of the worked examples are written as the C locale writes them.
const char* const kCFormat = "d MMM yyyy";

QDate cDate(const char* text)
{
    const QDate d = QLocale::c().toDate(QString::fromLatin1(text), QString::fromLatin1(kCFormat));
    EXPECT_TRUE(d.isValid()) << text;
    return d;
}

double day(const char* text) { return dayNumber(cDate(text)); }

// Each result is checked in the C locale and in two locales whose own short format has a
// two-digit year (German "dd.MM.yy", US English "M/d/yy"), which must come out with four.
void expectDateText(double dayNo, const char* expected, const std::string& where)
{
    const QDate date = cDate(expected);
    EXPECT_EQ(dateText(dayNo, QLocale::c()), QString::fromLatin1(expected)) << where;
    EXPECT_EQ(dateText(dayNo, QLocale(QLocale::German, QLocale::Germany)),
              date.toString(QStringLiteral("dd.MM.yyyy")))
        << where;
    EXPECT_EQ(dateText(dayNo, QLocale(QLocale::English, QLocale::UnitedStates)),
              date.toString(QStringLiteral("M/d/yyyy")))
        << where;
}

TEST(DayNumber, CountsDaysFromThe30thOfDecember1899)
{
    struct Case {
        QDate date;
        double number;
    } cases[] = {
        {QDate(1899, 12, 30), 0},     {QDate(1899, 12, 31), 1},   {QDate(1900, 1, 1), 2},
        {QDate(1900, 3, 1), 61},      {QDate(2002, 1, 1), 37257}, {QDate(2004, 2, 29), 38046},
        {QDate(1899, 12, 29), -1},    {QDate(1752, 9, 14), -53797},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dayNumber(c.date), c.number) << c.date.toString().toStdString();
        EXPECT_EQ(core::dateOfDayNumber(c.number), c.date) << c.number;
    }
}

TEST(DayNumber, AFractionBelongsToTheDayItLiesInAfterRoundingToTheMillisecond)
{
    const double d = 37257; // 1 Jan 2002
    struct Case {
        double value;
        const char* shown;
    } cases[] = {
        {d, "1 Jan 2002"},
        {d + 0.5, "1 Jan 2002"},
        {d + 0.999, "1 Jan 2002"},
        {d - 0.4 * kMs, "1 Jan 2002"}, // within half a millisecond below: that day
        {d + 1 - 0.4 * kMs, "2 Jan 2002"},
        {d - 0.6 * kMs, "31 Dec 2001"},
        {d - 2.36, "29 Dec 2001"},      // toward the earlier day, not the nearer one
        {-0.25, "29 Dec 1899"},         // before day 0 as well
        {-1.0, "29 Dec 1899"},
        {-1.5, "28 Dec 1899"},
    };
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.value);
        expectDateText(c.value, c.shown, where);
        EXPECT_EQ(core::wholeDay(c.value), day(c.shown)) << where;
    }
}

TEST(DayNumber, ValuesNoCalendarHoldsGiveNoDate)
{
    for (double v : {std::numeric_limits<double>::infinity(), -1e300,
                     std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(core::dateOfDayNumber(v).isValid()) << v;
        EXPECT_TRUE(dateText(v, QLocale::c()).isEmpty()) << v;
    }
}

TEST(DateFormat, ATwoDigitYearIsWidenedToFourDigits)
{
    struct Case {
        QLocale locale;
        const char* format;
    } cases[] = {
        {QLocale::c(), "d MMM yyyy"},
        {QLocale(QLocale::German, QLocale::Germany), "dd.MM.yyyy"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "M/d/yyyy"},
        {QLocale(QLocale::Korean, QLocale::SouthKorea), "yyyy. M. d."},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "dd/MM/yyyy"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "yyyy/MM/dd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::shortDateFormat(c.locale), QString::fromLatin1(c.format))
            << c.locale.name().toStdString();

    struct Raw {
        const char* in;
        const char* out;
    } raws[] = {
        {"yy-MM-dd", "yyyy-MM-dd"},
        {"dd.MM.yyyy", "dd.MM.yyyy"},
        {"d 'yy' yy", "d 'yy' yyyy"},          // quoted text is not a year
        {"d 'it''s yy' yy", "d 'it''s yy' yyyy"},
        {"", ""},
    };
    for (const Raw& r : raws)
        EXPECT_EQ(core::widenTwoDigitYear(QString::fromLatin1(r.in)), QString::fromLatin1(r.out))
            << r.in;
}

TEST(DateFormat, AYearOutsideTheCenturyOfTodayReadsInFull)
{
    // With a two-digit year these would read 02 and 02 again, a century apart.
    expectDateText(day("1 Jan 1902"), "1 Jan 1902", "1902");
    expectDateText(day("1 Jan 2102"), "1 Jan 2102", "2102");
}

struct RatioExample {
    const char* pivot1;
    const char* pivot2;
    double span;
    std::vector<const char*> rows; // from row 1 on
};

TEST(PivotDatesByRatio, WorkedExamples)
{
    const RatioExample examples[] = {
        {"1 Jan 2002", "11 Jan 2002", 10,
         {"13 Jan 2002", "14 Jan 2002", "16 Jan 2002", "17 Jan 2002", "18 Jan 2002",
          "21 Jan 2002", "23 Jan 2002", "24 Jan 2002", "26 Jan 2002", "27 Jan 2002",
          "28 Jan 2002", "31 Jan 2002", "2 Feb 2002",  "3 Feb 2002",  "5 Feb 2002",
          "6 Feb 2002",  "7 Feb 2002",  "10 Feb 2002", "12 Feb 2002", "13 Feb 2002",
          "15 Feb 2002", "16 Feb 2002", "17 Feb 2002", "20 Feb 2002"}},
        // Pivot 2 earlier: the dates run backward, each fraction shown as the earlier day.
        {"11 Jan 2002", "1 Jan 2002", -10,
         {"29 Dec 2001", "28 Dec 2001", "27 Dec 2001", "25 Dec 2001", "24 Dec 2001",
          "22 Dec 2001", "19 Dec 2001", "18 Dec 2001", "17 Dec 2001", "15 Dec 2001",
          "14 Dec 2001", "12 Dec 2001", "9 Dec 2001",  "8 Dec 2001",  "7 Dec 2001",
          "5 Dec 2001",  "4 Dec 2001",  "2 Dec 2001",  "29 Nov 2001", "28 Nov 2001",
          "27 Nov 2001", "25 Nov 2001", "24 Nov 2001", "22 Nov 2001"}},
        {"1 Oct 2001", "31 Jan 2002", 122, {"28 Feb 2002", "18 Mar 2002"}},
        // The same day twice: every row is that day.
        {"20 Feb 2004", "20 Feb 2004", 0, std::vector<const char*>(kRatioRows, "20 Feb 2004")},
    };
    for (const RatioExample& ex : examples) {
        const Pivots p = makePivots(day(ex.pivot1), day(ex.pivot2));
        EXPECT_EQ(p.span, ex.span) << ex.pivot1;
        EXPECT_EQ(p.second, day(ex.pivot2));
        std::vector<double> written;
        projectByRatio(p, [&](int row, double value) {
            EXPECT_EQ(row, static_cast<int>(written.size()));
            written.push_back(value);
        });
        ASSERT_EQ(written.size(), static_cast<size_t>(kRatioRows));
        EXPECT_EQ(written[5], p.second + p.span) << "ratio 1 is as far again";
        for (size_t r = 0; r < ex.rows.size(); ++r)
            expectDateText(written[r], ex.rows[r],
                           std::string(ex.pivot1) + " / " + ex.pivot2 + " row " + std::to_string(r + 1));
    }
}

TEST(PivotDatesByRatio, ATimeOfDayOnEitherPivotChangesNothing)
{
    const Pivots plain = makePivots(day("1 Oct 2001"), day("31 Jan 2002"));
    const double times[][2] = {{0.25, 0.0}, {0.0, 0.999}, {0.75, 0.5}, {0.9999999, 0.0000001}};
    for (const auto& t : times) {
        const Pivots timed = makePivots(day("1 Oct 2001") + t[0], day("31 Jan 2002") + t[1]);
        EXPECT_EQ(timed.first, plain.first);
        EXPECT_EQ(timed.second, plain.second);
        EXPECT_EQ(timed.span, plain.span);
        for (int r = 0; r < kRatioRows; ++r)
            EXPECT_EQ(ratioDate(timed, r), ratioDate(plain, r)) << t[0] << " " << t[1] << " row " << r;
    }
}

TEST(PivotDatesByRatio, TheWidestSpanThePickersAllowStillGivesDates)
{
    // From the first Gregorian picker date to the last one, and back again.
    const double first = dayNumber(QDate(1752, 9, 14));
    const double last = dayNumber(QDate(9999, 12, 31));
    for (const auto& [a, b] : {std::pair{first, last}, std::pair{last, first}}) {
        const Pivots p = makePivots(a, b);
        projectByRatio(p, [&](int row, double value) {
            EXPECT_TRUE(core::dateOfDayNumber(value).isValid()) << row;
            EXPECT_FALSE(dateText(value, QLocale::c()).isEmpty()) << row;
        });
    }
}

TEST(PivotDatesBySequence, WorkedExamplesCountEveryCalendarDay)
{
    struct Example {
        const char* pivot;
        const char* dates[kDayCounts];
    } examples[] = {
        // 89 days after 1 Jan 2002 is Sunday 31 Mar 2002, shown as it is.
        {"1 Jan 2002",
         {"14 Jan 2002", "22 Jan 2002", "4 Feb 2002", "25 Feb 2002", "31 Mar 2002", "25 May 2002",
          "22 Aug 2002", "13 Jan 2003"}},
        // 29 Feb 2004 is counted.
        {"20 Feb 2004",
         {"4 Mar 2004", "12 Mar 2004", "25 Mar 2004", "15 Apr 2004", "19 May 2004", "13 Jul 2004",
          "10 Oct 2004", "3 Mar 2005"}},
    };
    EXPECT_EQ(cDate("31 Mar 2002").dayOfWeek(), Qt::Sunday);
    for (const Example& ex : examples) {
        for (double timeOfDay : {0.0, 0.5, 0.99}) {
            int next = 0;
            projectBySequence(day(ex.pivot) + timeOfDay, [&](int column, double value) {
                ASSERT_EQ(column, next++);
                EXPECT_EQ(value, day(ex.pivot) + timeOfDay + kDayCount[column]);
                expectDateText(value, ex.dates[column],
                               std::string(ex.pivot) + " +" + std::to_string(kDayCount[column]));
            });
            EXPECT_EQ(next, kDayCounts);
        }
    }
}

} // namespace
