#pragma once

#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace toolkit {

// Long work of a window (reading a file, a scan, an evidence run, watching files) as a
// background job: it runs on a worker of the application's thread pool, hands its progress and
// its result back to the window's thread, and can be cancelled at any moment. The rules:
// - The window never waits for the work: it spins no nested event loop for it and holds no
//   thread of its own. start() and cancel() return at once.
// - The work looks at `run.stopping()` between its steps (or hands `run.stopFlag()` to a
//   function that does) and hands what it finds over through `run.hand(call)`: `call()` runs
//   later, on the owner's thread, in the order handed.
// - Only the owner's current run reaches the owner. Cancelled, replaced by another start() or
//   gone with its owner, a run hands over nothing more, whatever its work still does: a Cancel
//   answers at once (within the window's next event), even for work that never looks at
//   stopping(), which then ends by itself with its results dropped. So calls handed over may
//   capture the owner: they never run once it is gone.
// - When the work returns, `done(result)` (or `done()` for work that returns nothing) runs on
//   the owner's thread after everything the work handed over, and the job is no longer
//   running(). An exception that escapes the work ends the run without `done`, as a failure of
//   the work itself would: the work says what went wrong through its result.
// - The application waits for the pool's workers as it ends; a run that never looks at
//   stopping() and never ends holds that end, so work looks at it at least between its reads.
class BackgroundJob {
public:
    // What the work sees of its run, on the worker's thread.
    class Run : public std::enable_shared_from_this<Run> {
    public:
        bool stopping() const { return stopping_; }
        // For functions that look at a flag between their steps.
        const std::atomic<bool>* stopFlag() const { return &stopping_; }
        // `call()` on the owner's thread, if this run is still the owner's current one then.
        template <typename Call>
        void hand(Call call) const
        {
            post([self = shared_from_this(), call = std::move(call)]() mutable {
                if (!self->stopping_)
                    call();
            });
        }

    private:
        friend class BackgroundJob;
        void post(std::function<void()> call) const;

        std::atomic<bool> stopping_{false};
        bool ended_ = false; // on the owner's thread only
        mutable std::mutex guard_;
        QObject* owner_ = nullptr; // null once the run is no longer the owner's
    };

    // The job of `owner`, whose thread the results are handed to; it is a member of the owner
    // (or of something the owner holds), and its end cancels its run.
    explicit BackgroundJob(QObject* owner);
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Cancels the run under way, if any, and starts `work(run)` on the thread pool; `done`
    // takes what it returns, on the owner's thread.
    template <typename Work, typename Done>
    void start(Work work, Done done)
    {
        using Result = std::invoke_result_t<Work&, const Run&>;
        const std::shared_ptr<Run> run = begin();
        launch([run, work = std::move(work), done = std::move(done)]() mutable {
            try {
                if constexpr (std::is_void_v<Result>) {
                    work(std::as_const(*run));
                    run->hand([run, done = std::move(done)]() mutable {
                        run->ended_ = true;
                        done();
                    });
                } else {
                    Result result = work(std::as_const(*run));
                    run->hand([run, done = std::move(done), result = std::move(result)]() mutable {
                        run->ended_ = true;
                        done(std::move(result));
                    });
                }
            } catch (...) {
                run->hand([run] { run->ended_ = true; });
            }
        });
    }
    // Work whose end the owner needs no word of.
    template <typename Work>
    void start(Work work)
    {
        start(std::move(work), [] {});
    }

    // Stops the run under way: nothing more of it reaches the owner.
    void cancel();
    // A run started, neither ended nor cancelled.
    bool running() const;

private:
    std::shared_ptr<Run> begin();
    static void launch(std::function<void()> task);

    QObject* owner_;
    std::shared_ptr<Run> run_;
};

} // namespace toolkit
