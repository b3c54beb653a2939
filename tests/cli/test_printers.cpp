// The three output styles of helixor-calc as the printers write them, apart from any command:
// a table of blocks through each style, their cells' control characters escaped, the CSV read
// back field by field as core/CsvFields.h reads it, the JSON parsed back to the same cells.
#include "cli/Printers.h"
#include "cli/Streams.h"
#include "core/CsvFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

using cli::Block;
using cli::Calculation;
using cli::Style;

// What a printer writes for one call, read back from the file it wrote into.
QByteArray printed(Style style, const Calculation& c, const Block* block, const QString& failure = {})
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    cli::OutputFile out(file.handle());
    if (block)
        cli::printer(style).results(out, c, *block);
    else
        cli::printer(style).failure(out, c, failure);
    EXPECT_TRUE(out.flush());
    file.seek(0);
    return file.readAll();
}

Block sample()
{
    Block b;
    b.header = {QStringLiteral("Symbol"), QStringLiteral("Low"), QStringLiteral("Note")};
    b.rows = {{QStringLiteral("AB"), QStringLiteral("1.50"), QStringLiteral("near")},
              {QStringLiteral("LONGER"), QStringLiteral("10.25"), QStringLiteral("two words")}};
    b.values = {{std::nullopt, 1.5, std::nullopt}, {std::nullopt, 10.25, std::nullopt}};
    return b;
}

// A block on the command line and on a batch line, through each style: the bytes as written.
TEST(Printers, EachStyleWritesABlockAsItAlwaysHas)
{
    const Block plain = sample();
    Block words = sample();
    words.textLast = true;
    const Calculation command{QStringLiteral("scan"), {QStringLiteral("a.csv")}, {QStringLiteral("a.csv")}, {}, 0};
    const Calculation batch{QStringLiteral("scan"),
                            {QStringLiteral("a.csv"), QStringLiteral("--near"), QStringLiteral("1")},
                            {QStringLiteral("a.csv")},
                            {{cli::Option::Near, QStringLiteral("1")}},
                            7};
    struct Case {
        const char* what;
        Style style;
        const Calculation& call;
        const Block& block;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"table, numbers right-aligned", Style::Table, command, plain,
         "Symbol    Low       Note\n"
         "AB       1.50       near\n"
         "LONGER  10.25  two words\n"},
        {"table, words last left-aligned", Style::Table, command, words,
         "Symbol    Low  Note\n"
         "AB       1.50  near\n"
         "LONGER  10.25  two words\n"},
        {"table of a batch line, headed by it", Style::Table, batch, plain,
         "line 7: scan a.csv --near 1\n"
         "Symbol    Low       Note\n"
         "AB       1.50       near\n"
         "LONGER  10.25  two words\n"
         "\n"},
        {"csv", Style::Csv, command, plain, "Symbol,Low,Note\nAB,1.50,near\nLONGER,10.25,two words\n"},
        {"csv of a batch line, each row numbered", Style::Csv, batch, plain,
         "7,Symbol,Low,Note\n7,AB,1.50,near\n7,LONGER,10.25,two words\n"},
        {"json", Style::Json, command, plain,
         R"({"arguments":["a.csv"],"command":"scan","header":["Symbol","Low","Note"],)"
         R"("rows":[["AB","1.50","near"],["LONGER","10.25","two words"]],)"
         R"("values":[[null,1.5,null],[null,10.25,null]]})"
         "\n"},
        {"json of a batch line, with its options and line", Style::Json, batch, plain,
         R"({"arguments":["a.csv"],"command":"scan","header":["Symbol","Low","Note"],"line":7,)"
         R"("options":{"near":"1"},"rows":[["AB","1.50","near"],["LONGER","10.25","two words"]],)"
         R"("values":[[null,1.5,null],[null,10.25,null]]})"
         "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(printed(c.style, c.call, &c.block), c.bytes);
    }
}

// A failed call: only JSON writes a result, an object naming the call and its error without
// options; the table and CSV leave it to the message on standard error.
TEST(Printers, OnlyJsonWritesAFailure)
{
    const Calculation batch{QStringLiteral("stf"), {QStringLiteral("1")}, {QStringLiteral("1")},
                            {{cli::Option::Near, QStringLiteral("1")}}, 3};
    const QString message = QStringLiteral("stf takes 2: stf HIGH LOW");
    EXPECT_EQ(printed(Style::Table, batch, nullptr, message), QByteArray());
    EXPECT_EQ(printed(Style::Csv, batch, nullptr, message), QByteArray());
    EXPECT_EQ(printed(Style::Json, batch, nullptr, message),
              QByteArray(R"({"arguments":["1"],"command":"stf","error":"stf takes 2: stf HIGH LOW","line":3})"
                         "\n"));
}

// Cells holding what a file or a typed symbol may hold: escape, DEL, C1 controls, line feeds,
// commas and quotes. The table and CSV write no control character at all; each CSV field reads
// back as the cell with its controls written \xHH; the JSON parses back to the very cells,
// and holds none of DEL or C1 as raw bytes.
TEST(Printers, ControlCharactersAreEscapedAndEveryStyleReadsBack)
{
    const QString cells[] = {
        QStringLiteral("plain"),
        QStringLiteral("a,b"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("esc\x1b[31mred"),
        QStringLiteral("two\nlines"),
        QStringLiteral("del\x7f"),
        QString(QStringLiteral("c1")) + QChar(0x85) + QChar(0x9b),
        QStringLiteral("é ünïcode"),
        QString(),
    };
    Block b;
    for (const QString& cell : cells)
        b.rows.push_back({QStringLiteral("Sym"), cell});
    const Calculation call{QStringLiteral("scan"), {}, {}, {}, 0};

    auto hasControl = [](const QString& text) {
        for (const QChar c : text)
            if ((c.unicode() < 0x20 && c != QLatin1Char('\n')) || (c.unicode() >= 0x7f && c.unicode() <= 0x9f))
                return true;
        return false;
    };
    const QString table = QString::fromUtf8(printed(Style::Table, call, &b));
    EXPECT_FALSE(hasControl(table));
    EXPECT_EQ(table.count(QLatin1Char('\n')), qsizetype(std::size(cells)));
    EXPECT_TRUE(table.contains(QLatin1String("esc\\x1b[31mred")));
    EXPECT_TRUE(table.contains(QLatin1String("two\\x0alines")));

    const QStringList csvLines = QString::fromUtf8(printed(Style::Csv, call, &b)).split(QLatin1Char('\n'));
    ASSERT_EQ(csvLines.size(), qsizetype(std::size(cells)) + 1); // and the empty rest after the last
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        SCOPED_TRACE(cells[i].toStdString());
        const QString& line = csvLines[qsizetype(i)];
        EXPECT_FALSE(hasControl(line));
        const QStringList fields = core::csv::split(line, QLatin1Char(','));
        ASSERT_EQ(fields.size(), 2);
        EXPECT_EQ(fields[0], QStringLiteral("Sym"));
        EXPECT_EQ(fields[1], cli::escapeControls(cells[i], cli::LineFeeds::Escaped));
        // A field whose text is not the cell as it stands is quoted, so that a reader sees it.
        if (fields[1] != cells[i] || cells[i].contains(QLatin1Char(',')))
            EXPECT_TRUE(line.section(QLatin1Char(','), 1).startsWith(QLatin1Char('"'))) << line.toStdString();
    }

    const QByteArray json = printed(Style::Json, call, &b);
    EXPECT_FALSE(json.contains('\x7f'));
    EXPECT_FALSE(json.contains("\xc2\x85"));
    EXPECT_FALSE(json.contains("\xc2\x9b"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray rows = doc.object().value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), qsizetype(std::size(cells)));
    for (std::size_t i = 0; i < std::size(cells); ++i)
        EXPECT_EQ(rows[qsizetype(i)].toArray()[1].toString(), cells[i]) << i;
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
