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

namespace {

using Outcome = calcprocess::Run;

// Every run ends by itself, within the runner's time and memory limits.
Outcome run(const QStringList& args)
{
    Outcome r = calcprocess::run(args);
    EXPECT_TRUE(r.ended) << r;
    return r;
}

class SwingCommands : public ::testing::Test {
protected:
    QString write(const char* name, const QByteArray& text)
    {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }
    // 10 → 20 → 15 → 25 → 22, one price a day.
    QString zigzag()
    {
        return write("zz.csv", "Date,Open,High,Low,Close\n2024-01-01,10,10,10,10\n2024-01-02,20,20,20,20\n"
                               "2024-01-03,15,15,15,15\n2024-01-04,25,25,25,25\n2024-01-05,22,22,22,22\n");
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(SwingCommands, SwingsAsCsvTableAndJson)
{
    const QString file = zigzag();
    const Outcome csv = run({QStringLiteral("swings"), file, QStringLiteral("--threshold"), QStringLiteral("20%"),
                         QStringLiteral("--csv"), QStringLiteral("--iso")});
    EXPECT_EQ(csv.exitCode, 0) << csv.errText().toStdString();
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
    EXPECT_EQ(o.value(QStringLiteral("rows")).toArray().size(), 5); // 5 % by default
}

TEST_F(SwingCommands, FromFileComputesAsTypingTheSwingsPrices)
{
    const QString file = zigzag();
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
        const Outcome typed = run(QStringList{QLatin1String(c.command)} + c.typed + QStringList{QStringLiteral("--csv")});
        EXPECT_EQ(from.exitCode, 0) << from.errText().toStdString();
        EXPECT_EQ(from.outText(), typed.outText());
        EXPECT_FALSE(from.outText().isEmpty());
    }
    // At 20 % the latest downward swing is 20 → 15.
    EXPECT_EQ(run({QStringLiteral("downtrend"), QStringLiteral("--from"), file, QStringLiteral("--threshold"),
                   QStringLiteral("20%")}).outText(),
              run({QStringLiteral("downtrend"), QStringLiteral("20"), QStringLiteral("15")}).outText());
}

TEST_F(SwingCommands, ErrorsAndBadRows)
{
    const QString rising = write("up.csv", "Date,Open,High,Low,Close\n2024-01-01,10,10,10,10\n2024-01-02,20,20,20,20\n");
    const QString bad = write("bad.csv", "Date,Open,High,Low,Close\n2024-01-01,10,10,10,10\n2024-01-02,1,1,2,1\n"
                                         "2024-01-03,20,20,20,20\n");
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
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.errText().contains(QLatin1String(c.message))) << r.errText().toStdString();
    }
    // Rows that could be read are still listed.
    EXPECT_EQ(run({QStringLiteral("swings"), bad, QStringLiteral("--iso"), QStringLiteral("--csv")}).outText(),
              QStringLiteral("Date,Swing,Price,Change %,Bars\n2024-01-01,Low,10.00,,\n2024-01-03,High (open),20.00,100.00,1\n"));
}

TEST_F(SwingCommands, SwingsInABatch)
{
    const QString file = zigzag();
    const QString batch = write("batch.txt", ("swings," + file + ",20%\n").toUtf8());
    const Outcome r = run({QStringLiteral("--batch"), batch, QStringLiteral("--csv"), QStringLiteral("--iso")});
    EXPECT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_TRUE(r.outText().contains(QStringLiteral("1,2024-01-03,Low,15.00,-25.00,1\n"))) << r.outText().toStdString();
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
