#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

class QEventLoop;

namespace zelkor {

// The work of one pass, run on the pass's own thread: the failure's description, if it failed.
using PassWork = std::function<std::optional<QString>()>;

struct PassHooks {
    // Whether a pass may start now; when not (a rebuild or a load runs), it is tried again later.
    std::function<bool()> mayStart;
    // Makes the work of one pass from the settings as they are now; empty for none.
    std::function<PassWork()> prepare;
    // A pass is over (its file written unless it failed).
    std::function<void(const std::optional<QString>& failure)> done;
};

// Rebuilds in the background: one a moment after the first change seen (the changes of that
// moment make one pass), and one at every period. A pass runs on a thread of its own at the lowest
// priorities for the processor and the disk, and its threads inherit them. Changes seen while a
// pass runs lead to another one after it. Lives on the thread that runs the events.
class BackgroundPasses : public QObject {
public:
    explicit BackgroundPasses(PassHooks hooks,
                              std::chrono::milliseconds gather = std::chrono::seconds(1),
                              std::chrono::milliseconds period = std::chrono::minutes(10));
    ~BackgroundPasses() override;

    // The periodic passes begin, and changes lead to passes, until stop().
    void start();
    // No pass starts any more; one running ends by itself.
    void stop();
    bool started() const { return started_; }
    // Something changed: a pass once the gathering time from the first change is over.
    void changeSeen();
    bool running() const { return thread_.joinable(); }
    // Runs events until a running pass is over.
    void waitForPass();

private:
    void startPass();
    void passEnded();

    PassHooks hooks_;
    QTimer gather_;
    QTimer period_;
    bool started_ = false;
    bool again_ = false;  // a change came while the pass ran
    std::thread thread_;
    std::optional<QString> failure_;
    QEventLoop* waiting_ = nullptr;  // of waitForPass()
};

}  // namespace zelkor
