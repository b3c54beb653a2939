#include "toolkit/BackgroundJob.h"

#include <QMetaObject>
#include <QThreadPool>

namespace toolkit {

void BackgroundJob::Run::post(std::function<void()> call) const
{
    // Under the guard: the owner cannot go between the look and the post, and what is posted to
    // it goes with it if it goes before taking it.
    const std::lock_guard<std::mutex> lock(guard_);
    if (owner_)
        QMetaObject::invokeMethod(owner_, std::move(call), Qt::QueuedConnection);
}

BackgroundJob::BackgroundJob(QObject* owner) : owner_(owner) {}

BackgroundJob::~BackgroundJob() { cancel(); }

void BackgroundJob::cancel()
{
    if (!run_)
        return;
    run_->stopping_ = true;
    {
        const std::lock_guard<std::mutex> lock(run_->guard_);
        run_->owner_ = nullptr;
    }
    run_.reset();
}

bool BackgroundJob::running() const { return run_ && !run_->ended_; }

std::shared_ptr<BackgroundJob::Run> BackgroundJob::begin()
{
    cancel();
    run_ = std::make_shared<Run>();
    run_->owner_ = owner_;
    return run_;
}

void BackgroundJob::launch(std::function<void()> task) { QThreadPool::globalInstance()->start(std::move(task)); }

} // namespace toolkit
