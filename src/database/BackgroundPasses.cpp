/*
 * Turns timer ticks and reported changes into passes, at most one at a time. Both timers lead to
 * startPass(), whose thread does the work and posts the result back as a queued event to
 * passEnded(). The other state is thus touched only on the object's own thread and needs no lock.
 * The pass counts as running until passEnded() joins its thread, even if the work is already done.
 */
#include "database/BackgroundPasses.h"

#include <QEventLoop>

#include "platform/ThreadPriority.h"

namespace zelkor {

BackgroundPasses::BackgroundPasses(PassHooks hooks, std::chrono::milliseconds gather,
                                   std::chrono::milliseconds period)
    : hooks_(std::move(hooks)) {
    gather_.setSingleShot(true);
    gather_.setInterval(gather);
    period_.setInterval(period);
    connect(&gather_, &QTimer::timeout, this, [this] { startPass(); });
    connect(&period_, &QTimer::timeout, this, [this] { startPass(); });
}

BackgroundPasses::~BackgroundPasses() {
    if (thread_.joinable())
        thread_.join();
}

void BackgroundPasses::start() {
    started_ = true;
    period_.start();
}

void BackgroundPasses::stop() {
    started_ = false;
    // Forgets changes seen during a running pass, so its end starts no other.
    again_ = false;
    gather_.stop();
    period_.stop();
}

void BackgroundPasses::changeSeen() {
    if (!started_)
        return;
    if (running())
        again_ = true;
    else if (!gather_.isActive())
        gather_.start();  // from the first change: changes that never stop still make passes
}

void BackgroundPasses::startPass() {
    if (!started_)
        return;
    if (running()) {
        again_ = true;
        return;
    }
    if (hooks_.mayStart && !hooks_.mayStart()) {
        // Asks again after another gathering time, until the hook agrees or stop() is called.
        gather_.start();
        return;
    }
    PassWork work = hooks_.prepare ? hooks_.prepare() : PassWork();
    if (!work)
        return;
    thread_ = std::thread([this, work = std::move(work)] {
        runCallingThreadWhenIdle();
        readWithCallingThreadWhenIdle();
        std::optional<QString> failure = work();
        QMetaObject::invokeMethod(
            this, [this, failure] { failure_ = failure, passEnded(); }, Qt::QueuedConnection);
    });
}

void BackgroundPasses::passEnded() {
    if (!thread_.joinable())
        return;
    // Joined before the done hook is called, so that the hook finds running() false.
    thread_.join();
    if (waiting_)
        waiting_->quit();
    if (hooks_.done)
        hooks_.done(failure_);
    if (std::exchange(again_, false) && started_)
        gather_.start();
}

void BackgroundPasses::waitForPass() {
    if (!running())
        return;
    // The end of the pass arrives as an event, so it cannot slip by before exec() handles events.
    QEventLoop loop;
    waiting_ = &loop;
    loop.exec();
    waiting_ = nullptr;
}

}  // namespace zelkor
