// The program's own start-up on a real X server with the bar's key-to-paint latency timed, for
// bench/live.sh: for every letter typed into the bar, the time from the key event's delivery
// until the bar has painted it and the X server has the pixels, and whether a pass in the
// background was running meanwhile. The paint cannot be seen from outside the process, hence
// this harness around the same start-up as the program's main; it adds nothing else.
//
// Stdout: "ready WINDOW" once the bar is painted, then one line "key MS running=0|1" a letter.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "ServerSync.h"
#include "app/DesktopProgram.h"
#include "app/LiveList.h"
#include "windows/MainDialog.h"

namespace {

using namespace zelkor;
using bench::syncWithServer;

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    void watch(DesktopProgram& program) { program_ = &program; }

    bool notify(QObject* receiver, QEvent* event) override {
        if (!program_ || !program_->context().mainDialog())
            return QApplication::notify(receiver, event);
        const QLineEdit& box = program_->context().mainDialog()->SearchString();
        if (event->type() == QEvent::KeyPress && receiver == &box &&
            !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
            typed_ = nowMs();
            running_ = passRunning();
        }
        const bool handled = QApplication::notify(receiver, event);
        if (event->type() == QEvent::Paint && receiver == &box) {
            if (!ready_) {
                ready_ = true;
                std::printf("ready %llu\n", static_cast<unsigned long long>(
                                                program_->context().mainDialog()->winId()));
                std::fflush(stdout);
            } else if (typed_) {
                syncWithServer();
                std::printf("key %.3f running=%d\n", nowMs() - typed_,
                            int(running_ || passRunning()));
                std::fflush(stdout);
                typed_ = 0;
            }
        }
        return handled;
    }

private:
    bool passRunning() const {
        const LiveList* live = program_->context().live();
        return live && live->passRunning();
    }

    DesktopProgram* program_ = nullptr;
    double typed_ = 0;
    bool running_ = false;
    bool ready_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    TimedApplication app(argc, argv);
    DesktopProgram program;
    app.watch(program);
    program.StartUp();
    return app.exec();
}
