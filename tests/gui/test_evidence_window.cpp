// The Evidence window on seeded random walks: opened from the prices window it shows the
// rule's figures, table and words for the history shown, at the watchlist's settings; its
// pictures draw the depths, the ratios with their tolerance, the trials with their band and
// the Fibonacci figure where those figures fall, and only the trials' pictures move with the
// seed; Cancel returns at once with the event loop running and the worker stopping; the
// watchlist's Evidence… tests its files, one row each and All of their sum.
#include "cases/RandomWalkCsv.h"
#include "support/Harness.h"

#include "chart/ChartWindow.h"
#include "evidence/EvidenceWindow.h"
#include "toolkit/Settings.h"
#include "watchlist/WatchlistWindow.h"
#include "zones/Evidence.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <cmath>

using testing_support::openPricesAndWait;

namespace {

namespace ev = zones::evidence;
using evidence::EvidenceView;
using evidence::EvidenceWindow;

constexpr int kTrials = 40; // few: the pictures need a spread, not a precise p

class EvidenceTest : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(QStringLiteral("list")));
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    // The prices window's File › Evidence… on a seeded walk, then computed again at few trials.
    EvidenceWindow* fromPrices(unsigned seed = 5, int bars = 1200)
    {
        EXPECT_TRUE(openPricesAndWait(form, write(QStringLiteral("W.csv"), cases::randomWalkCsv(seed, bars, 40.0))));
        chart::ChartWindow* chart = form->chartWindow();
        auto* command = chart ? chart->findChild<QAction*>(QStringLiteral("ChartEvidenceAction")) : nullptr;
        EXPECT_TRUE(command);
        if (!command)
            return nullptr;
        command->trigger();
        EvidenceWindow* w = form->evidenceWindow();
        EXPECT_TRUE(w && w->isVisible() && w->running());
        if (!w)
            return nullptr;
        w->setTrials(kTrials);
        computed(w);
        return w;
    }

    // Computes again with the boxes' trials and seed and waits for the figures.
    void computed(EvidenceWindow* w)
    {
        QSignalSpy done(w, &EvidenceWindow::finished);
        w->recompute();
        EXPECT_TRUE(done.wait(30000));
        EXPECT_FALSE(w->running());
    }

    // The rule itself on the history shown, at the window's settings.
    ev::Result rule(const ev::Settings& s) const
    {
        return ev::evaluate(form->chartWindow()->history(), s);
    }

    QTemporaryDir dir;
};

QImage picture(const EvidenceWindow* w)
{
    return w->view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool near(QRgb a, const QColor& b)
{
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue()) < 24;
}

} // namespace

TEST_F(EvidenceTest, PricesWindowShowsTheRulesFiguresTableAndWords)
{
    // The watchlist's settings as it keeps them, its window not opened this run.
    toolkit::settings::watchlistThreshold.write(4);
    toolkit::settings::watchlistLegs.write(2);
    toolkit::settings::watchlistTolerance.write(QStringLiteral("0.4%"));
    EvidenceWindow* w = fromPrices();
    ASSERT_TRUE(w);
    ASSERT_FALSE(form->watchlistWindow());
    const ev::Settings& s = w->settings();
    EXPECT_DOUBLE_EQ(s.scan.threshold.value, 0.04);
    EXPECT_EQ(s.scan.legs, 2);
    EXPECT_DOUBLE_EQ(s.scan.tolerance.amount, 0.4);
    EXPECT_EQ(s.trials, kTrials);
    EXPECT_EQ(s.seed, 1u);

    const ev::Result expected = rule(s);
    ASSERT_EQ(expected.status, ev::Status::Done);
    ASSERT_EQ(w->results().size(), 1u);
    const ev::Result& shown = *w->shown();
    EXPECT_EQ(shown.level.hits, expected.level.hits);
    EXPECT_EQ(shown.level.turns, expected.level.turns);
    EXPECT_EQ(shown.zone.hits, expected.zone.hits);
    EXPECT_EQ(shown.level.trialHits, expected.level.trialHits);
    EXPECT_EQ(shown.zone.trialHits, expected.zone.trialHits);
    EXPECT_EQ(shown.depths, expected.depths);
    EXPECT_GT(expected.level.turns, 20);

    // The table: the command line's header and cells.
    const QAbstractItemModel* model = w->table()->model();
    const QStringList cells = ev::cells(expected, s, QLocale().decimalPoint());
    ASSERT_EQ(model->rowCount(), 1);
    ASSERT_EQ(model->columnCount(), ev::header().size());
    for (int c = 0; c < model->columnCount(); ++c) {
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), ev::header()[c]);
        EXPECT_EQ(model->index(0, c).data().toString(), cells[c]) << c;
    }
    // The words: the rule's sentences, for levels and for zones.
    const auto* words = w->findChild<QLabel*>(QStringLiteral("EvidenceWords"));
    ASSERT_TRUE(words);
    EXPECT_EQ(words->text(), ev::sentence(expected, s, false) + QLatin1Char('\n') + ev::sentence(expected, s, true));
    EXPECT_NE(words->text().indexOf(QStringLiteral("p = ")), -1);

    // Another seed: other trials, the same turns.
    w->setSeed(2);
    computed(w);
    EXPECT_EQ(w->settings().seed, 2u);
    const ev::Result other = rule(w->settings());
    EXPECT_EQ(w->shown()->level.trialHits, other.level.trialHits);
    EXPECT_NE(w->shown()->level.trialHits, expected.level.trialHits);
    EXPECT_EQ(w->shown()->level.hits, expected.level.hits);
}

TEST_F(EvidenceTest, PicturesDrawTheFiguresWhereTheyFall)
{
    // HELIXOR_EVIDENCE_LOOK=/tmp/evidence.png: the whole window at its opening size, on 20
    // years of daily bars, to look at.
    const bool look = !qEnvironmentVariableIsEmpty("HELIXOR_EVIDENCE_LOOK");
    EvidenceWindow* w = fromPrices(5, look ? 5040 : 1200);
    ASSERT_TRUE(w);
    const ev::Result r = *w->shown();
    if (look) {
        QCoreApplication::processEvents();
        w->grab().save(qEnvironmentVariable("HELIXOR_EVIDENCE_LOOK"));
    }
    const QImage image = picture(w);
    const EvidenceView::Layout l = w->view()->layout(w->view()->rect());
    const evidence::Colours c = evidence::colours(evidence::Scheme::Screen);

    // The depths: a bar over every bin that holds a turn, none over a bin that holds none.
    const EvidenceView::Plot& d = l.depths;
    const int bins = int(std::lround(EvidenceView::kDeepest / EvidenceView::kDepthBin));
    std::vector<int> counts(std::size_t(bins), 0);
    for (double depth : r.depths)
        ++counts[std::size_t(std::clamp(depth / EvidenceView::kDepthBin, 0.0, double(bins - 1)))];
    for (int b = 0; b < bins; ++b) {
        bool bar = false;
        for (int x = d.x(b * EvidenceView::kDepthBin) + 1; x < d.x((b + 1) * EvidenceView::kDepthBin) - 1; ++x)
            bar = bar || near(image.pixel(x, d.frame.bottom() - 2), c.depths);
        EXPECT_EQ(bar, counts[std::size_t(b)] > 0) << "bin " << b;
    }
    // Each ratio a line, its tolerance shaded beside it (the median turn's share of its leg).
    const std::optional<double> reach = w->view()->shadedReach();
    ASSERT_TRUE(reach);
    EXPECT_GT(*reach, 0.0);
    for (double ratio : ev::fibonacci().bounce) {
        const int x = d.x(ratio);
        EXPECT_TRUE(near(image.pixel(x, d.frame.top() + 1), c.ratio)) << ratio;
        if (d.x(ratio + *reach) - x >= 3) {
            const QRgb beside = image.pixel(x + 2, d.frame.top() + 1);
            EXPECT_TRUE(near(beside, c.tolerance) || near(beside, c.depths)) << ratio;
        }
    }
    // Between .786 and 1.236 nothing is shaded away from the ratios' tolerance.
    const int clear = d.x(1.0);
    if (1.0 - *reach > 0.786 && 1.0 + *reach < 1.236) {
        EXPECT_FALSE(near(image.pixel(clear, d.frame.top() + 1), c.tolerance));
    }

    // The trials: the band shaded from its low to its high, the Fibonacci figure a line.
    for (const auto& [plot, test] : {std::pair{l.levels, r.level}, std::pair{l.zones, r.zone}}) {
        const std::optional<ev::Figures> f = ev::figures(test);
        ASSERT_TRUE(f);
        const int low = plot.x(f->randomLow), high = plot.x(f->randomHigh), at = plot.x(f->percent);
        const int mean = plot.x(f->randomPercent);
        int banded = 0, outside = 0;
        for (int x = plot.frame.left() + 2; x < plot.frame.right() - 1; ++x) {
            if (std::abs(x - at) <= 2 || std::abs(x - mean) <= 1)
                continue;
            const bool shaded = near(image.pixel(x, plot.frame.top() + 1), c.band);
            if (x > low && x < high)
                banded += shaded ? 1 : 0;
            else if (x < low - 1 || x > high + 1)
                outside += shaded ? 1 : 0;
        }
        EXPECT_GT(banded, 0);
        EXPECT_EQ(outside, 0);
        EXPECT_TRUE(near(image.pixel(at, (plot.frame.top() + plot.frame.bottom()) / 2), c.observed));
    }

    // Another seed moves the trials' pictures only (drawn at one size: the words above the
    // table may take another line and make the view lower).
    const QRect area(0, 0, 760, 420);
    const auto drawn = [&] {
        QImage out(area.size(), QImage::Format_RGB32);
        QPainter painter(&out);
        w->view()->render(painter, area, evidence::Scheme::Screen);
        return out;
    };
    const QImage before = drawn();
    w->setSeed(9);
    computed(w);
    const QImage after = drawn();
    const EvidenceView::Layout at = w->view()->layout(area);
    EXPECT_EQ(before.copy(at.depths.frame.adjusted(0, 0, 1, 1)), after.copy(at.depths.frame.adjusted(0, 0, 1, 1)));
    EXPECT_NE(before.copy(at.levels.frame), after.copy(at.levels.frame));
}

TEST_F(EvidenceTest, SavesAsOnScreenAndOnPaper)
{
    EvidenceWindow* w = fromPrices();
    ASSERT_TRUE(w);
    const QString png = dir.filePath(QStringLiteral("evidence.png")), pdf = dir.filePath(QStringLiteral("evidence.pdf"));
    ASSERT_EQ(w->saveTo(png), QString());
    EXPECT_EQ(QImage(png).size(), w->size());
    ASSERT_EQ(w->saveTo(pdf), QString());
    // On paper: a white page with the trials' band and the Fibonacci line in the paper's colours.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                                            QStringLiteral("-singlefile"), pdf,
                                                            dir.filePath(QStringLiteral("paper"))}), 0);
    const QImage page = QImage(dir.filePath(QStringLiteral("paper.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    const evidence::Colours paper = evidence::colours(evidence::Scheme::Paper);
    int white = 0, band = 0, observed = 0, black = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            white += near(p, Qt::white);
            band += near(p, paper.band);
            observed += near(p, paper.observed);
            black += near(p, Qt::black);
        }
    EXPECT_GT(white, page.width() * page.height() / 2);
    EXPECT_GT(band, 100);
    EXPECT_GT(observed, 5);
    EXPECT_GT(black, 100); // the words and the table
    EXPECT_NE(w->saveTo(dir.filePath(QStringLiteral("no/such/folder/e.png"))), QString());
}

TEST_F(EvidenceTest, CancelReturnsAtOnceAndTheWorkerStops)
{
    EvidenceWindow* w = fromPrices(11, 3000);
    ASSERT_TRUE(w);
    w->setTrials(20000);
    w->recompute();
    ASSERT_TRUE(w->running());
    // Under way: the progress bar moves while the window's loop runs.
    QElapsedTimer clock;
    clock.start();
    while (w->progress()->value() <= 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GT(w->progress()->value(), 0);

    QSignalSpy done(w, &EvidenceWindow::finished);
    clock.restart();
    w->cancel();
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_FALSE(w->running());
    EXPECT_EQ(done.count(), 1);
    EXPECT_TRUE(w->results().empty());
    EXPECT_NE(w->status().indexOf(QStringLiteral("Cancelled")), -1);
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(ticked);
    // The worker stops at its next trial.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(1000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->results().empty()); // nothing late from the cancelled run
}

TEST_F(EvidenceTest, WatchlistTestsItsFilesWithTheRowAll)
{
    for (unsigned i = 1; i <= 3; ++i)
        write(QStringLiteral("list/W%1.csv").arg(i), cases::randomWalkCsv(i, 500 + 100 * i, 20.0 * i));
    write(QStringLiteral("list/broken.csv"), "no history in here\n");
    form->scanWatchlist({dir.filePath(QStringLiteral("list"))});
    watchlist::WatchlistWindow* list = form->watchlistWindow();
    ASSERT_TRUE(list);
    if (list->scanning()) {
        QSignalSpy scanned(list, &watchlist::WatchlistWindow::finished);
        ASSERT_TRUE(scanned.wait(30000));
    }
    list->setSettings(0.04, 2, QStringLiteral("0.5%"));
    if (!qEnvironmentVariableIsEmpty("HELIXOR_EVIDENCE_LOOK"))
        list->grab().save(qEnvironmentVariable("HELIXOR_EVIDENCE_LOOK") + QStringLiteral(".watchlist.png"));
    auto* button = list->findChild<QPushButton*>(QStringLiteral("WatchlistEvidence"));
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EvidenceWindow* w = form->evidenceWindow();
    ASSERT_TRUE(w);
    w->setTrials(kTrials);
    QSignalSpy done(w, &EvidenceWindow::finished);
    w->recompute();
    ASSERT_TRUE(done.wait(30000));

    const ev::Settings& s = w->settings();
    EXPECT_DOUBLE_EQ(s.scan.threshold.value, 0.04);
    EXPECT_EQ(s.scan.legs, 2);
    EXPECT_DOUBLE_EQ(s.scan.tolerance.amount, 0.5);
    ASSERT_EQ(w->results().size(), 4u);
    EXPECT_EQ(w->shown()->symbol, QStringLiteral("All"));
    int turns = 0;
    for (std::size_t i = 0; i < 3; ++i)
        turns += w->results()[i].level.turns;
    EXPECT_EQ(w->shown()->level.turns, turns);
    EXPECT_EQ(w->table()->model()->rowCount(), 4);
    ASSERT_EQ(w->errors().size(), 1);
    EXPECT_NE(w->errors().first().indexOf(QStringLiteral("broken.csv")), -1);
    const auto* words = w->findChild<QLabel*>(QStringLiteral("EvidenceWords"));
    ASSERT_TRUE(words);
    EXPECT_EQ(words->text(), ev::sentence(*w->shown(), s, false) + QLatin1Char('\n') + ev::sentence(*w->shown(), s, true));
}

// The trader's trials, seed, place and size are there again after a restart: the window opens
// where he left it, and computes at his trials and seed.
TEST_F(EvidenceTest, ItsPlaceTrialsAndSeedAreThereAfterARestart)
{
    EvidenceWindow* w = fromPrices(5, 600);
    ASSERT_TRUE(w);
    const QRect area = w->screen()->availableGeometry();
    const QRect place(area.left() + 40, area.top() + 30, 600, 450); // on the test screen (800 × 600)
    w->setGeometry(place);
    QCoreApplication::processEvents();
    const QRect frame = w->frameGeometry();
    const QSize size = w->size(); // no smaller than its content asks
    w->setTrials(37);
    w->setSeed(9);
    restart();
    EXPECT_FALSE(form->evidenceWindow());
    ASSERT_TRUE(openPricesAndWait(form, dir.filePath(QStringLiteral("W.csv"))));
    auto* command = form->chartWindow()->findChild<QAction*>(QStringLiteral("ChartEvidenceAction"));
    ASSERT_TRUE(command);
    command->trigger();
    EvidenceWindow* again = form->evidenceWindow();
    ASSERT_TRUE(again);
    QSignalSpy done(again, &EvidenceWindow::finished);
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(again->settings().trials, 37);
    EXPECT_EQ(again->settings().seed, 9u);
    EXPECT_EQ(again->results().back().trials, 37);
    EXPECT_EQ(again->frameGeometry(), frame);
    EXPECT_EQ(again->size(), size);
}
