// Bar histories as each platform exports them. One set of generated prices is written in every
// form, and each file must load to the same bars as the plain Date,Open,High,Low,Close form of
// those prices; header-less files whose shape allows more than one reading load nothing and ask
// for a layout, and a layout given or remembered reads them.
#include "bars/BarHistory.h"

#include <QBuffer>
#include <QDateTime>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace bars;

namespace {

// One generated day before it is written in any form. Its prices are whole hundredths divided by
// 100, so two decimals write them without loss and different forms can be compared for exact
// equality.
struct Price {
    QDate date;
    double open, high, low, close;
    qint64 volume; // a multiple of 10 000, so that 13.27M writes it exactly
};

// 60 daily bars around 1 000 (so that some are written with a thousands separator), seeded.
std::vector<Price> prices()
{
    // The fixed seed makes every call return the same 60 bars. write() calls this function anew
    // for each text, so without the seed two forms of "the same" prices would hold different ones.
    std::mt19937 random(20141231);
    std::uniform_int_distribution<int> step(-1500, 1500); // hundredths
    // The reach is never negative, so high is at least the larger of open and close, and low at
    // most the smaller. A file that loads with its columns in the wrong order therefore tends to
    // break that rule.
    std::uniform_int_distribution<int> reach(0, 900);
    std::uniform_int_distribution<int> volume(100, 3000);
    std::vector<Price> out;
    // The walk stays in whole hundredths, so no rounding builds up from bar to bar. Even 60 steps
    // of -1500 leave 9000, and a low 900 below that is 81.00, so no price reaches zero or turns
    // negative.
    int close = 99000; // hundredths
    // Sixty consecutive days, weekends included, run from 3 November 2014 to 1 January 2015. They
    // include days above 12, which cannot be months, so the day-first and month-first forms
    // written from them can be told apart.
    QDate date(2014, 11, 3);
    for (int i = 0; i < 60; ++i) {
        // A bar opens at the close of the bar before it, and the first at 990.00.
        const int open = close;
        close = open + step(random);
        const int high = std::max(open, close) + reach(random);
        const int low = std::min(open, close) - reach(random);
        out.push_back({date, open / 100.0, high / 100.0, low / 100.0, close / 100.0, qint64(volume(random)) * 10000});
        date = date.addDays(1);
    }
    return out;
}

// QByteArray::number writes a point and no grouping whatever the locale, so the text of a test
// file does not depend on the computer that runs it.
QByteArray num(double v) { return QByteArray::number(v, 'f', 2); }

// 1,234.50
QByteArray grouped(double v)
{
    // Works from the point leftwards, so an inserted comma never shifts a place still to be
    // visited. For 1234.50 the point is at 4, a comma goes in at 1 and the next place is -2, which
    // ends the loop.
    QByteArray t = num(v);
    const qsizetype point = t.indexOf('.');
    // Stopping at 0 keeps 990.00 from becoming ",990.00", and the test for '-' keeps -123.00 from
    // becoming "-,123.00".
    for (qsizetype at = point - 3; at > 0 && t[at - 1] != '-'; at -= 3)
        t.insert(at, ',');
    return t;
}

// 13.27M
QByteArray millions(qint64 v) { return QByteArray::number(double(v) / 1e6, 'f', 2) + 'M'; }

// Midnight is taken in UTC rather than in local time, so the number is the same in every time
// zone: 3 November 2014 gives 1414972800.
qint64 unixSeconds(const QDate& d) { return QDateTime(d, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch(); }

using Writer = std::function<QByteArray(const Price&)>;

// Builds a whole file from the shared prices: the header if there is one, then what the row writer
// returns for each bar. The writer returns a row without its line end; that is added here, after
// the last row too.
QByteArray write(const QByteArray& header, const Writer& row, bool newestFirst = false, const char* end = "\n")
{
    // A fresh copy of the prices, so reversing it for one file leaves the others in date order.
    std::vector<Price> all = prices();
    if (newestFirst)
        std::reverse(all.begin(), all.end());
    // An empty header writes no line at all, not a blank one, so the first row of a header-less
    // file is a bar.
    QByteArray text = header.isEmpty() ? QByteArray() : header + end;
    for (const Price& p : all)
        text += row(p) + end;
    return text;
}

// The reference the other forms are measured against: ISO dates, points as decimal marks, and
// English column names in the usual order.
QByteArray plainFile()
{
    return write("Date,Open,High,Low,Close,Volume", [](const Price& p) {
        return p.date.toString(Qt::ISODate).toLatin1() + ',' + num(p.open) + ',' + num(p.high) + ',' + num(p.low) + ','
               + num(p.close) + ',' + QByteArray::number(p.volume);
    });
}

// Runs the loader over text in memory, with no file on disk. The name passed here is the one that
// the expected errors begin with, so changing it breaks those tests.
LoadResult load(const QByteArray& text, const LoadOptions& options = {})
{
    // QBuffer needs a QByteArray it may write to and keeps a pointer to it. The copy is declared
    // before the buffer, so it outlives it.
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return loadBars(buffer, QStringLiteral("prices.csv"), options);
}

// Compares two loads bar by bar, in order, so a file written newest first passes only if the
// loader has put its bars oldest first. A failed ASSERT here leaves this helper but not the
// calling test, which goes on with its next case.
void expectSameBars(const LoadResult& r, const LoadResult& plain)
{
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(r.badRows.empty()) << badRowReport(r.badRows).toStdString();
    // Has to stop the comparison on a mismatch, since the loop below indexes both lists by the
    // size of the first.
    ASSERT_EQ(r.history.bars.size(), plain.history.bars.size());
    EXPECT_EQ(r.history.withTimes, plain.history.withTimes);
    for (std::size_t i = 0; i < r.history.bars.size(); ++i) {
        SCOPED_TRACE(i);
        const Bar& a = r.history.bars[i];
        const Bar& b = plain.history.bars[i];
        EXPECT_EQ(a.date(), b.date());
        EXPECT_EQ(a.time, b.time);
        // Prices are compared exactly. Both texts carry the same two-decimal number, so any
        // difference means it was misread, for instance with its decimal comma taken as a
        // thousands separator.
        EXPECT_EQ(a.open, b.open);
        EXPECT_EQ(a.high, b.high);
        EXPECT_EQ(a.low, b.low);
        EXPECT_EQ(a.close, b.close);
        // Volume is allowed a relative error of one part in a thousand million, because 13.27M has
        // to be multiplied by a million and can round in its last bits. For 13,270,000 the
        // allowance is about 0.013.
        EXPECT_NEAR(a.volume, b.volume, b.volume * 1e-9);
    }
}

// Writes the part both terminal forms share, up to the close. The caller appends the volume
// columns, in which the two forms differ, and nothing here ends the row with a separator.
QByteArray terminalRow(const Price& p, const char* date, const char* time, char sep)
{
    return p.date.toString(QLatin1String(date)).toLatin1() + sep + time + sep + num(p.open) + sep + num(p.high) + sep
           + num(p.low) + sep + num(p.close);
}

// Swaps the point for a comma and adds no grouping, so 1234.50 becomes 1234,50. The result can be
// a field only in a file whose separator is not a comma.
QByteArray germanNumber(double v) { return num(v).replace('.', ','); }

// One export form: a label for failure messages, the complete text of a file, and the note that
// loading it must produce, word for word.
struct FormCase {
    const char* name;
    QByteArray text;
    const char* note; // what the load says it assumed; "" for a header that names everything
};

// Builds every form from the same prices, so that one reference load serves for all. A new form is
// added as one more entry, with its row writer above if it needs one of its own.
std::vector<FormCase> formCases()
{
    const char* crlf = "\r\n";
    // With real volume, TICKVOL is written a hundred times smaller than VOL, so 13,270,000 goes
    // out as 132700 and 13270000 and loading the wrong column fails the comparison. With noVolume
    // the full figure is in TICKVOL and VOL is 0, so the loader has to fall back to the first.
    auto newTerminal = [](bool noVolume) {
        return [noVolume](const Price& p) {
            return terminalRow(p, "yyyy.MM.dd", "00:00:00", '\t') + '\t'
                   + QByteArray::number(noVolume ? p.volume : p.volume / 100) + '\t'
                   + QByteArray::number(noVolume ? 0 : p.volume) + "\t12";
        };
    };
    // The older form has a single volume column, the time without seconds, and commas instead of
    // tabs.
    const Writer oldTerminal = [](const Price& p) {
        return terminalRow(p, "yyyy.MM.dd", "00:00", ',') + ',' + QByteArray::number(p.volume);
    };
    const Writer chart = [](const Price& p) {
        return QByteArray::number(unixSeconds(p.date)) + ',' + num(p.open) + ',' + num(p.high) + ',' + num(p.low) + ','
               + num(p.close) + ',' + QByteArray::number(p.volume);
    };
    // Every field is in quotes because a grouped price such as 1,234.50 contains the separator.
    // The close comes before the open, as the header's Price column does, and the last field, a
    // percentage, must not be taken for a number of the bar.
    const Writer news = [](const Price& p) {
        return '"' + p.date.toString(QStringLiteral("MM/dd/yyyy")).toLatin1() + "\",\"" + grouped(p.close) + "\",\""
               + grouped(p.open) + "\",\"" + grouped(p.high) + "\",\"" + grouped(p.low) + "\",\"" + millions(p.volume)
               + "\",\"-0.53%\"";
    };
    // Date and time share one field, parted by a space. The time is midnight in every row, so the
    // history must still compare equal to the plain one in whether it has times.
    const Writer futures = [](const Price& p) {
        return p.date.toString(QStringLiteral("yyyyMMdd")).toLatin1() + " 000000;" + num(p.open) + ';' + num(p.high)
               + ';' + num(p.low) + ';' + num(p.close) + ';' + QByteArray::number(p.volume);
    };
    // The same rows with decimal commas, which the semicolon separator leaves unambiguous.
    const Writer germanFutures = [](const Price& p) {
        return p.date.toString(QStringLiteral("yyyyMMdd")).toLatin1() + " 000000;" + germanNumber(p.open) + ';'
               + germanNumber(p.high) + ';' + germanNumber(p.low) + ';' + germanNumber(p.close) + ';'
               + QByteArray::number(p.volume);
    };
    // Twelve fields, of which the first six make the bar. The seventh is the last millisecond of
    // the day, the opening time plus 86,400,000 less 1, and looks like a second date column; the
    // expected note leaves it and the fields after it out.
    const Writer klines = [](const Price& p) {
        const qint64 ms = unixSeconds(p.date) * 1000;
        return QByteArray::number(ms) + ',' + num(p.open) + ',' + num(p.high) + ',' + num(p.low) + ',' + num(p.close)
               + ',' + QByteArray::number(p.volume) + ',' + QByteArray::number(ms + 86399999) + ",1000.5,120,10.5,20.5,0";
    };
    // Midnight at +02:00 is 22:00 of the day before in UTC. A loader that converted the zone would
    // put every bar one day early, and the comparison of dates would fail.
    const Writer isoZone = [](const Price& p) {
        return p.date.toString(Qt::ISODate).toLatin1() + "T00:00:00+02:00," + num(p.open) + ',' + num(p.high) + ','
               + num(p.low) + ',' + num(p.close) + ',' + QByteArray::number(p.volume);
    };
    // A broker's export in a trader's own language: its words, day-first dates, decimal commas.
    auto european = [](const char* date, char sep, bool time) {
        // The returned lambda is called after european() has returned, so it captures its
        // arguments by value; references to them would dangle.
        return [=](const Price& p) {
            QByteArray row = p.date.toString(QLatin1String(date)).toLatin1();
            // The time is a column of its own here, so the header passed with these rows must have
            // a time column exactly when this flag is set.
            if (time)
                row += sep + QByteArray("00:00");
            return row + sep + germanNumber(p.open) + sep + germanNumber(p.high) + sep + germanNumber(p.low) + sep
                   + germanNumber(p.close) + sep + QByteArray::number(p.volume);
        };
    };
    // In the expected notes a skipped column between used ones shows as "-", as TICKVOL does here,
    // while SPREAD, coming after the last used one, is not mentioned.
    const QByteArray newHeader = "<DATE>\t<TIME>\t<OPEN>\t<HIGH>\t<LOW>\t<CLOSE>\t<TICKVOL>\t<VOL>\t<SPREAD>";
    const QByteArray newsHeader = "\"Date\",\"Price\",\"Open\",\"High\",\"Low\",\"Vol.\",\"Change %\"";
    // The notes name the order of a date and not its punctuation: dates written with full stops,
    // slashes or dashes are all reported as DD/MM/YYYY. The decimal mark is mentioned only where
    // it is a comma. The Latin-1 header holds Ö as a single byte, which is not valid UTF-8, so its
    // words must be recognised from that encoding too.
    return {
        {"trading terminal, newer: tabs, angle brackets, CR LF", write(newHeader, newTerminal(false), false, crlf),
         "read as: date, time, open, high, low, close, -, volume; dates as YYYY.MM.DD"},
        {"trading terminal, newer, VOL all 0: TICKVOL is the volume", write(newHeader, newTerminal(true), false, crlf),
         "read as: date, time, open, high, low, close, volume; dates as YYYY.MM.DD"},
        {"trading terminal, older: no header", write({}, oldTerminal),
         "read as: date, time, open, high, low, close, volume; dates as YYYY.MM.DD"},
        {"trading terminal, older, newest first and CR LF", write({}, oldTerminal, true, crlf),
         "read as: date, time, open, high, low, close, volume; dates as YYYY.MM.DD"},
        {"charting site: Unix seconds", write("time,open,high,low,close,Volume", chart),
         "read as: date, open, high, low, close, volume; dates as Unix seconds (UTC)"},
        {"news site: newest first, Price, thousands separators, 13.27M, Change %", write(newsHeader, news, true),
         "read as: date, close, open, high, low, volume; dates as MM/DD/YYYY"},
        {"news site with CR LF", write(newsHeader, news, true, crlf),
         "read as: date, close, open, high, low, volume; dates as MM/DD/YYYY"},
        {"futures platform: semicolons, YYYYMMDD HHMMSS", write({}, futures),
         "read as: date, open, high, low, close, volume; dates as YYYYMMDD"},
        {"futures platform with decimal commas", write({}, germanFutures),
         "read as: date, open, high, low, close, volume; dates as YYYYMMDD; the comma as the decimal mark"},
        {"exchange klines: 12 columns, Unix milliseconds", write({}, klines),
         "read as: date, open, high, low, close, volume; dates as Unix milliseconds (UTC)"},
        {"ISO times with a zone keep the date written", write("Date,Open,High,Low,Close,Volume", isoZone), ""},
        {"German header, semicolons and decimal commas",
         write("Datum;Zeit;Eröffnung;Hoch;Tief;Schluss;Volumen", european("dd.MM.yyyy", ';', true)),
         "read as: date, time, open, high, low, close, volume; dates as DD/MM/YYYY; the comma as the decimal mark"},
        {"German header in Latin-1, as a Windows platform writes it",
         write(QString::fromUtf8("DATUM;ERÖFFNUNG;HOCH;TIEF;SCHLUSS;VOLUMEN").toLatin1(),
               european("dd.MM.yyyy", ';', false)),
         "read as: date, open, high, low, close, volume; dates as DD/MM/YYYY; the comma as the decimal mark"},
        {"French header, tabs", write("Date\tHeure\tOuverture\tPlus haut\tPlus bas\tClôture\tVolume",
                                      european("dd/MM/yyyy", '\t', true)),
         "read as: date, time, open, high, low, close, volume; dates as DD/MM/YYYY; the comma as the decimal mark"},
        {"Spanish header in capitals", write("FECHA;HORA;APERTURA;MÁXIMO;MÍNIMO;CIERRE;VOLUMEN",
                                             european("dd/MM/yyyy", ';', true)),
         "read as: date, time, open, high, low, close, volume; dates as DD/MM/YYYY; the comma as the decimal mark"},
        {"Italian header without its accents", write("Data;Ora;Apertura;Massimo;Minimo;Chiusura;Volume",
                                                     european("dd-MM-yyyy", ';', true)),
         "read as: date, time, open, high, low, close, volume; dates as DD/MM/YYYY; the comma as the decimal mark"},
        {"plain, newest first", write("Date,Open,High,Low,Close,Volume", [](const Price& p) {
             // The same row as plainFile() writes, so order is the one difference, and the empty
             // note shows that reversing the rows counts as no assumption.
             return p.date.toString(Qt::ISODate).toLatin1() + ',' + num(p.open) + ',' + num(p.high) + ',' + num(p.low)
                    + ',' + num(p.close) + ',' + QByteArray::number(p.volume);
         }, true), ""},
    };
}

} // namespace

// Loads the plain form once and holds every other form against it under three locales. A failure
// names the form and the locale through the traces.
TEST(BarHistoryFormats, EachPlatformsFileLoadsTheBarsOfThePlainForm)
{
    const LoadResult plain = load(plainFile());
    ASSERT_TRUE(plain.ok()) << plain.error.toStdString();
    // Pins the size of the reference itself, since a loader that dropped the same rows from every
    // form would otherwise still pass the comparisons.
    ASSERT_EQ(plain.history.bars.size(), 60u);
    EXPECT_TRUE(plain.note.isEmpty());
    // Locales that read numbers and dates otherwise change none of these.
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}) {
        for (const FormCase& c : formCases()) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(locale.name().toStdString());
            // No layout is given and none is remembered, so the columns, dates and decimal mark
            // have to come from the text alone.
            LoadOptions options;
            options.locale = locale;
            const LoadResult r = load(c.text, options);
            expectSameBars(r, plain);
            // The wording of the note is checked under the C locale alone; the bars are checked
            // under all three.
            if (locale == QLocale::c()) {
                EXPECT_EQ(r.note.toStdString(), c.note);
            }
        }
    }
}

// Covers files that do hold bars but leave their layout open. Loading must refuse them and still
// hand back what is needed to ask: a one-line reason, a guess at the columns, a sample and a key
// for the shape.
TEST(BarHistoryFormats, AHeaderlessFileOfMoreThanOneReadingAsksForItsLayout)
{
    // Each text fails for one reason. 01/02 and 02/03 are valid dates in both orders; 2,1,1,2
    // would have a high below its open; seven fields leave two numbers too many after the prices;
    // the fourth text has rows of five and of six fields; the last has a word in its header that
    // is not recognised as the open.
    const struct {
        const char* name;
        QByteArray text;
        const char* found;
        const char* guess; // the likeliest columns, offered to the trader
    } cases[] = {
        {"day and month cannot be told apart", "01/02/2014,1,2,1,2\n02/03/2014,1,2,1,2\n",
         "its dates read both day-first and month-first", "date,open,high,low,close"},
        {"the numbers are not open, high, low, close", "2014-01-02,2,1,1,2\n2014-01-03,2,1,1,2\n",
         "do not read as open, high, low and close", "date,open,high,low,close"},
        {"six numbers after the date", "2014-01-02,1,2,1,2,100,7\n2014-01-03,1,2,1,2,100,7\n",
         "not four or five numbers", "date,open,high,low,close,volume"},
        {"rows of different lengths", "2014-01-02;1;2;1;2\n2014-01-03;1;2;1;2;100\n", "same number of fields",
         "date,open,high,low,close"},
        {"a header in other words", "Datum;Eroeffnung;Hoch;Tief;Schluss\n02.01.2014;1;2;1;2\n",
         "under a header that does not name", "date,open,high,low,close"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult r = load(c.text);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.needsLayout);
        // The guess is an offer only: no bar may be loaded with it before someone has confirmed
        // it.
        EXPECT_TRUE(r.history.bars.empty());
        EXPECT_TRUE(r.error.startsWith(QLatin1String("prices.csv: "))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QLatin1String(c.found))) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains(QLatin1Char('\n')));
        EXPECT_EQ(columnsText(r.layout.columns).toStdString(), c.guess);
        // The key is what a remembered layout is looked up by, so a file that asks for a layout
        // must have one, or the answer could not be found again.
        EXPECT_FALSE(r.shapeKey.isEmpty());
        EXPECT_FALSE(r.sample.isEmpty());
    }
}

// The counterpart of the files that ask for a layout: with no row holding four numbers, no choice
// of columns could make bars, so needsLayout must stay false and nobody is asked.
TEST(BarHistoryFormats, PlainlyNoBarsLoadsNothingAndSaysWhyInOneLine)
{
    // The last text has a proper date and a header naming it, which shows that a date alone is not
    // enough to count as a bar.
    for (const QByteArray& text : {QByteArray("hello world\nhow are you\n"), QByteArray("a;b;c\nd;e;f\n"),
                                   QByteArray("Date,Note\n2014-01-02,up\n")}) {
        SCOPED_TRACE(text.toStdString());
        const LoadResult r = load(text);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.needsLayout);
        EXPECT_EQ(r.error, QStringLiteral("prices.csv holds no bars: none of its first rows holds the four numbers of a bar"));
    }
}

TEST(BarHistoryFormats, AGivenLayoutReadsWhatTheShapeCouldNot)
{
    // Day first, as the trader says; the header row is told from the rows by its words.
    const QByteArray dayFirst = write("Datum;Eroeffnung;Hoch;Tief;Schluss;Umsatz", [](const Price& p) {
        // The prices have points and the separator is a semicolon, so what the shape leaves open
        // is the header, whose words for open and volume are not among those the loader knows.
        return p.date.toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + ';' + num(p.open) + ';' + num(p.high) + ';'
               + num(p.low) + ';' + num(p.close) + ';' + QByteArray::number(p.volume);
    });
    // High and low come before the open. Read in the usual order, the low would stand as the high,
    // beneath the number taken for the open, so the shape cannot be accepted without a layout.
    const QByteArray headerless = write({}, [](const Price& p) {
        return p.date.toString(QStringLiteral("MM/dd/yyyy")).toLatin1() + ',' + num(p.high) + ',' + num(p.low) + ','
               + num(p.open) + ',' + num(p.close) + ',' + QByteArray::number(p.volume);
    });
    const LoadResult plain = load(plainFile());
    // The header field is an expected result and not an input: it is compared with what the loader
    // found and is never set in the layout passed in.
    const struct {
        const char* name;
        QByteArray text;
        char separator;
        const char* columns;
        DateForm dates;
        HeaderRow header;
    } cases[] = {
        {"header in other words, day first", dayFirst, ';', "date,open,high,low,close,volume", DateForm::DayMonthYear,
         HeaderRow::Yes},
        {"no header, high and low before open", headerless, ',', "date,high,low,open,close,volume",
         DateForm::MonthDayYear, HeaderRow::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Layout layout;
        layout.separator = c.separator;
        // Dereferenced without a check, so the column names in the table above must be ones that
        // parseColumns accepts.
        layout.columns = *parseColumns(QLatin1String(c.columns));
        layout.dates = c.dates;
        // Asked, the shape's own guess is not used; told, the first row is told apart by itself.
        LoadOptions given;
        given.layout = layout;
        const LoadResult r = load(c.text, given);
        expectSameBars(r, plain);
        EXPECT_EQ(r.layout.header, c.header);
        // With the layout given there is nothing the loader had to assume, so it has nothing to
        // report.
        EXPECT_TRUE(r.note.isEmpty());

        // Remembered for the file's shape: the load that asked for it is answered by it.
        const LoadResult asked = load(c.text);
        // Shows that the same text is refused without help, so the successful load below can be
        // due only to the remembered layout.
        ASSERT_TRUE(asked.needsLayout) << asked.error.toStdString();
        LoadOptions remembered;
        QString keyAsked;
        // Plays the part of a store of layouts. It answers for one key and gives nothing for
        // others, and it records the key it was asked for. It captures by reference, which holds
        // because the loads that call it end within this pass of the loop.
        remembered.rememberedLayout = [&](const QString& key) -> std::optional<Layout> {
            keyAsked = key;
            return key == asked.shapeKey ? std::optional<Layout>(layout) : std::nullopt;
        };
        expectSameBars(load(c.text, remembered), plain);
        // Both loads must arrive at the same key, or a layout saved after the first would not be
        // found by the second. This also proves that the callback was called.
        EXPECT_EQ(keyAsked, asked.shapeKey);
    }
}

// The first two files differ in dates, prices and number of rows but share a header, so next
// month's export finds the layout given for this month's. The third differs by one word of its
// header and must not pick up that layout.
TEST(BarHistoryFormats, FilesOfOneHeaderShareAShapeKey)
{
    const LoadResult a = load("Datum;Eroeffnung;Hoch;Tief;Schluss\n02.01.2014;1;2;1;2\n");
    const LoadResult b = load("Datum;Eroeffnung;Hoch;Tief;Schluss\n05.01.2015;3;4;2;3\n06.01.2015;3;4;2;3\n");
    const LoadResult other = load("Datum;Erster;Hoch;Tief;Schluss\n02.01.2014;1;2;1;2\n");
    EXPECT_EQ(a.shapeKey, b.shapeKey);
    EXPECT_NE(a.shapeKey, other.shapeKey);
}

TEST(BarHistoryFormats, ColumnsAndDateFormsByName)
{
    QString why;
    EXPECT_EQ(columnsText(*parseColumns(QStringLiteral("date,time,open,high,low,close,volume"))),
              QStringLiteral("date,time,open,high,low,close,volume"));
    // "skip" and "-" both mean an unused column and are written back as "-". Capitals and the
    // space after a comma make no difference.
    EXPECT_EQ(columnsText(*parseColumns(QStringLiteral("skip, Date,-,open,high,low,close"))),
              QStringLiteral("-,date,-,open,high,low,close"));
    // Only the start of each reason is compared. Although the news header's Price column is read
    // as the close, "price" is not a name that parseColumns takes.
    const struct {
        const char* text;
        const char* why;
    } refused[] = {
        {"date,open,high,low", "no column is the close"},
        {"date,open,high,low,close,open", "open is named twice"},
        {"date,open,high,low,close,price", "'price' is no column"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(parseColumns(QLatin1String(c.text), &why));
        EXPECT_TRUE(why.startsWith(QLatin1String(c.why))) << why.toStdString();
    }
    // Every form must survive being written as a name and read back, so a form added to
    // dateForms() without a name that parses is caught here.
    for (DateForm f : dateForms())
        EXPECT_EQ(parseDateForm(dateFormName(f)), f);
    // ISO order has no form of its own in this naming: it is what Auto reads. DD.MM.YYYY gives the
    // same form as the name with slashes, since order is what matters.
    EXPECT_EQ(parseDateForm(QStringLiteral("YYYY-MM-DD")), DateForm::Auto);
    EXPECT_EQ(parseDateForm(QStringLiteral("DD.MM.YYYY")), DateForm::DayMonthYear);
    EXPECT_FALSE(parseDateForm(QStringLiteral("YY/MM")));
}

// Reads single dates in a stated form, with no guessing: 31/12/2014 as month first is refused
// rather than turned round, and so is a month 13.
TEST(BarHistoryFormats, DatesInEachFormAndUnixTimesAsUtc)
{
    // Times before 1970 round down to the whole second, not towards zero: -1500 ms is 1.5 s before
    // midnight and gives 23:59:58, where cutting off the fraction would give 23:59:59. Numbers far
    // out of range and a doubled sign are refused.
    const struct {
        DateForm form;
        const char* text;
        const char* expected; // ISO date and time, or "" when refused
    } cases[] = {
        {DateForm::YearMonthDayDots, "2014.12.31", "2014-12-31T00:00:00"},
        {DateForm::YearMonthDayDots, "2014.12.31 13:45", "2014-12-31T13:45:00"},
        {DateForm::YearMonthDayDigits, "20141231 134501", "2014-12-31T13:45:01"},
        {DateForm::YearMonthDayDigits, "20141231", "2014-12-31T00:00:00"},
        {DateForm::YearMonthDayDigits, "20141331", ""},
        {DateForm::MonthDayYear, "12/31/2014", "2014-12-31T00:00:00"},
        {DateForm::MonthDayYear, "31/12/2014", ""},
        {DateForm::DayMonthYear, "31.12.2014 09:30", "2014-12-31T09:30:00"},
        {DateForm::UnixSeconds, "1420070399", "2014-12-31T23:59:59"},
        {DateForm::UnixMilliseconds, "1419984000000", "2014-12-31T00:00:00"},
        {DateForm::UnixSeconds, "99999999999999999", ""},
        {DateForm::UnixSeconds, "-5", "1969-12-31T23:59:55"},
        {DateForm::UnixSeconds, "-86400", "1969-12-31T00:00:00"},
        {DateForm::UnixMilliseconds, "-1500", "1969-12-31T23:59:58"},
        {DateForm::UnixMilliseconds, "-2208988800000", "1900-01-01T00:00:00"},
        {DateForm::UnixSeconds, "-99999999999999", ""},
        {DateForm::UnixSeconds, "--5", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        qint64 time = 0;
        bool withTime = false;
        const bool read = readDateAs(c.form, c.text, time, withTime);
        // An empty expected text means the date must be refused. The assertion compares that with
        // the result, so an unwanted success fails as well as an unwanted refusal.
        ASSERT_EQ(read, *c.expected != 0);
        if (read) {
            // Going through Bar checks the stored number the way users of a history see it, split
            // into a date and the seconds of that day.
            const Bar b{time};
            EXPECT_EQ(QDateTime(b.date(), QTime(0, 0).addSecs(b.secondsOfDay())).toString(Qt::ISODate).toStdString(),
                      c.expected);
        }
    }
}

// One unreadable date in the rows used for recognition must cost that row and nothing more: the
// form is still found from its neighbours and the other two bars load.
TEST(BarHistoryFormats, ABadDateAmongTheFirstRowsDoesNotDecideTheirForm)
{
    // The month-first text runs from 31 to 30 December, so the first bar expected is its last row,
    // after sorting.
    const struct {
        const char* name;
        QByteArray text;
        const char* first; // the first bar's date
    } cases[] = {
        {"YYYY.MM.DD", "Date,Open,High,Low,Close\n2014.12.30,1,2,1,2\nsoon,1,2,1,2\n2014.12.31,1,2,1,2\n", "2014-12-30"},
        {"Unix seconds", "time,open,high,low,close\n1419897600,1,2,1,2\n-,1,2,1,2\n1419984000,1,2,1,2\n", "2014-12-30"},
        {"month first", "Date,Price,Open,High,Low\n12/31/2014,2,1,2,1\n??,1,2,1,2\n12/30/2014,2,1,2,1\n", "2014-12-30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult r = load(c.text);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        ASSERT_EQ(r.history.bars.size(), 2u);
        EXPECT_EQ(r.history.bars[0].date().toString(Qt::ISODate).toStdString(), c.first);
        ASSERT_EQ(r.badRows.count(), 1);
        EXPECT_EQ(r.badRows.first()[0].line, 3);
    }
}

namespace {

// Splits a text into the rows that detectShape takes. Blank lines, such as the empty piece after
// the final line end, are dropped; other rows keep their spaces and tabs, because a tab may be the
// separator.
std::vector<QByteArray> firstRows(const QByteArray& text)
{
    std::vector<QByteArray> rows;
    for (const QByteArray& line : text.split('\n'))
        if (!line.trimmed().isEmpty())
            rows.push_back(line);
    return rows;
}

// Three settings that pull in different directions: German dates put the day first and use decimal
// commas, while United States dates put the month first and use points.
const QLocale kLocales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                            QLocale(QLocale::English, QLocale::UnitedStates)};

} // namespace

// Each platform's export by its first rows: the recogniser that knows it and the layout it
// means, the same in every locale.
TEST(BarHistoryFormats, EachPlatformsFirstRowsAreToldByItsRecogniser)
{
    // A decimalMark of 0 means that no comma was found to be the mark. The news dates 01/05, 01/04
    // and 01/03 step regularly both ways, as three days of January or as the firsts of May, April
    // and March, so there the kind of header decides. In the header before 1970, -172800000 and
    // -86400000 are one day apart in milliseconds but 1000 days apart in seconds.
    const struct {
        const char* platform;
        QByteArray rows;
        const char* recogniser;
        const char* columns;
        char separator;
        DateForm dates;
        char decimalMark;
        HeaderRow header;
    } cases[] = {
        {"trading terminal, newer", "<DATE>\t<TIME>\t<OPEN>\t<HIGH>\t<LOW>\t<CLOSE>\t<TICKVOL>\t<VOL>\t<SPREAD>\n"
                                    "2014.12.30\t00:00:00\t1.2\t1.3\t1.1\t1.25\t120\t5000\t12\n",
         "terminal header", "date,time,open,high,low,close,-,volume", '\t', DateForm::YearMonthDayDots, 0, HeaderRow::Yes},
        {"trading terminal, newer, VOL all 0", "<DATE>\t<TIME>\t<OPEN>\t<HIGH>\t<LOW>\t<CLOSE>\t<TICKVOL>\t<VOL>\n"
                                               "2014.12.30\t00:00:00\t1.2\t1.3\t1.1\t1.25\t120\t0\n",
         "terminal header", "date,time,open,high,low,close,volume", '\t', DateForm::YearMonthDayDots, 0, HeaderRow::Yes},
        {"charting site", "time,open,high,low,close,Volume\n1419897600,1,2,1,2,10\n1419984000,1,2,1,2,10\n",
         "chart header", "date,open,high,low,close,volume", ',', DateForm::UnixSeconds, 0, HeaderRow::Yes},
        {"charting site, seconds before 1970", "time,open,high,low,close\n-172800,1,2,1,2\n-86400,1,2,1,2\n0,1,2,1,2\n",
         "chart header", "date,open,high,low,close", ',', DateForm::UnixSeconds, 0, HeaderRow::Yes},
        {"charting site, milliseconds before 1970", "time,open,high,low,close\n-172800000,1,2,1,2\n-86400000,1,2,1,2\n",
         "chart header", "date,open,high,low,close", ',', DateForm::UnixMilliseconds, 0, HeaderRow::Yes},
        {"news site", "\"Date\",\"Price\",\"Open\",\"High\",\"Low\",\"Vol.\",\"Change %\"\n"
                      "\"12/31/2014\",\"1,234.50\",\"1,230.00\",\"1,240.00\",\"1,220.00\",\"13.27M\",\"0.37%\"\n",
         "news header", "date,close,open,high,low,volume", ',', DateForm::MonthDayYear, 0, HeaderRow::Yes},
        {"news site, dates that read both ways: month first, as those sites write them",
         "\"Date\",\"Price\",\"Open\",\"High\",\"Low\"\n\"01/05/2024\",\"22\",\"22\",\"22\",\"22\"\n"
         "\"01/04/2024\",\"25\",\"25\",\"25\",\"25\"\n\"01/03/2024\",\"15\",\"15\",\"15\",\"15\"\n",
         "news header", "date,close,open,high,low", ',', DateForm::MonthDayYear, 0, HeaderRow::Yes},
        {"data site", "Date,Open,High,Low,Close,Adj Close,Volume\n2014-12-30,1,2,1,2,2,10\n",
         "named header", "date,open,high,low,close,-,volume", ',', DateForm::Auto, 0, HeaderRow::Yes},
        {"broker, decimal commas under an English header",
         "Date;Time;Open;High;Low;Close\n2014.12.30;09:00;1,10000;1,20000;1,00000;1,15000\n",
         "named header", "date,time,open,high,low,close", ';', DateForm::YearMonthDayDots, ',', HeaderRow::Yes},
        {"broker, German, grouped thousands", "Datum\tEröffnung\tHoch\tTief\tSchluss\n"
                                              "30.12.2014\t1.234,50\t1.240,00\t1.220,00\t1.230,00\n",
         "named header", "date,open,high,low,close", '\t', DateForm::DayMonthYear, ',', HeaderRow::Yes},
        {"exchange klines", "1419897600000,1,2,1,2,10,1419983999999,5,6,7,8,0\n"
                            "1419984000000,1,2,1,2,10,1420070399999,5,6,7,8,0\n",
         "klines", "date,open,high,low,close,volume", ',', DateForm::UnixMilliseconds, 0, HeaderRow::No},
        {"trading terminal, older", "2014.12.30,00:00,1.2,1.3,1.1,1.25,100\n2014.12.31,00:00,1.2,1.3,1.1,1.25,100\n",
         "date, time, prices", "date,time,open,high,low,close,volume", ',', DateForm::YearMonthDayDots, 0,
         HeaderRow::No},
        {"futures platform", "20141230 000000;1.2;1.3;1.1;1.25;5\n20141231 000000;1.2;1.3;1.1;1.25;5\n",
         "date, prices", "date,open,high,low,close,volume", ';', DateForm::YearMonthDayDigits, 0, HeaderRow::No},
        {"futures platform, decimal commas and a grouped volume",
         "20141230 000000;1,2;1,3;1,1;1,25;5.000\n20141231 000000;1,2;1,3;1,1;1,25;5.000\n",
         "date, prices", "date,open,high,low,close,volume", ';', DateForm::YearMonthDayDigits, ',', HeaderRow::No},
        {"day first, told by a day above 12", "30/12/2014\t1\t2\t1\t2\n31/12/2014\t1\t2\t1\t2\n",
         "date, prices", "date,open,high,low,close", '\t', DateForm::DayMonthYear, 0, HeaderRow::No},
    };
    for (const QLocale& locale : kLocales) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.platform);
            SCOPED_TRACE(locale.name().toStdString());
            // Asks the recogniser directly without loading, so a wrong layout shows up here even
            // where the bars would happen to come out right.
            const Shape shape = detectShape(firstRows(c.rows), locale);
            ASSERT_EQ(shape.kind, Shape::Bars) << shape.found.toStdString();
            EXPECT_EQ(shape.recogniser.toStdString(), c.recogniser);
            EXPECT_EQ(columnsText(shape.layout.columns).toStdString(), c.columns);
            EXPECT_EQ(shape.layout.separator, c.separator);
            EXPECT_EQ(dateFormName(shape.layout.dates), dateFormName(c.dates));
            EXPECT_EQ(shape.layout.decimalMark, c.decimalMark);
            EXPECT_EQ(shape.layout.header, c.header);
            // For these shapes the two must agree: a layout is marked as coming from the header
            // exactly when the first row is one.
            EXPECT_EQ(shape.fromHeader, c.header == HeaderRow::Yes);
        }
    }
}

// A German intraday export, as the trader's platform writes it: its words, its day-first dates
// and its decimal commas read on every computer.
TEST(BarHistoryFormats, AGermanIntradayFileReadsInEveryLocale)
{
    QByteArray text = "Datum;Zeit;Eröffnung;Hoch;Tief;Schluss;Volumen\n";
    // Three days of eight hours give the 24 bars expected below. No day is above 12, so 02.02,
    // 03.02 and 04.02 could also be the second of February, March and April, and must still read
    // as day first under United States settings.
    for (int day = 2; day <= 4; ++day)
        for (int hour = 9; hour <= 16; ++hour)
            text += QStringLiteral("%1.02.2015;%2:00;1200,45;1210,%3;1190,10;1205,30;1500\n")
                        .arg(day, 2, 10, QLatin1Char('0'))
                        .arg(hour, 2, 10, QLatin1Char('0'))
                        .arg(hour, 2, 10, QLatin1Char('0'))
                        .toLatin1();
    for (const QLocale& locale : kLocales) {
        SCOPED_TRACE(locale.name().toStdString());
        LoadOptions options;
        options.locale = locale;
        const LoadResult r = load(text, options);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_TRUE(r.badRows.empty()) << badRowReport(r.badRows).toStdString();
        EXPECT_EQ(r.layout.dates, DateForm::DayMonthYear);
        EXPECT_EQ(r.layout.decimalMark, ',');
        ASSERT_EQ(r.history.bars.size(), 24u);
        // Unlike the daily forms, whose times are all midnight, these hours must survive as times.
        EXPECT_TRUE(r.history.withTimes);
        const Bar& first = r.history.bars.front();
        EXPECT_EQ(first.date(), QDate(2015, 2, 2));
        EXPECT_EQ(first.secondsOfDay(), 9 * 3600);
        EXPECT_EQ(first.open, 1200.45);
        // The hour is written as the decimals of the high, so the 9 o'clock bar has 1210,09.
        // Losing the leading zero or the decimal comma would change the value.
        EXPECT_EQ(first.high, 1210.09);
        EXPECT_EQ(r.history.bars.back().date(), QDate(2015, 2, 4));
    }
}

// Of day-first and month-first, the reading whose dates step regularly from one to the next:
// monthly bars on the 1st are months, not days of January with weekends among them.
TEST(BarHistoryFormats, DayOrMonthFirstIsTheReadingWhoseDatesStepRegularly)
{
    // Takes each date from the start and its index rather than from the date before, so a step
    // function must accept 0 and return the start itself.
    auto every = [](QDate from, int count, const std::function<QDate(QDate, int)>& step) {
        std::vector<QDate> dates;
        for (int i = 0; i < count; ++i)
            dates.push_back(step(from, i));
        return dates;
    };
    const auto months = [](QDate d, int i) { return d.addMonths(i); };
    const auto weeks = [](QDate d, int i) { return d.addDays(7 * i); };
    const auto quarters = [](QDate d, int i) { return d.addMonths(3 * i); };
    // Walks day by day and counts only arrivals on a weekday. From Monday 2 March 2015, index 4 is
    // Friday the 6th, and index 5 passes over Saturday and Sunday to Monday the 9th.
    const auto tradingDays = [](QDate d, int i) { // Monday to Friday
        for (int n = 0; n < i; d = d.addDays(1))
            if (d.addDays(1).dayOfWeek() <= 5)
                ++n;
        return d;
    };
    // The nine trading days run from 2 to 12 March, so none has a day above 12 and only their
    // spacing can decide. Likewise 2 and 9 February, day first, are a week apart, while the other
    // reading gives 2 February and 2 September. The 13 weekly dates do contain days above 12,
    // which settle the order outright.
    const struct {
        const char* name;
        std::vector<QDate> dates;
        const char* format;
        DateForm expected;
    } cases[] = {
        {"monthly on the 1st, day first", every(QDate(2015, 1, 1), 12, months), "dd/MM/yyyy", DateForm::DayMonthYear},
        {"monthly on the 1st, month first", every(QDate(2015, 1, 1), 12, months), "MM/dd/yyyy", DateForm::MonthDayYear},
        {"monthly across a year's end, full stops", every(QDate(2014, 7, 1), 12, months), "dd.MM.yyyy",
         DateForm::DayMonthYear},
        {"monthly, full stops, month first", every(QDate(2014, 7, 1), 12, months), "MM.dd.yyyy",
         DateForm::MonthDayYear},
        {"weekly, day first", every(QDate(2015, 1, 5), 13, weeks), "dd/MM/yyyy", DateForm::DayMonthYear},
        {"weekly, month first", every(QDate(2015, 1, 5), 13, weeks), "MM/dd/yyyy", DateForm::MonthDayYear},
        {"weekly on the days a month shares with its number", every(QDate(2015, 2, 2), 2, weeks), "dd-MM-yyyy",
         DateForm::DayMonthYear},
        {"quarterly, dashes", every(QDate(2014, 1, 1), 8, quarters), "dd-MM-yyyy", DateForm::DayMonthYear},
        {"trading days at a month's start, month first", every(QDate(2015, 3, 2), 9, tradingDays), "MM/dd/yyyy",
         DateForm::MonthDayYear},
        {"trading days at a month's start, day first", every(QDate(2015, 3, 2), 9, tradingDays), "dd/MM/yyyy",
         DateForm::DayMonthYear},
    };
    for (const QLocale& locale : kLocales) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(locale.name().toStdString());
            QByteArray text = "Date,Open,High,Low,Close\n";
            for (const QDate& d : c.dates)
                text += d.toString(QLatin1String(c.format)).toLatin1() + ",1,2,1,2\n";
            LoadOptions options;
            options.locale = locale;
            const LoadResult r = load(text, options);
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
            EXPECT_EQ(dateFormName(r.layout.dates), dateFormName(c.expected));
            // Has to hold before the loop below, which uses the number of dates written to index
            // the bars loaded.
            ASSERT_EQ(r.history.bars.size(), c.dates.size());
            for (std::size_t i = 0; i < c.dates.size(); ++i)
                EXPECT_EQ(r.history.bars[i].date(), c.dates[i]);
        }
    }
}

// Day first, the third of February, March and April; month first, three trading days of March.
// Neither steps more regularly: the file is not guessed at, and given its form it reads.
TEST(BarHistoryFormats, DatesThatReadBothWaysAlikeAreNotGuessedAt)
{
    // Read day first the dates are 3 February, 3 March and 3 April 2015; read month first they are
    // Monday 2, Tuesday 3 and Wednesday 4 March. Even a header with known names cannot settle
    // this, so both texts must be refused alike.
    const QByteArray withHeader = "Date,Open,High,Low,Close\n03-02-2015,1,2,1,2\n03-03-2015,1,2,1,2\n03-04-2015,1,2,1,2\n";
    const QByteArray headerless = "03-02-2015,1,2,1,2\n03-03-2015,1,2,1,2\n03-04-2015,1,2,1,2\n";
    for (const QLocale& locale : kLocales) {
        for (const QByteArray& text : {withHeader, headerless}) {
            SCOPED_TRACE(locale.name().toStdString());
            SCOPED_TRACE(text.left(10).toStdString());
            const Shape shape = detectShape(firstRows(text), locale);
            EXPECT_EQ(shape.kind, Shape::Unrecognised);
            // Both readings are handed back, day first before month first, and the order is part
            // of what is compared.
            EXPECT_EQ(shape.dateReadings, (std::vector<DateForm>{DateForm::DayMonthYear, DateForm::MonthDayYear}));
            EXPECT_TRUE(shape.found.contains(QLatin1String("its dates read both day-first and month-first")))
                << shape.found.toStdString();
            EXPECT_EQ(columnsText(shape.layout.columns), QStringLiteral("date,open,high,low,close"));

            LoadOptions options;
            options.locale = locale;
            // Loaded before options.layout is set further down, so this is the unaided load that
            // has to ask.
            const LoadResult asked = load(text, options);
            EXPECT_TRUE(asked.needsLayout);
            EXPECT_TRUE(asked.history.bars.empty());
            EXPECT_EQ(asked.error, QStringLiteral("prices.csv: ") + shape.found);
            // Takes the layout that came back with the refusal and fills in nothing but the date
            // form. That this is enough shows the guessed columns and separator are usable as they
            // stand.
            for (DateForm form : shape.dateReadings) {
                Layout layout = asked.layout;
                layout.dates = form;
                options.layout = layout;
                const LoadResult r = load(text, options);
                ASSERT_TRUE(r.ok()) << r.error.toStdString();
                ASSERT_EQ(r.history.bars.size(), 3u);
                // The first row, 03-02-2015, tells the two forms apart: 3 February or 2 March.
                EXPECT_EQ(r.history.bars[0].date(),
                          form == DateForm::DayMonthYear ? QDate(2015, 2, 3) : QDate(2015, 3, 2));
            }
        }
    }
    // Written as the reader's computer writes dates, its order tells them.
    const struct {
        QLocale locale;
        QByteArray text;
        DateForm expected;
    } own[] = {
        {QLocale(QLocale::German, QLocale::Germany), "03.02.2015,1,2,1,2\n03.03.2015,1,2,1,2\n", DateForm::DayMonthYear},
        {QLocale(QLocale::English, QLocale::UnitedStates), "03/02/2015,1,2,1,2\n03/03/2015,1,2,1,2\n",
         DateForm::MonthDayYear},
    };
    for (const auto& c : own) {
        SCOPED_TRACE(c.locale.name().toStdString());
        const Shape shape = detectShape(firstRows(c.text), c.locale);
        EXPECT_EQ(shape.kind, Shape::Bars) << shape.found.toStdString();
        EXPECT_EQ(shape.layout.dates, c.expected);
        // The same rows under the C locale stay unrecognised, which proves that the locale decided
        // above and not the dates.
        EXPECT_EQ(detectShape(firstRows(c.text), QLocale::c()).kind, Shape::Unrecognised);
    }
}

// Dates are counted by the calendar's arithmetic rather than a date built per row: the same
// day numbers as QDate gives, and the same refusals (30 February, 29 February of 1900), over
// the years a history's dates are written in.
TEST(BarHistoryFormats, DatesCountAsTheCalendarDoes)
{
    // One reader serves every date in the loop, so a result that leaked from one read into the
    // next would show up as a mismatch.
    const bars::DateReader reader(QLocale::c());
    std::mt19937 random(17);
    for (int i = 0; i < 200000; ++i) {
        // Days run to 31 in every month, so impossible dates such as 31 April turn up along with
        // real ones and the refusals are tested too. The fixed seed repeats the same dates in
        // every run.
        const int y = 1 + int(random() % 9999), mo = 1 + int(random() % 12), d = 1 + int(random() % 31);
        // Pads to the full width of YYYY-MM-DD, so year 7 is written 0007.
        const QByteArray text = QByteArray::number(y).rightJustified(4, '0') + '-' + QByteArray::number(mo).rightJustified(2, '0')
                                + '-' + QByteArray::number(d).rightJustified(2, '0');
        qint64 time = 0;
        bool withTime = false;
        const bool read = reader.read(bars::DateForm::Auto, text, time, withTime);
        const QDate date(y, mo, d);
        // Stops at the first disagreement and prints its text, instead of reporting up to 200,000
        // of them.
        ASSERT_EQ(read, date.isValid()) << text.constData();
        if (read) {
            // A bar's time counts seconds from Julian day 0, not from 1970: 1 January 1970 is day
            // 2440588, or 210,866,803,200 seconds. A date without a time is the midnight that
            // starts it.
            ASSERT_EQ(time, date.toJulianDay() * 86400) << text.constData();
        }
    }
}
