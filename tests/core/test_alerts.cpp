// The alert rule (alerts/Alert.h): each condition on a close after a close, near approaches,
// the text form both ways, the kept state, and a book that fires once per bar however often
// a bar is read again.
#include "alerts/Alert.h"

#include <gtest/gtest.h>

namespace {

using namespace alerts;

// A level is crossed when the close before is not yet past it and the new close is strictly past
// it: 10 to 10.5 meets above 10, 9 to 10 does not. A zone is entered when a close inside follows
// one outside, so 9 to 13 over the zone 10-12 meets nothing.
TEST(AlertRule, ConditionsOnACloseAfterAClose)
{
    const Alert above = levelAlert(QStringLiteral("X"), Condition::CrossesAbove, 10);
    const Alert below = levelAlert(QStringLiteral("X"), Condition::CrossesBelow, 10);
    const Alert zone = zoneAlert(QStringLiteral("X"), 12, 10); // edges in either order
    // The alerts are held by reference, so they have to outlive the table.
    struct Case {
        const char* what;
        const Alert& alert;
        double before, close;
        bool meets;
    } cases[] = {
        {"above: from under to over", above, 9, 11, true},
        {"above: from the level to over", above, 10, 10.5, true},
        {"above: to the level only", above, 9, 10, false},
        {"above: over and staying over", above, 11, 12, false},
        {"above: falling through", above, 11, 9, false},
        {"below: from over to under", below, 11, 9, true},
        {"below: from the level to under", below, 10, 9.5, true},
        {"below: rising", below, 9, 11, false},
        {"zone: from under into it", zone, 9, 10, true},
        {"zone: from over into it", zone, 13, 11, true},
        {"zone: across it in one bar", zone, 9, 13, false},
        {"zone: inside, staying", zone, 11, 11.5, false},
        {"zone: leaving", zone, 11, 13, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(meets(c.alert, c.before, c.close), c.meets);
    }
}

// An approach needs the close before to lie outside the band and the new one inside. At 0.5% of
// 100 the band reaches 0.5 to each side: 98 to 99.6 counts, 98 to 99.4 stops short, and 99.6 to
// 99.8 was already in. The side does not matter, as 102 to 100.3 nears an alert for crossing
// above.
TEST(AlertRule, NearIsAnApproachWithinThePercentage)
{
    const Alert level = levelAlert(QStringLiteral("X"), Condition::CrossesAbove, 100);
    const Alert zone = zoneAlert(QStringLiteral("X"), 100, 102);
    struct Case {
        const char* what;
        const Alert& alert;
        double before, close, percent;
        bool nears;
    } cases[] = {
        {"from far to within", level, 98, 99.6, 0.5, true},
        {"within before too", level, 99.6, 99.8, 0.5, false},
        {"still beyond", level, 98, 99.4, 0.5, false},
        {"to the level from above", level, 102, 100.3, 0.5, true},
        {"zone: to its upper edge", zone, 104, 102.4, 0.5, true},
        {"zone: into it", zone, 95, 101, 0.5, true},
        {"zone: percent 0 only inside", zone, 95, 99.9, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nears(c.alert, c.before, c.close, c.percent), c.nears);
    }
}

TEST(AlertText, ReadsAndWritesTheTypedForm)
{
    // For a level both `low` and `high` hold it. `written` is the normal form: edges sorted,
    // trailing zeros and the default "once" dropped, the symbol's case kept.
    struct Case {
        const char* text;
        bool ok;
        Condition condition;
        double low, high;
        Repeat repeat;
        const char* written;
    } cases[] = {
        {"EURUSD above 1.1050", true, Condition::CrossesAbove, 1.105, 1.105, Repeat::Once, "EURUSD above 1.105"},
        {"  eurusd   below 1.1 every ", true, Condition::CrossesBelow, 1.1, 1.1, Repeat::Every, "eurusd below 1.1 every"},
        {"HLX enters 12-10", true, Condition::EntersZone, 10, 12, Repeat::Once, "HLX enters 10-12"},
        {"HLX enters 10.5-11.25 once", true, Condition::EntersZone, 10.5, 11.25, Repeat::Once, "HLX enters 10.5-11.25"},
        {"HLX above", false, {}, 0, 0, {}, ""},
        {"HLX above ten", false, {}, 0, 0, {}, ""},
        {"HLX sideways 10", false, {}, 0, 0, {}, ""},
        {"HLX enters 10", false, {}, 0, 0, {}, ""},
        {"HLX above 10 twice", false, {}, 0, 0, {}, ""},
        {"HLX above inf", false, {}, 0, 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString why;
        const auto a = parseAlert(QString::fromUtf8(c.text), &why);
        ASSERT_EQ(a.has_value(), c.ok) << why.toStdString();
        if (!c.ok) {
            // A refusal has to give its reason; there is no alert to look at after it.
            EXPECT_FALSE(why.isEmpty());
            continue;
        }
        EXPECT_EQ(a->condition, c.condition);
        EXPECT_DOUBLE_EQ(a->low, c.low);
        EXPECT_DOUBLE_EQ(a->high, c.high);
        EXPECT_EQ(a->repeat, c.repeat);
        EXPECT_EQ(alertText(*a), QString::fromUtf8(c.written));
        // Compared exactly, not within a tolerance: writing a level and reading it back must not
        // shift it at all.
        EXPECT_EQ(parseAlert(alertText(*a))->low, a->low) << "the written form reads back";
    }
    const auto several = parseAlerts(QStringLiteral("A above 1; B enters 2-3 every;"));
    // The empty piece after the last semicolon is passed over, but one unreadable alert refuses
    // the whole list, and so does a text with no alert in it.
    ASSERT_TRUE(several);
    ASSERT_EQ(several->size(), 2u);
    EXPECT_EQ((*several)[1].symbol, QStringLiteral("B"));
    EXPECT_FALSE(parseAlerts(QStringLiteral("A above 1; B above x")));
    EXPECT_FALSE(parseAlerts(QStringLiteral(" ; ")));
}

TEST(AlertText, StateIsKeptWithTheAlert)
{
    Alert a = levelAlert(QStringLiteral("HLX"), Condition::CrossesBelow, 20.5, Repeat::Once);
    a.on = false;
    // 63,763,200,000 seconds, too many for a 32-bit int, hence the LL. A bar's time is a count of
    // days times 86400, as in bar() below.
    a.lastBar = 738000LL * 86400;
    a.lastPrice = 20.25;
    a.lastSeen = QDateTime(QDate(2024, 1, 5), QTime(10, 0, 3));
    const auto back = fromStored(storedText(a));
    ASSERT_TRUE(back);
    EXPECT_EQ(alertText(*back), alertText(a));
    EXPECT_FALSE(back->on);
    EXPECT_EQ(back->lastBar, a.lastBar);
    EXPECT_DOUBLE_EQ(back->lastPrice, 20.25);
    EXPECT_EQ(back->lastSeen, a.lastSeen);
    EXPECT_EQ(back->state(), QStringLiteral("fired"));
    EXPECT_TRUE(fromStored(QStringLiteral("HLX above 3"))->on) << "a line without state is on";
    // A readable state after the bar does not help a line whose alert part cannot be read.
    EXPECT_FALSE(fromStored(QStringLiteral("garbage | on")));
}

TEST(AlertText, TheQuotingIsKeptAndWritesThePrices)
{
    // The quoting kept with the state and read back, the level as set (not rounded to it).
    struct Case {
        const char* line;
        double level;
        std::optional<int> quoted;
        // The decimals that prices are written with: the quoting where there is one, else the
        // level's own decimals but at least two, so 1.105 gives 3 and 21.5 gives 2.
        int written;
    };
    const Case cases[] = {
        {"EURUSD above 1.105 | on quoted 5", 1.105, 5, 5},
        {"EURUSD above 1.1050372 | on quoted 5", 1.1050372, 5, 5},
        {"EURUSD above 1.105 | off 1704448800 1.1052 2024-01-05T10:00:03 quoted 5", 1.105, 5, 5},
        {"EURUSD above 1.105 | on", 1.105, std::nullopt, 3},
        {"HLX below 21.5", 21.5, std::nullopt, 2},
        {"HLX below 21.5 | on quoted x", 21.5, std::nullopt, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto a = fromStored(QString::fromLatin1(c.line));
        ASSERT_TRUE(a);
        EXPECT_DOUBLE_EQ(a->low, c.level);
        EXPECT_EQ(a->quoted, c.quoted);
        EXPECT_EQ(writtenDecimals(*a), c.written);
        // A second trip through the text must change nothing, also for the alert whose unreadable
        // quoting "x" was dropped on the first.
        const auto again = fromStored(storedText(*a));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->quoted, a->quoted);
        EXPECT_EQ(again->lastBar, a->lastBar);
        EXPECT_EQ(again->on, a->on);
    }
}

// A flat bar: the conditions look at closes, so one price serves for all four.
bars::Bar bar(qint64 day, double close) { return bars::Bar{day * 86400, close, close, close, close, 0}; }

TEST(AlertBook, FiresOncePerBarHoweverOftenItIsRead)
{
    Book book;
    // A firing names its alert by its place in this list, so the checks below depend on the order.
    // The alert on OTHER shows that bars of one symbol leave another's alerts alone.
    book.alerts() = {levelAlert(QStringLiteral("HLX"), Condition::CrossesAbove, 10, Repeat::Every),
                     zoneAlert(QStringLiteral("HLX"), 20, 21, Repeat::Once),
                     levelAlert(QStringLiteral("OTHER"), Condition::CrossesAbove, 10, Repeat::Every)};
    const QDateTime now(QDate(2024, 1, 5), QTime(10, 0));
    std::vector<bars::Bar> bars = {bar(1, 9), bar(2, 11)};

    // A history read for the first time fires nothing for its old bars: the caller looks from
    // its end on.
    EXPECT_TRUE(book.look(QStringLiteral("HLX"), bars, bars.size(), now).empty());

    // The last bar looked at again (the platform rewrote its row): one firing, then none.
    auto f = book.look(QStringLiteral("hlx"), bars, 1, now);
    // Bar 1 is the first one looked at, and the bar before it gives the close to compare with: 9
    // to 11 crosses 10. The symbol matches in any case, "hlx" here.
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].alert, 0u);
    EXPECT_DOUBLE_EQ(f[0].bar.close, 11);
    EXPECT_TRUE(book.look(QStringLiteral("HLX"), bars, 1, now).empty()) << "the same bar read again";
    // 9 to 11.5 is still a crossing and the alert is still on, so it is the bar's time, already
    // told, that keeps it silent.
    bars.back().close = 11.5;
    EXPECT_TRUE(book.look(QStringLiteral("HLX"), bars, 1, now).empty()) << "the same bar updated";

    // Every time: again on a later bar; once: off after it fired.
    bars.push_back(bar(3, 9));
    bars.push_back(bar(4, 12));
    bars.push_back(bar(5, 20.5));
    bars.push_back(bar(6, 25));
    bars.push_back(bar(7, 20.5));
    // Looking starts at day 3. 9 to 12 on day 4 fires the first alert; 12 to 20.5 on day 5 enters
    // the zone and turns that alert off, so 25 to 20.5 on day 7 meets its condition without
    // firing.
    f = book.look(QStringLiteral("HLX"), bars, 2, now);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].alert, 0u);
    EXPECT_EQ(f[0].bar.time, bar(4, 0).time);
    EXPECT_EQ(f[1].alert, 1u);
    EXPECT_EQ(f[1].bar.time, bar(5, 0).time) << "the zone once, not again on day 7";
    EXPECT_FALSE(book.alerts()[1].on);
    EXPECT_EQ(book.alerts()[1].state(), QStringLiteral("fired"));
    EXPECT_TRUE(book.alerts()[0].on);
    // The time handed to look(), not the bar's own.
    EXPECT_EQ(book.alerts()[0].lastSeen, now);
}

TEST(AlertBook, NearIsToldOncePerApproachApartFromTheFiring)
{
    Book book;
    book.alerts() = {levelAlert(QStringLiteral("HLX"), Condition::CrossesAbove, 100)};
    // At 0.5% of 100, day 2 comes within 0.3 and is told; day 3 was already near; day 4 leaves, so
    // day 5 at 100.2 would be a new approach if it did not cross as well.
    std::vector<bars::Bar> bars = {bar(1, 95), bar(2, 99.7), bar(3, 99.8), bar(4, 95), bar(5, 100.2)};
    const auto f = book.look(QStringLiteral("HLX"), bars, 1, QDateTime(), 0.5);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_TRUE(f[0].near);
    EXPECT_EQ(f[0].bar.time, bar(2, 0).time);
    EXPECT_FALSE(f[1].near) << "day 5 fires the crossing, told once as the firing";
    EXPECT_EQ(f[1].bar.time, bar(5, 0).time);
    // Starts again at day 5, the bar just told: neither the firing nor an approach is repeated.
    EXPECT_TRUE(book.look(QStringLiteral("HLX"), bars, 4, QDateTime(), 0.5).empty());
}

} // namespace
