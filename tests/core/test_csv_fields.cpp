// The one quoting rule of every comma-separated line the program reads, for bytes (bar
// histories) and for text (helixor-calc's batch): each case split both ways.
#include "core/CsvFields.h"

#include <gtest/gtest.h>

namespace {

// One line and what both splitters must make of it. The line is a C string, so a case can't hold a
// NUL byte.
struct Case {
    const char* name;
    const char* line;
    char separator;
    // The values after unquoting: enclosing quotes gone and doubled ones reduced to one.
    std::vector<const char*> fields;
    // False when a quote is still open at the end of the line; the fields are compared even then.
    bool closed;
};

const Case kCases[] = {
    {"plain fields", "uptrend,10,20", ',', {"uptrend", "10", "20"}, true},
    {"an empty line is one empty field", "", ',', {""}, true},
    {"a separator at the end leaves an empty last field", "a,b,", ',', {"a", "b", ""}, true},
    {"empty fields between separators", ",,", ',', {"", "", ""}, true},
    {"blanks of an unquoted field stay", " a , b", ',', {" a ", " b"}, true},
    {"a quoted field keeps its separators", "\"a,b\",c", ',', {"a,b", "c"}, true},
    {"a doubled quote stands for one", "\"say \"\"hi\"\"\",x", ',', {"say \"hi\"", "x"}, true},
    {"blanks before the opening quote and text after the closing one are not the field",
     "  \"a\" x,b", ',', {"a", "b"}, true},
    {"a quote inside an unquoted field is a character", "ab\"c,d\"e", ',', {"ab\"c", "d\"e"}, true},
    {"an empty quoted field", "\"\",x", ',', {"", "x"}, true},
    {"a quote left open runs to the end of the line", "a,\"b,c", ',', {"a", "b,c"}, false},
    {"semicolons", "a;\"b;c\";d", ';', {"a", "b;c", "d"}, true},
    {"tabs", "a\t\"b\tc\"\t", '\t', {"a", "b\tc", ""}, true},
    {"another separator is a character", "a;b,c", ',', {"a;b", "c"}, true},
};

} // namespace

TEST(CsvFields, BytesAndTextSplitAlike)
{
    for (const Case& c : kCases) {
        // The checks below don't stop the loop, so the trace tells which case failed.
        SCOPED_TRACE(c.name);
        QStringList expected;
        for (const char* f : c.fields)
            expected << QString::fromUtf8(f);

        core::csv::ByteFields bytes;
        EXPECT_EQ(bytes.split(QByteArrayView(c.line), c.separator), c.closed);
        QStringList fromBytes;
        for (QByteArrayView f : bytes.fields())
            fromBytes << QString::fromUtf8(f);
        // Comparing whole lists also checks the number and order of the fields, so a lost empty
        // last field fails.
        EXPECT_EQ(fromBytes, expected);

        // Starts as the opposite of the expected value, so a split that never sets the flag fails
        // below.
        bool closed = !c.closed;
        EXPECT_EQ(core::csv::split(QString::fromUtf8(c.line), QLatin1Char(c.separator), &closed), expected);
        EXPECT_EQ(closed, c.closed);
    }
}

TEST(CsvFields, QuotedFieldsStayValidAsMoreAreSplit)
{
    // Many quoted fields: the views into the splitter's own copies stay where they are.
    QByteArray line;
    QStringList expected;
    for (int i = 0; i < 200; ++i) {
        // For i = 7 this appends ,"7""" whose last three quotes are a doubled one and the closing
        // one, giving the field 7". The first field gets no comma, which would add an empty field
        // before it.
        line += (i ? ",\"" : "\"") + QByteArray::number(i) + "\"\"\"";
        expected << QString::number(i) + QLatin1Char('"');
    }
    core::csv::ByteFields bytes;
    ASSERT_TRUE(bytes.split(line, ','));
    // The views are read only after all 200 fields are split, so one left dangling by a later
    // field could show up here.
    QStringList got;
    for (QByteArrayView f : bytes.fields())
        got << QString::fromUtf8(f);
    EXPECT_EQ(got, expected);
}
