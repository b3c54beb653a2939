// helixor-calc on bar history files, as a process: swings FILE in its three forms, the
// threshold, uptrend/downtrend --from FILE against typing the swing's prices, and the errors.
#include "process/CalcProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

using Outcome = calcprocess::Run;

// Every run ends by itself, within the runner's time and memory limits.
Outcome run(const QStringList& args)
{
    // The check is an EXPECT because a fatal assertion needs a void function and this one returns
    // the Outcome. A run that did not end is therefore reported, and the caller's own checks still
    // follow.
    Outcome r = calcprocess::run(args);
    EXPECT_TRUE(r.ended) << r;
    return r;
}

// GoogleTest builds a new fixture for each test, so every test has its own empty folder. File
// names such as batch.txt may be used by several tests without meeting.
class SwingCommands : public ::testing::Test {
protected:
    // Gives the full path, which a test passes to the program as it stands. A name written twice
    // is truncated first, so calling zigzag() again in one test leaves the same zz.csv.
    QString write(const char* name, const QByteArray& text)
    {
        QFile f(dir.filePath(QLatin1String(name)));
        // Opened without the text flag, so the bytes reach the disk as given. The \r\n line ends
        // of one of the platform files depend on that.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        // The name is copied out before f is destroyed, and its destructor flushes and closes the
        // file. By the time the caller starts the program, the whole text can be read by another
        // process.
        return f.fileName();
    }
    // 10 → 20 → 15 → 25 → 22, one price a day.
    QString zigzag()
    {
        // Open, High, Low and Close are equal on each day, so a swing's price is simply that day's
        // price. The moves are +100 %, -25 %, +66.67 % and -12 %. A threshold of 20 % therefore
        // leaves out the last move, while 10 % and the default 5 % take all four.
        return write("zz.csv", "Date,Open,High,Low,Close\n2024-01-01,10,10,10,10\n2024-01-02,20,20,20,20\n"
                               "2024-01-03,15,15,15,15\n2024-01-04,25,25,25,25\n2024-01-05,22,22,22,22\n");
    }
    // Removes the folder and all that was written in it when the fixture is destroyed, so paths
    // from write() are good only within one test.
    QTemporaryDir dir;
};

} // namespace

TEST_F(SwingCommands, SwingsAsCsvTableAndJson)
{
    const QString file = zigzag();
    const Outcome csv = run({QStringLiteral("swings"), file, QStringLiteral("--threshold"), QStringLiteral("20%"),
                         QStringLiteral("--csv"), QStringLiteral("--iso")});
    EXPECT_EQ(csv.exitCode, 0) << csv.errText().toStdString();
    // The first point has nothing before it, so its change and bars stay empty. The others follow
    // from the prices: 20 / 10 is +100 %, 15 / 20 is -25 % and 25 / 15 is +66.67 %. The fall to 22
    // is too small at 20 %, so the High of 25 stays open and 5 January has no row.
    EXPECT_EQ(csv.outText(), QStringLiteral("Date,Swing,Price,Change %,Bars\n2024-01-01,Low,10.00,,\n"
                                      "2024-01-02,High,20.00,100.00,1\n2024-01-03,Low,15.00,-25.00,1\n"
                                      "2024-01-04,High (open),25.00,66.67,1\n"));
    // The 12 % fall from 25 to 22 is a swing at 10 %, and the same table in the other forms.
    const Outcome table = run({QStringLiteral("--iso"), QStringLiteral("swings"), QStringLiteral("--threshold=10"), file});
    EXPECT_EQ(table.exitCode, 0);
    EXPECT_EQ(table.outText().split(QLatin1Char('\n')).at(5),
              QStringLiteral("2024-01-05  Low (open)  22.00    -12.00     1"));
    const Outcome json = run({QStringLiteral("swings"), file, QStringLiteral("--json"), QStringLiteral("--iso")});
    const QJsonObject o = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(o.value(QStringLiteral("command")).toString(), QStringLiteral("swings"));
    // All four moves of the zigzag are larger than 5 %, which makes every one of the five days a
    // swing point.
    EXPECT_EQ(o.value(QStringLiteral("rows")).toArray().size(), 5); // 5 % by default
}

TEST_F(SwingCommands, FromFileComputesAsTypingTheSwingsPrices)
{
    const QString file = zigzag();
    // The typed prices are the two ends of the latest swing in the command's direction at the
    // default threshold: 15 → 25 upward and 25 → 22 downward. Changing zigzag() means changing
    // these too.
    const struct {
        const char* command;
        QStringList typed;
    } cases[] = {
        {"uptrend", {QStringLiteral("15"), QStringLiteral("25")}},
        {"downtrend", {QStringLiteral("25"), QStringLiteral("22")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const Outcome from = run({QLatin1String(c.command), QStringLiteral("--from"), file, QStringLiteral("--csv")});
        // The typed prices take the place of --from and the file, and the rest of the command line
        // is the same. Any difference in the output then comes from the way the prices were found.
        const Outcome typed = run(QStringList{QLatin1String(c.command)} + c.typed + QStringList{QStringLiteral("--csv")});
        EXPECT_EQ(from.exitCode, 0) << from.errText().toStdString();
        EXPECT_EQ(from.outText(), typed.outText());
        // Without this, two runs that both printed nothing would compare as equal.
        EXPECT_FALSE(from.outText().isEmpty());
    }
    // At 20 % the latest downward swing is 20 → 15.
    EXPECT_EQ(run({QStringLiteral("downtrend"), QStringLiteral("--from"), file, QStringLiteral("--threshold"),
                   QStringLiteral("20%")}).outText(),
              run({QStringLiteral("downtrend"), QStringLiteral("20"), QStringLiteral("15")}).outText());
}

TEST_F(SwingCommands, ErrorsAndBadRows)
{
    // Two rising days make one upward swing and no downward one. The file itself is good, so the
    // refusals below come from the options or from the missing downward swing.
    const QString rising = write("up.csv", "Date,Open,High,Low,Close\n2024-01-01,10,10,10,10\n2024-01-02,20,20,20,20\n");
    const QString bad = write("bad.csv", "Date,Open,High,Low,Close\n2024-01-01,10,10,10,10\n2024-01-02,1,1,2,1\n"
                                         "2024-01-03,20,20,20,20\n");
    // Status 2 stands for a command that cannot be carried out as given: a missing argument, an
    // unreadable file or options that do not go together. Status 1 stands for a file that was read
    // but lacks the swing asked for, or had rows skipped.
    const struct {
        QStringList args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"swings"}, 2, "swings takes a file"},
        {{"swings", dir.filePath(QStringLiteral("none.csv"))}, 2, "cannot read none.csv"},
        {{"swings", dir.path()}, 2, "is a folder, not a file"},
        {{"swings", rising, "--threshold", "0%"}, 2, "the threshold must be a percentage"},
        {{"swings", rising, "--from", rising}, 2, "not --from"},
        {{"gap-up", "--from", rising}, 2, "--from goes with uptrend or downtrend"},
        {{"uptrend", "1", "--from", rising}, 2, "takes no prices"},
        {{"downtrend", "--from", rising}, 1, "holds no downward swing of 5%"},
        {{"uptrend", "1", "2", "--threshold", "5"}, 2, "--threshold goes with swings or --from"},
        {{"swings", bad, "--iso", "--csv"}, 1, "1 row was skipped:; line 3: High below Low"},
    };
    for (const auto& c : cases) {
        // The cases share the same check lines, so the trace is what tells which command line
        // failed.
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // Only part of the message is compared, so the words around it may change without touching
        // this table.
        EXPECT_TRUE(r.errText().contains(QLatin1String(c.message))) << r.errText().toStdString();
    }
    // Rows that could be read are still listed.
    EXPECT_EQ(run({QStringLiteral("swings"), bad, QStringLiteral("--iso"), QStringLiteral("--csv")}).outText(),
              QStringLiteral("Date,Swing,Price,Change %,Bars\n2024-01-01,Low,10.00,,\n2024-01-03,High (open),20.00,100.00,1\n"));
}

TEST_F(SwingCommands, SwingsInABatch)
{
    const QString file = zigzag();
    // A batch line is the command and its arguments separated by commas. Here the threshold stands
    // as a bare third field instead of after --threshold.
    const QString batch = write("batch.txt", ("swings," + file + ",20%\n").toUtf8());
    const Outcome r = run({QStringLiteral("--batch"), batch, QStringLiteral("--csv"), QStringLiteral("--iso")});
    EXPECT_EQ(r.exitCode, 0) << r.errText().toStdString();
    // In batch output the row is led by a 1, here for the only line of the batch. What follows is
    // the same row as a single swings run prints.
    EXPECT_TRUE(r.outText().contains(QStringLiteral("1,2024-01-03,Low,15.00,-25.00,1\n"))) << r.outText().toStdString();
}

// The zigzag's prices as each platform writes them: the same swings, and a note on standard
// error of what the shape was read as where no header said it, the exit status 0.
TEST_F(SwingCommands, EachPlatformsFormGivesTheSwingsOfThePlainForm)
{
    // Each text holds the zigzag's five days, so all must give one table. news.csv runs from the
    // newest day to the oldest and has its close, named Price, before the open. Its 01/05/2024
    // must be read as 5 January for the dates to match. The times in chart.csv and klines.csv are
    // midnights in UTC one day apart, 86400 seconds or 86400000 milliseconds.
    const struct {
        const char* name;
        QByteArray text;
        const char* note; // "" when the header names every column
    } cases[] = {
        {"terminal.csv", "2024.01.01,00:00,10,10,10,10,100\r\n2024.01.02,00:00,20,20,20,20,100\r\n"
                         "2024.01.03,00:00,15,15,15,15,100\r\n2024.01.04,00:00,25,25,25,25,100\r\n"
                         "2024.01.05,00:00,22,22,22,22,100\r\n",
         "read as: date, time, open, high, low, close, volume; dates as YYYY.MM.DD"},
        {"chart.csv", "time,open,high,low,close,Volume\n1704067200,10,10,10,10,1\n1704153600,20,20,20,20,1\n"
                      "1704240000,15,15,15,15,1\n1704326400,25,25,25,25,1\n1704412800,22,22,22,22,1\n",
         "dates as Unix seconds (UTC)"},
        {"news.csv", "\"Date\",\"Price\",\"Open\",\"High\",\"Low\",\"Vol.\",\"Change %\"\n"
                     "\"01/05/2024\",\"22.00\",\"22\",\"22\",\"22\",\"1.5K\",\"-12.00%\"\n"
                     "\"01/04/2024\",\"25.00\",\"25\",\"25\",\"25\",\"2M\",\"66.67%\"\n"
                     "\"01/03/2024\",\"15.00\",\"15\",\"15\",\"15\",\"-\",\"-25.00%\"\n"
                     "\"01/02/2024\",\"20.00\",\"20\",\"20\",\"20\",\"0.1B\",\"100.00%\"\n"
                     "\"01/01/2024\",\"10.00\",\"10\",\"10\",\"10\",\"13.27M\",\"\"\n",
         ""},
        {"futures.txt", "20240101 000000;10;10;10;10;5\n20240102 000000;20;20;20;20;5\n20240103 000000;15;15;15;15;5\n"
                        "20240104 000000;25;25;25;25;5\n20240105 000000;22;22;22;22;5\n",
         "read as: date, open, high, low, close, volume; dates as YYYYMMDD"},
        {"klines.csv", "1704067200000,10,10,10,10,1,1704153599999,0,0,0,0,0\n1704153600000,20,20,20,20,1,1704239999999,0,0,0,0,0\n"
                       "1704240000000,15,15,15,15,1,1704326399999,0,0,0,0,0\n1704326400000,25,25,25,25,1,1704412799999,0,0,0,0,0\n"
                       "1704412800000,22,22,22,22,1,1704499199999,0,0,0,0,0\n",
         "dates as Unix milliseconds (UTC)"},
    };
    const QStringList options{QStringLiteral("--threshold"), QStringLiteral("20%"), QStringLiteral("--csv"),
                              QStringLiteral("--iso")};
    // The reference for all the cases, read from the form that needs no note. The same options are
    // added to each run, so only the file differs.
    const Outcome plain = run(QStringList{QStringLiteral("swings"), zigzag()} + options);
    // Fatal, because every comparison in the loop below rests on this output.
    ASSERT_EQ(plain.exitCode, 0);
    EXPECT_TRUE(plain.errText().isEmpty()) << plain.errText().toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = write(c.name, c.text);
        const Outcome r = run(QStringList{QStringLiteral("swings"), file} + options);
        EXPECT_EQ(r.exitCode, 0) << r.errText().toStdString();
        EXPECT_EQ(r.outText(), plain.outText());
        // An empty note skips these checks: the pointer is never null, so its first character
        // tells whether there is text.
        if (*c.note) {
            // The note names the file by the path given on the command line, not by its bare name
            // as the messages that refuse a file do.
            EXPECT_TRUE(r.errText().startsWith(QStringLiteral("note: %1: ").arg(file))) << r.errText().toStdString();
            EXPECT_TRUE(r.errText().contains(QLatin1String(c.note))) << r.errText().toStdString();
            // One line break means that the whole note is a single line and that nothing else was
            // written to standard error.
            EXPECT_EQ(r.errText().count(QLatin1Char('\n')), 1);
        }
        // --from reads it as swings does.
        EXPECT_EQ(run({QStringLiteral("uptrend"), QStringLiteral("--from"), file, QStringLiteral("--csv")}).outText(),
                  run({QStringLiteral("uptrend"), QStringLiteral("--from"), zigzag(), QStringLiteral("--csv")}).outText());
    }
}

// A file whose shape does not tell its columns is one line that says what was found and the
// options that would read it (exit 2); given them, it reads as the plain form.
TEST_F(SwingCommands, ColumnsNameWhatTheShapeDoesNotTell)
{
    // High and low before open and close, dates day first with no day above 12.
    const QString file = write("own.csv", "01/01/2024,10,10,10,10\n02/01/2024,20,20,20,20\n03/01/2024,15,15,15,15\n"
                                          "04/01/2024,25,25,25,25\n05/01/2024,22,22,22,22\n");
    // No word of this header is known to the program, but the dates are ISO and read only one way.
    // --columns alone is therefore enough for this file, while own.csv needs its date format as
    // well.
    const QString reordered = write("reordered.csv", "Datum;Hoch;Tief;Erster;Letzter\n2024-01-01;10;10;10;10\n"
                                                     "2024-01-02;20;20;20;20\n2024-01-03;15;15;15;15\n"
                                                     "2024-01-04;25;25;25;25\n2024-01-05;22;22;22;22\n");
    const QStringList options{QStringLiteral("--threshold"), QStringLiteral("20%"), QStringLiteral("--csv"),
                              QStringLiteral("--iso")};
    const Outcome plain = run(QStringList{QStringLiteral("swings"), zigzag()} + options);

    const Outcome asked = run(QStringList{QStringLiteral("swings"), file} + options);
    EXPECT_EQ(asked.exitCode, 2);
    // A file in doubt must give no table at all, so a script cannot take a guess for a result.
    EXPECT_TRUE(asked.out.isEmpty());
    // Day first they are five trading days, month first five months' first days: no guess.
    EXPECT_EQ(asked.errText(), QStringLiteral("own.csv: 5 columns separated by commas, no header: its dates read both "
                                              "day-first and month-first (DD/MM/YYYY and MM/DD/YYYY), neither more "
                                              "regularly than the other; say how its dates are written, such as "
                                              "--columns date,open,high,low,close --date-format DD/MM/YYYY (day first) "
                                              "or --date-format MM/DD/YYYY (month first)\n"));
    // A null dates entry leaves --date-format out. The second case gives the format with full
    // stops for dates written with slashes: the order of day, month and year counts, not the mark
    // between them. The last case names seven columns for a file of five, which puts high and open
    // in the sixth and seventh, where there is nothing to read.
    const struct {
        QString file;
        const char* columns;
        const char* dates;
    } cases[] = {
        {file, "date,open,high,low,close", "DD/MM/YYYY"},
        {file, "date,open,high,low,close", "DD.MM.YYYY"},
        {reordered, "date,high,low,open,close", nullptr},
        {reordered, "date,skip,low,-,close,high,open", nullptr}, // more columns named than there are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        QStringList args{QStringLiteral("swings"), c.file, QStringLiteral("--columns"), QLatin1String(c.columns)};
        // Tested so that a case without a format passes no option at all, rather than one with an
        // empty value.
        if (c.dates)
            args << QStringLiteral("--date-format") << QLatin1String(c.dates);
        const Outcome r = run(args + options);
        // The case that must fail is known by the start of its column list. A new case beginning
        // with date,skip would take this branch too and would not be compared with the plain
        // table.
        if (QLatin1String(c.columns).startsWith(QLatin1String("date,skip"))) {
            // Columns named where the file has none are no prices: every row lacks them.
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_TRUE(r.errText().contains(QLatin1String("no row could be read"))) << r.errText().toStdString();
            continue;
        }
        EXPECT_EQ(r.exitCode, 0) << r.errText().toStdString();
        EXPECT_EQ(r.outText(), plain.outText());
        // Once the columns are named nothing was guessed, so there is no note to print.
        EXPECT_TRUE(r.errText().isEmpty()) << r.errText().toStdString();
    }
    // The same in a batch line, and with --from.
    const QString batch = write("columns.txt", ("swings," + file + ",--columns,\"date,open,high,low,close\","
                                                "--date-format,DD/MM/YYYY,--threshold,20%\n").toUtf8());
    const Outcome inBatch = run({QStringLiteral("--batch"), batch, QStringLiteral("--csv"), QStringLiteral("--iso")});
    EXPECT_EQ(inBatch.exitCode, 0) << inBatch.errText().toStdString();
    // The column list is quoted in the batch line because its own commas would otherwise split it
    // into fields. The swing row is the one the plain form gives.
    EXPECT_TRUE(inBatch.outText().contains(QStringLiteral("1,2024-01-03,Low,15.00,-25.00,1\n"))) << inBatch.outText().toStdString();
    // No threshold is given on either side, so both use the default and take the fall from 25 to
    // 22.
    EXPECT_EQ(run({QStringLiteral("downtrend"), QStringLiteral("--from"), reordered, QStringLiteral("--columns"),
                   QStringLiteral("date,high,low,open,close")}).outText(),
              run({QStringLiteral("downtrend"), QStringLiteral("--from"), zigzag()}).outText());

    // Each of these is refused over its options: a column list without a close, a format that is
    // not known, and options given to a command line that reads no file.
    const struct {
        QStringList args;
        const char* message;
    } refused[] = {
        {{"swings", file, "--columns", "date,open,high,low"}, "--columns date,open,high,low: no column is the close\n"},
        {{"swings", file, "--columns", "date,open,high,low,close", "--date-format", "Y/M"},
         "--date-format takes one of auto, YYYY-MM-DD, YYYY.MM.DD"},
        {{"uptrend", "1", "2", "--columns", "date,open,high,low,close"}, "--columns goes with swings or --from"},
        {{"gap-up", "1", "2", "3", "--date-format", "unix"}, "--date-format goes with uptrend, downtrend, swings, scan or evidence"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.errText().contains(QLatin1String(c.message))) << r.errText().toStdString();
    }
}

// A German file under a header of words no platform writes, with decimal commas and day-first
// dates: the options its message suggests, pasted as they stand, read it on every computer, as
// a file of English words and decimal commas reads without them.
TEST_F(SwingCommands, TheSuggestedOptionsReadTheFileInEveryLocale)
{
    // The prices are written with a decimal comma and have four digits before it, without a
    // grouping mark. The moves are close to those of the zigzag, about +100 %, -25 %, +67 % and
    // -12 %.
    const char* prices[] = {"1000,45", "2000,45", "1500,45", "2500,45", "2200,45"};
    QByteArray german = "Tag;Anfang;Oben;Unten;Ende\n";
    // The date and the time have a column each here, unlike in the other two texts. The separator
    // is a semicolon, which leaves the comma free for the decimals.
    QByteArray commas = "Date;Time;Open;High;Low;Close\n";
    QByteArray plain = "Date,Open,High,Low,Close\n";
    // The days run from 15 to 19. None of them can be a month, so the German dates read only day
    // first and the message can suggest one format.
    for (int i = 0; i < 5; ++i) {
        const QByteArray p = prices[i];
        // Works on a copy, as replace() changes the array it is called on. The plain file has
        // commas between its columns, so its prices need a full stop.
        const QByteArray stop = QByteArray(p).replace(',', '.');
        german += QByteArray::number(15 + i) + ".01.2024;" + p + ';' + p + ';' + p + ';' + p + '\n';
        commas += "2024-01-" + QByteArray::number(15 + i) + ";00:00;" + p + ';' + p + ';' + p + ';' + p + '\n';
        plain += "2024-01-" + QByteArray::number(15 + i) + ',' + stop + ',' + stop + ',' + stop + ',' + stop + '\n';
    }
    write("german.csv", german);
    write("commas.csv", commas);
    write("plain.csv", plain);
    calcprocess::Options o;
    // The locale comes from LC_ALL in the command line below, and the runner must not set the C
    // locale over it.
    o.cLocale = false;
    for (const char* locale : {"C.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        // Runs swings through a shell, so the options text is split into words just as if it had
        // been pasted at a prompt. All three markers are filled by one arg() call, which does not
        // look for markers inside the values it puts in. The % of 20% is no marker, because no
        // digit follows it.
        auto swings = [&](const QString& file, const QString& options) {
            const Outcome r = calcprocess::shell(
                QStringLiteral("exec env LC_ALL=%1 $B swings $D/%2 --threshold 20% --csv --iso %3")
                    .arg(QLatin1String(locale), file, options),
                dir.path(), o);
            EXPECT_TRUE(r.ended) << r;
            return r;
        };
        const Outcome expected = swings(QStringLiteral("plain.csv"), {});
        ASSERT_EQ(expected.exitCode, 0) << expected;
        // The header and four swing points. The last fall is about 12 %, below the threshold, so
        // the fifth day is not listed.
        EXPECT_EQ(calcprocess::csvRows(expected.outText()).size(), 5);

        const Outcome asked = swings(QStringLiteral("german.csv"), {});
        EXPECT_EQ(asked.exitCode, 2);
        const QString message = asked.errText().trimmed();
        // The suggestion starts after "such as ", which is 8 characters long. If the words were
        // missing, indexOf() would give -1 and the text from position 7 on would fail the
        // comparison below.
        const QString suggested = message.mid(message.indexOf(QLatin1String("such as ")) + 8);
        // Compared in every locale, so the suggested text must not change with the computer's own
        // decimal mark.
        EXPECT_EQ(suggested, QStringLiteral("--columns date,open,high,low,close --decimal-mark , --date-format DD/MM/YYYY"))
            << message.toStdString();
        const Outcome pasted = swings(QStringLiteral("german.csv"), suggested);
        EXPECT_EQ(pasted.exitCode, 0) << pasted;
        EXPECT_EQ(pasted.outText(), expected.outText());

        // The header words of this file are known, so the columns and the decimal comma are found
        // without any option.
        const Outcome read = swings(QStringLiteral("commas.csv"), {});
        EXPECT_EQ(read.exitCode, 0) << read;
        EXPECT_EQ(read.outText(), expected.outText());
    }
}

// --decimal-mark goes with --columns and --date-format wherever they are taken, and takes . or ,.
TEST_F(SwingCommands, TheDecimalMarkIsAFullStopOrAComma)
{
    // 1.050 reads as 1050 with the comma as the mark: swings of 1050 → 2050 → 1550 → 2550.
    const QString grouped = write("grouped.txt", "2024-01-01;1.050;1.050;1.050;1.050\n2024-01-02;2.050;2.050;2.050;2.050\n"
                                                 "2024-01-03;1.550;1.550;1.550;1.550\n2024-01-04;2.550;2.550;2.550;2.550\n");
    const QStringList csv{QStringLiteral("--csv"), QStringLiteral("--iso"), QStringLiteral("--threshold"),
                          QStringLiteral("20%")};
    // With the comma as the decimal mark the full stop can only group digits, so 2.550 is 2550.
    // The moves are about +95 %, -24 % and +65 %, all above the threshold.
    const Outcome comma = run(QStringList{QStringLiteral("swings"), grouped, QStringLiteral("--decimal-mark"),
                                          QStringLiteral(",")} + csv);
    EXPECT_EQ(comma.exitCode, 0) << comma.errText().toStdString();
    EXPECT_TRUE(comma.outText().contains(QLatin1String("2024-01-04,High (open),2550.00"))) << comma.outText().toStdString();
    const Outcome stop = run(QStringList{QStringLiteral("swings"), grouped, QStringLiteral("--decimal-mark"),
                                         QStringLiteral(".")} + csv);
    // Both readings give the same swings and percentages, because a factor of 1000 cancels out in
    // a ratio. Only the price column tells them apart.
    EXPECT_TRUE(stop.outText().contains(QLatin1String("2024-01-04,High (open),2.55"))) << stop.outText().toStdString();
    const QString batch = write("marks.txt", ("swings," + grouped + ",--decimal-mark,\",\",--threshold,20%\n"
                                              "uptrend,--from," + grouped + ",--decimal-mark,\",\"\n").toUtf8());
    // Both batch lines quote the comma given as the mark, since a bare one would end the field.
    // The exit status covers both of them, the swings line and the uptrend line.
    const Outcome inBatch = run({QStringLiteral("--batch"), batch, QStringLiteral("--csv"), QStringLiteral("--iso")});
    EXPECT_EQ(inBatch.exitCode, 0) << inBatch.errText().toStdString();
    EXPECT_TRUE(inBatch.outText().contains(QLatin1String("2024-01-04,High (open),2550.00"))) << inBatch.outText().toStdString();
    // 1550 → 2550 is the file's latest upward swing, so typing the two prices must give the same
    // page.
    EXPECT_EQ(run({QStringLiteral("uptrend"), QStringLiteral("--from"), grouped, QStringLiteral("--decimal-mark"),
                   QStringLiteral(",")}).outText(),
              run({QStringLiteral("uptrend"), QStringLiteral("1550"), QStringLiteral("2550")}).outText());

    // The first three have a wrong value or none; the other two give a good value to a command
    // line that reads no file. A missing value has its own message, different from the one for a
    // wrong value.
    const struct {
        QStringList args;
        const char* message;
    } refused[] = {
        {{"swings", grouped, "--decimal-mark", ";"}, "--decimal-mark takes . or ,"},
        {{"swings", grouped, "--decimal-mark", "comma"}, "--decimal-mark takes . or ,"},
        {{"swings", grouped, "--decimal-mark"}, "--decimal-mark takes a decimal mark, . or ,"},
        {{"uptrend", "1", "2", "--decimal-mark", ","}, "--decimal-mark goes with swings or --from"},
        {{"stf", "2", "1", "--decimal-mark", ","}, "--decimal-mark goes with uptrend, downtrend, swings, scan or evidence"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.errText().contains(QLatin1String(c.message))) << r.errText().toStdString();
    }
}

// A header that names every column over dates that read both ways: --date-format alone reads it.
TEST_F(SwingCommands, DatesInDoubtAreReadAsTheDateFormatSays)
{
    const QString file = write("doubt.csv", "Date,Open,High,Low,Close\n01/01/2024,10,10,10,10\n02/01/2024,20,20,20,20\n"
                                            "03/01/2024,15,15,15,15\n04/01/2024,25,25,25,25\n05/01/2024,22,22,22,22\n");
    const QStringList options{QStringLiteral("--threshold"), QStringLiteral("20%"), QStringLiteral("--csv"),
                              QStringLiteral("--iso")};
    const Outcome asked = run(QStringList{QStringLiteral("swings"), file} + options);
    EXPECT_EQ(asked.exitCode, 2);
    // The header already names the columns, so the message asks for the date format alone. It
    // offers both orders and chooses neither.
    EXPECT_TRUE(asked.errText().contains(QLatin1String("--date-format DD/MM/YYYY (day first) or --date-format "
                                                        "MM/DD/YYYY (month first)")))
        << asked.errText().toStdString();
    const Outcome dayFirst = run(QStringList{QStringLiteral("swings"), file, QStringLiteral("--date-format"),
                                             QStringLiteral("DD/MM/YYYY")} + options);
    EXPECT_EQ(dayFirst.exitCode, 0) << dayFirst.errText().toStdString();
    // Read day first, the five rows are 1 to 5 January, the same days as in the zigzag.
    EXPECT_EQ(dayFirst.outText(), run(QStringList{QStringLiteral("swings"), zigzag()} + options).outText());
    const Outcome monthFirst = run(QStringList{QStringLiteral("swings"), file, QStringLiteral("--date-format"),
                                               QStringLiteral("MM/DD/YYYY")} + options);
    EXPECT_EQ(monthFirst.exitCode, 0) << monthFirst.errText().toStdString();
    // Read month first, 02/01/2024 is 1 February. The Bars column still says 1, because it counts
    // the bars between two points and not the days.
    EXPECT_TRUE(monthFirst.outText().contains(QLatin1String("2024-02-01,High,20.00,100.00,1\n")))
        << monthFirst.outText().toStdString();
}

TEST_F(SwingCommands, PlainlyNoBarsIsOneLine)
{
    const QString words = write("words.txt", "Dear trader,\nthese are no prices.\n");
    const Outcome r = run({QStringLiteral("swings"), words});
    EXPECT_EQ(r.exitCode, 2);
    // The text is compared whole, so a file of words gets this one line and not one line for each
    // row that could not be read.
    EXPECT_EQ(r.errText(), QStringLiteral("words.txt holds no bars: none of its first rows holds the four numbers of a bar\n"));
}

int main(int argc, char** argv)
{
    // The application object keeps references to argc and argv, which live as long as main does.
    // The tests defined below this function run as well, because each TEST_F registers itself
    // before main starts.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The result is non-zero when any test failed, and it becomes the exit status of the test
    // program.
    return RUN_ALL_TESTS();
}

// Four weeks of daily prices, seen in weekly bars at 20 %: the weeks from Monday 1 January
// 2024 have Highs 12, 24, 18, 30 and Lows 10, 20, 15, 30, so the weekly zigzag is 10 → 24 → 15
// → 30, each point dated by its week's Monday; bad values of the new options end with one
// line and exit status 2.
TEST_F(SwingCommands, TimeframesAndVolatilityThresholds)
{
    // The third week has no bar on its Monday and the fourth has only a Friday, yet their points
    // are dated 15 and 22 January. The date comes from the calendar week and not from the first
    // bar in it.
    const QString file = write("weeks.csv", "Date,Open,High,Low,Close\n2024-01-01,10,10,10,10\n2024-01-02,12,12,12,12\n"
                                            "2024-01-03,11,11,11,11\n2024-01-08,20,20,20,20\n2024-01-09,24,24,24,24\n"
                                            "2024-01-10,22,22,22,22\n2024-01-16,18,18,18,18\n2024-01-17,15,15,15,15\n"
                                            "2024-01-18,16,16,16,16\n2024-01-26,30,30,30,30\n");
    const Outcome weekly = run({QStringLiteral("swings"), file, QStringLiteral("--timeframe"), QStringLiteral("W"),
                                QStringLiteral("--threshold"), QStringLiteral("20%"), QStringLiteral("--csv"),
                                QStringLiteral("--iso")});
    EXPECT_EQ(weekly.exitCode, 0) << weekly.errText().toStdString();
    // The changes run from the Low of one week to the High of another: 24 / 10 is +140 %, 15 / 24
    // is -37.5 % and 30 / 15 is +100 %. Each point is one weekly bar after the one before it.
    EXPECT_EQ(weekly.outText(), QStringLiteral("Date,Swing,Price,Change %,Bars\n2024-01-01,Low,10.00,,\n"
                                               "2024-01-08,High,24.00,140.00,1\n2024-01-15,Low,15.00,-37.50,1\n"
                                               "2024-01-22,High (open),30.00,100.00,1\n"));
    // The month's one bar has no swing; the latest upward weekly swing typed on the UpTrend page.
    EXPECT_EQ(run({QStringLiteral("swings"), file, QStringLiteral("--timeframe=M"), QStringLiteral("--csv")}).outText(),
              QStringLiteral("Date,Swing,Price,Change %,Bars\n"));
    const Outcome from = run({QStringLiteral("uptrend"), QStringLiteral("--from"), file, QStringLiteral("--timeframe"),
                              QStringLiteral("W"), QStringLiteral("--threshold"), QStringLiteral("20%"),
                              QStringLiteral("--csv")});
    EXPECT_EQ(from.exitCode, 0) << from.errText().toStdString();
    // 15 → 30 is the latest upward swing between weekly bars, so typing these prices must give the
    // same output.
    EXPECT_EQ(from.outText(), run({QStringLiteral("uptrend"), QStringLiteral("15"), QStringLiteral("30"),
                                   QStringLiteral("--csv")}).outText());

    // 1h is a timeframe the program knows, but it is finer than the daily bars of the file, so its
    // message differs from the one for 2w, which is no timeframe at all.
    const struct {
        QStringList args;
        const char* message;
    } bad[] = {
        {{"swings", file, "--timeframe", "1h"}, "has D bars: --timeframe 1h is not one of its timeframes (D, W, M)"},
        {{"swings", file, "--timeframe", "2w"}, "--timeframe takes 5m, 15m, 1h, 4h, D, W or M, not '2w'"},
        {{"swings", file, "--threshold", "0atr"}, "or a multiple of the average true range, such as 3atr"},
        {{"uptrend", "--from", file, "--timeframe", "Q"}, "--timeframe takes"},
        {{"scan", file, "--timeframes", "D,D"}, "--timeframes takes timeframes separated by commas, each once"},
        {{"scan", file, "--timeframe", "W", "--timeframes", "D,W"}, "--timeframe and --timeframes: one or the other"},
        {{"evidence", file, "--timeframe", "day"}, "--timeframe takes"},
        {{"uptrend", "1", "2", "--timeframe", "W"}, "--timeframe goes with swings or --from"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.errText().contains(QLatin1String(c.message))) << r.errText().toStdString();
        // contains() looks for a whole argument equal to 1, so 1h does not match. Only the case
        // with typed prices is left out, and its message may be longer than one line.
        if (!c.args.contains(QLatin1String("1")))
            EXPECT_EQ(r.errText().count(QLatin1Char('\n')), 1) << r.errText().toStdString();
    }
}

namespace {

// Minute bars, a random walk from 50.00, a day of `perDay` minutes from 09:30 (1: one bar a day
// at 14:30, from row `lateFrom` on at 16:00): about every seventh row repeats the time of the
// row before it, about every 400th has its High below its Low; with `swapAt`, that row and the
// next are written the other way round.
QByteArray minuteFile(unsigned seed, int rows, int perDay, bool comma, int swapAt = 0, int lateFrom = 0)
{
    // The standard fixes the sequence this engine gives for a seed. The code takes remainders of
    // its raw numbers instead of using the library's distributions, which may differ between
    // implementations. A seed therefore gives the same file everywhere, as long as the order of
    // the draws below is kept.
    std::mt19937 rng(seed);
    const char sep = comma ? ';' : ',';
    // Prices are whole hundredths, so no rounding enters: 5003 is written as 50.03, the 3 being
    // padded to two digits. The value must not be negative, or the remainder would carry a sign of
    // its own.
    const auto price = [comma](qint64 h) {
        return QByteArray::number(h / 100) + (comma ? ',' : '.') + QByteArray::number(h % 100).rightJustified(2, '0');
    };
    QByteArray text = QByteArray("Date") + sep + "Open" + sep + "High" + sep + "Low" + sep + "Close" + sep + "Volume\n";
    qint64 minute = 0, close = 5000;
    QByteArray held;
    for (int i = 1; i <= rows; ++i) {
        // Six times in seven the clock moves on by one step. Otherwise the row keeps the time of
        // the one before it.
        if (rng() % 7 != 0)
            ++minute;
        // Minutes since midnight: 570 is 09:30, 870 is 14:30 and 960 is 16:00. With 390 minutes a
        // day, step 391 is minute 1 of the second day, 2003-01-02 09:31. With one bar a day each
        // step is a day.
        const qint64 m = perDay == 1 ? (lateFrom > 0 && i >= lateFrom ? 960 : 870) : 570 + minute % perDay;
        const QDate date = QDate(2003, 1, 1).addDays(minute / perDay);
        const qint64 open = close;
        // A step of -20 to +20 hundredths, kept at 1.00 or above. The draw is cast to a signed
        // type first, because subtracting 20 from a small unsigned number would wrap around to a
        // huge one.
        close = std::max<qint64>(100, close + qint64(rng() % 41) - 20);
        // High and Low reach 0 to 6 hundredths beyond the open and close, so every bar is valid at
        // this point. The lowest possible Low is 0.94, which price() can still write.
        qint64 high = std::max(open, close) + qint64(rng() % 7), low = std::min(open, close) - qint64(rng() % 7);
        if (rng() % 400 == 0)
            std::swap(high, low);
        QByteArray row = date.toString(Qt::ISODate).toLatin1() + ' '
                         + QByteArray::number(m / 60).rightJustified(2, '0') + ':'
                         + QByteArray::number(m % 60).rightJustified(2, '0') + sep + price(open) + sep + price(high)
                         + sep + price(low) + sep + price(close) + sep + QByteArray::number(qint64(rng() % 9000));
        // The row is held back and written after the next one. swapAt must be smaller than rows,
        // since a held last row would never be written; 0 matches no row because counting starts
        // at 1.
        if (i == swapAt) {
            held = row + '\n';
            continue;
        }
        text += row + '\n' + held;
        held.clear();
    }
    return text;
}

} // namespace

// A history file long enough to be read in pieces, which swings and --from follow as its bars
// are read, gives what the same bytes through a pipe give, read whole: the same swing points,
// skipped rows, notes and faults, in its own timeframe and coarser ones, by percent and by ATR;
// also where its rows turn out of time order late in the file, or its later bars take another
// time of day than the first ten thousand.
TEST_F(SwingCommands, AFileFollowedAsItIsReadGivesWhatItGivesReadWhole)
{
    // Three files of minutes and two of daily bars. In late-swap.csv the order breaks at row 25000
    // of 30000, and in daily-late.csv the time changes at row 12000 of 13000, both long after the
    // first rows have been used.
    const struct {
        const char* name;
        QByteArray text;
    } files[] = {
        {"minutes.csv", minuteFile(31, 30000, 390, false)},
        {"comma.csv", minuteFile(32, 30000, 120, true)},
        {"late-swap.csv", minuteFile(33, 30000, 390, false, 25000)},
        {"daily.csv", minuteFile(34, 13000, 1, false)},
        {"daily-late.csv", minuteFile(35, 13000, 1, false, 0, 12000)},
    };
    const QStringList options[] = {
        {},
        {QStringLiteral("--timeframe"), QStringLiteral("1h")},
        {QStringLiteral("--threshold"), QStringLiteral("3atr")},
        {QStringLiteral("--timeframe"), QStringLiteral("D"), QStringLiteral("--threshold"), QStringLiteral("2atr")},
        {QStringLiteral("--timeframe"), QStringLiteral("W"), QStringLiteral("--threshold"), QStringLiteral("1%")},
    };
    // A pipe cannot be rewound or read from the middle, so this path makes the program take the
    // input whole.
    const QString pipe = QStringLiteral("/dev/stdin");
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString file = write(f.name, f.text);
        // The limit is 524288 bytes. The daily files have 13000 rows and so need a little over 40
        // bytes a row to pass it; with fewer or shorter rows they would no longer be read in
        // pieces.
        ASSERT_GT(f.text.size(), 512 * 1024); // two pieces at least
        calcprocess::Options piped;
        piped.input = f.text;
        // FILE marks the place of the path, so one list serves both runs and the command lines
        // differ in nothing else.
        std::vector<QStringList> calls;
        for (const QStringList& o : options)
            calls.push_back(QStringList{QStringLiteral("swings"), QStringLiteral("FILE"), QStringLiteral("--iso")} + o);
        calls.push_back({QStringLiteral("uptrend"), QStringLiteral("--from"), QStringLiteral("FILE"),
                         QStringLiteral("--threshold"), QStringLiteral("2%")});
        calls.push_back({QStringLiteral("downtrend"), QStringLiteral("--from"), QStringLiteral("FILE"),
                         QStringLiteral("--timeframe"), QStringLiteral("1h"), QStringLiteral("--csv")});
        for (const QStringList& call : calls) {
            SCOPED_TRACE(call.join(QLatin1Char(' ')).toStdString());
            QStringList fromFile = call, fromPipe = call;
            fromFile.replaceInStrings(QStringLiteral("FILE"), file);
            fromPipe.replaceInStrings(QStringLiteral("FILE"), pipe);
            const Outcome followed = run(fromFile);
            // Goes to the runner directly because it has to pass the input, so the check that the
            // run ended is made here.
            const Outcome whole = calcprocess::run(fromPipe, piped);
            ASSERT_TRUE(whole.ended) << whole;
            EXPECT_EQ(followed.exitCode, whole.exitCode);
            EXPECT_EQ(followed.outText(), whole.outText());
            // Messages name the path they were given, which is the one rightful difference between
            // the two runs. It is put in line before the texts are compared.
            EXPECT_EQ(followed.errText().replace(file, pipe), whole.errText());
            // Every bad row is said, and a minute file has swings at 5 %.
            if (call.size() == 3) {
                // A call of three words is the one without extra options, as the others have five
                // or more. These checks keep the comparisons above from passing on two runs that
                // failed alike. About one row in 400 has its High below its Low, some 75 in 30000
                // rows, so the status is 1 for skipped rows.
                EXPECT_EQ(followed.exitCode, 1);
                EXPECT_TRUE(followed.errText().contains(QLatin1String("rows were skipped"))) << followed;
                EXPECT_GT(followed.outLines().size(), 10) << followed;
            }
        }
    }
}
