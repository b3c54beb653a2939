// Day numbers, date text and the pivot date projections.
#include "cases/WorkedCases.h"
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

// One millisecond as a fraction of a day: 24 * 60 * 60 * 1000 is 86400000.
constexpr double kMs = 1.0 / 86400000.0;

// The calendar dates of the worked examples are written as the C locale writes them.
const char* const kCFormat = "d MMM yyyy";

// Reads English month names whatever the system's locale. A text that does not parse fails the
// test but still returns an invalid date, since ASSERT cannot be used in a function with a result.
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
    // The expected text is parsed back into a date, from which the German and US texts are formed,
    // so a caller writes one text for the three locales.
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
    // 1900 was not a leap year: 1 January is 2, and 31 + 28 days later 1 March is 61. Days before
    // day 0 are negative. Every pair is checked in both directions.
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
    // The value is rounded to the millisecond first and then taken down to the whole day. 0.4 ms
    // before midnight rounds up to the new day, 0.6 ms before it stays in the old one. d - 2.36 is
    // 37254.64, which goes down to 37254, 29 December, though 37255 is nearer. Below zero, cutting
    // off the fraction would turn -0.25 into day 0; going down gives -1.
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
        // wholeDay() must follow the same rule as the text, or a calculation and the date shown
        // for it could be a day apart.
        EXPECT_EQ(core::wholeDay(c.value), day(c.shown)) << where;
    }
}

TEST(DayNumber, ValuesNoCalendarHoldsGiveNoDate)
{
    // Converting a double to an integer type that cannot hold it is undefined in C++, so such
    // values have to be caught before any conversion. The result is an invalid date and an empty
    // text.
    for (double v : {std::numeric_limits<double>::infinity(), -1e300,
                     std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(core::dateOfDayNumber(v).isValid()) << v;
        EXPECT_TRUE(dateText(v, QLocale::c()).isEmpty()) << v;
    }
}

TEST(DateFormat, ATwoDigitYearIsWidenedToFourDigits)
{
    // A format that already has a four-digit year, such as the British one, must come through as
    // it is. The expected order and separators are those of Qt's own locale data.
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

    // A yyyy must not be widened again. Inside quotes a doubled quote is a literal one and does
    // not end the quoted part, so the yy after it's is still plain text and stays.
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

TEST(PivotDatesByRatio, WorkedExamples)
{
    const auto examples = cases::plainExamples(core::sheets::datesByRatio());
    // With an empty list the loop below would run no checks and the test would pass.
    EXPECT_FALSE(examples.empty());
    for (const cases::WorkedCase* ex : examples) {
        SCOPED_TRACE(ex->what);
        const QDate pivot1 = cases::isoDate(ex->inputs[0]);
        const QDate pivot2 = cases::isoDate(ex->inputs[1]);
        const Pivots p = makePivots(dayNumber(pivot1), dayNumber(pivot2));
        // The span has a sign: it is negative when pivot 2 is the earlier date, and the projected
        // dates then run backward from it.
        EXPECT_EQ(p.span, pivot1.daysTo(pivot2));
        EXPECT_EQ(p.second, dayNumber(pivot2));
        std::vector<double> written;
        // The rows must arrive in order from 0 without gaps, so that a position in written is also
        // the row number used below.
        projectByRatio(p, [&](int row, double value) {
            EXPECT_EQ(row, static_cast<int>(written.size()));
            written.push_back(value);
        });
        // ASSERT, because fixed positions of written are read next.
        ASSERT_EQ(written.size(), static_cast<size_t>(kRatioRows));
        // For 1 Oct 2001 and 31 Jan 2002 the span is 122 days, so this row falls on 2 Jun 2002.
        EXPECT_EQ(written[5], p.second + p.span) << "ratio 1 is as far again";
        // Pivot 2 earlier: the dates run backward, each fraction shown as the earlier day.
        for (const cases::Expect& e : ex->results)
            expectDateText(written[static_cast<std::size_t>(e.result)], e.text.toLatin1().constData(),
                           "row " + std::to_string(e.result + 1));
    }
}

TEST(PivotDatesByRatio, ATimeOfDayOnEitherPivotChangesNothing)
{
    const Pivots plain = makePivots(day("1 Oct 2001"), day("31 Jan 2002"));
    // Each value is a fraction of a day. Were they not dropped, 0.999 on pivot 2 would lengthen
    // the span by almost a day. 0.9999999 is still about 8.6 ms before midnight, so rounding to
    // the millisecond does not carry it into the next day.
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
    // The span is about 8247 years. Projected as far again, it reaches past the year 18000 forward
    // and far before year 1 backward, and these dates must still be valid and have a text.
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
    // 89 days after 1 Jan 2002 is Sunday 31 Mar 2002, shown as it is; 29 Feb 2004 is counted.
    EXPECT_EQ(cDate("31 Mar 2002").dayOfWeek(), Qt::Sunday);
    const auto examples = cases::plainExamples(core::sheets::datesBySequence());
    EXPECT_FALSE(examples.empty());
    for (const cases::WorkedCase* ex : examples) {
        SCOPED_TRACE(ex->what);
        const double pivot = dayNumber(cases::isoDate(ex->inputs[0]));
        // Unlike the ratio projection, this one keeps the time of day in its values. Adding whole
        // days leaves the fraction as it was, so the dates shown are the same for the three times.
        for (double timeOfDay : {0.0, 0.5, 0.99}) {
            std::vector<double> written;
            // An ASSERT inside the lambda leaves the lambda, not the test, so the number of values
            // is checked again after the call.
            projectBySequence(pivot + timeOfDay, [&](int column, double value) {
                ASSERT_EQ(column, static_cast<int>(written.size()));
                // Compared exactly, which works because the time of day is added to the pivot
                // before the day count, both here and in the argument passed in.
                EXPECT_EQ(value, pivot + timeOfDay + kDayCount[column]);
                written.push_back(value);
            });
            ASSERT_EQ(written.size(), static_cast<std::size_t>(kDayCounts));
            for (const cases::Expect& e : ex->results)
                expectDateText(written[static_cast<std::size_t>(e.result)], e.text.toLatin1().constData(),
                               "+" + std::to_string(kDayCount[e.result]));
        }
    }
}

} // namespace
