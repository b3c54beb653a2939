// The background job every long piece of work of a window runs as: what the work hands over
// arrives on the window's thread in order, its result last; a Cancel, a new start or the owner
// going answer at once, whatever the work does, and nothing of that run arrives afterwards.
#include "toolkit/BackgroundJob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using toolkit::BackgroundJob;

// Work that never looks at stopping(): it hands a step over now and then until released.
struct Stubborn {
    std::shared_ptr<std::atomic<bool>> release = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> steps = std::make_shared<std::atomic<int>>(0);
};

void drain()
{
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

} // namespace

// Started: the steps arrive on the window's thread in the order handed, then the result; the
// job no longer runs once the result is taken.
TEST(BackgroundJob, StepsArriveInOrderOnTheOwnersThreadAndTheResultLast)
{
    QObject owner;
    BackgroundJob job(&owner);
    std::vector<int> arrived;
    std::optional<int> result;
    bool onOwnersThread = true;
    job.start(
        [&arrived, &onOwnersThread](const BackgroundJob::Run& run) {
            for (int i = 0; i < 200; ++i)
                run.hand([&arrived, &onOwnersThread, i] {
                    onOwnersThread = onOwnersThread && QThread::currentThread() == qApp->thread();
                    arrived.push_back(i);
                });
            return 200;
        },
        [&](int r) {
            EXPECT_EQ(arrived.size(), 200u) << "the result came before a step";
            result = r;
        });
    EXPECT_TRUE(job.running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    EXPECT_EQ(*result, 200);
    EXPECT_TRUE(onOwnersThread);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(arrived[std::size_t(i)], i);
    EXPECT_FALSE(job.running());
}

// Work that never looks at stopping(), ended three ways: Cancel, another start, the owner
// going. Each answers within the window's limit for Cancel (it waits for nothing), and nothing
// of the run arrives afterwards, though the work goes on handing steps until it is released.
TEST(BackgroundJob, CancelAnotherStartOrTheOwnerGoingAnswerAtOnceWhateverTheWork)
{
    enum class End { Cancel, Replace, OwnerGoes };
    const struct {
        const char* what;
        End end;
    } cases[] = {{"Cancel", End::Cancel}, {"another start", End::Replace}, {"the owner going", End::OwnerGoes}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto owner = std::make_unique<QObject>();
        auto job = std::make_unique<BackgroundJob>(owner.get());
        Stubborn work;
        auto arrivedAfter = std::make_shared<int>(0);
        bool ended = false, done = false, replacementDone = false;
        job->start(
            [work, arrivedAfter, &ended](const BackgroundJob::Run& run) {
                while (!*work.release) {
                    ++*work.steps;
                    run.hand([arrivedAfter, &ended] { *arrivedAfter += ended ? 1 : 0; });
                    QThread::msleep(1);
                }
                return 1;
            },
            [&](int) { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return *work.steps > 5; }, 10000));

        QElapsedTimer clock;
        clock.start();
        switch (c.end) {
        case End::Cancel:
            job->cancel();
            break;
        case End::Replace:
            job->start([](const BackgroundJob::Run&) { return 2; }, [&](int r) { replacementDone = r == 2; });
            break;
        case End::OwnerGoes:
            job.reset();
            owner.reset();
            break;
        }
        EXPECT_LT(clock.elapsed(), 100) << "the end waited for the work";
        ended = true;
        if (job) {
            EXPECT_EQ(job->running(), c.end == End::Replace);
        }
        // The work hands on for a while, then ends by itself.
        const int before = *work.steps;
        EXPECT_TRUE(QTest::qWaitFor([&] { return *work.steps > before + 20; }, 10000));
        *work.release = true;
        drain();
        EXPECT_EQ(*arrivedAfter, 0);
        EXPECT_FALSE(done);
        EXPECT_EQ(replacementDone, c.end == End::Replace);
        if (job) {
            EXPECT_FALSE(job->running());
        }
    }
}

// Work that throws: the run ends without its result, and the job can start again.
TEST(BackgroundJob, WorkThatThrowsEndsItsRunWithoutAResult)
{
    QObject owner;
    BackgroundJob job(&owner);
    bool done = false;
    job.start([](const BackgroundJob::Run&) -> int { throw std::runtime_error("no disk"); }, [&](int) { done = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !job.running(); }, 10000));
    EXPECT_FALSE(done);
    bool again = false;
    job.start([](const BackgroundJob::Run& run) { EXPECT_FALSE(run.stopping()); }, [&] { again = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return again; }, 10000));
}
