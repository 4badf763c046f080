// The program's own start-up on a real X server, with its event delivery timed: run by
// bench/gui-road.sh, which sets ZELKOR_BENCH_T0 to the wall-clock time (seconds) at the exec,
// waits for the line "ready WINDOW", types into the bar with real key events and presses Enter.
// The paint events cannot be seen from outside the process, hence a harness around the same
// start-up as the program's main (DesktopProgram); it adds nothing to what the program does.
//
// Stdout: "ready WINDOW" once the bar is painted (with ZELKOR_BENCH_SETTLED=1, once the
// list is in and its indexes are ready as well), then one line "road NAME=MS ..." when the
// results window has painted its rows: start-up marks in ms after ZELKOR_BENCH_T0, road marks
// in ms after the Enter key reached the bar (the list taken in among them: negative when it
// was in before), and the longest from a letter typed until the bar painted it. "Painted" is the
// end of the event whose handling painted the widget and flushed it to the window, followed by a
// round trip to the X server, so that the server has the pixels. With search as you type on, the
// line also gives each letter's time from its key event until the results that answer it are
// painted ("keys=LENGTH:MS,...", LENGTH the length of the text then): the results of a text
// answer every letter typed before them, also one whose own search was dropped. Stderr: every
// top-level event of the road that took 0.5 ms or more, in order; with ZELKOR_BENCH_ALL_EVENTS=1
// every event, those sent within another indented under it, each after its end.
#include <sys/resource.h>
#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <string>

#include "ServerSync.h"
#include "app/DesktopProgram.h"
#include "database/TextSearch.h"
#include "platform/desktop/DisplayPlatform.h"
#include "windows/FindDialog.h"
#include "windows/MainDialog.h"

namespace {

using namespace zelkor;
using bench::syncWithServer;

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

bool within(const QObject* object, const QObject* top) {
    for (; object; object = object->parent())
        if (object == top)
            return true;
    return false;
}

// Wall-clock moments in ms; 0 until they happen.
struct Marks {
    double t0 = 0, main = 0, app = 0, startUpBegin = 0, startUpEnd = 0;
    double barExposed = 0, barPainted = 0, loaded = 0;
    double typed = 0;       // the last letter typed into the bar, until the bar has painted it
    double keyLatency = 0;  // the longest from a letter typed to the bar painted with it
    double key = 0, searched = 0, reset = 0, answered = 0, shown = 0, exposed = 0;
    double paintBegin = 0, painted = 0, synced = 0;
    long faultsAtKey = 0, faultsAtPaint = 0;  // minor page faults of the process
};

// A letter typed into the bar while searching as you type, until results answer it.
struct TypedKey {
    double at;
    int length;  // of the text with it
};

class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    Marks marks;

    void watch(DesktopProgram& program) { program_ = &program; }

    // After the start-up, which made the results window and its view.
    void watchResults() {
        const QAbstractItemModel& model = *results().model();
        connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            if (marks.key && !marks.searched)
                marks.searched = nowMs();
        });
        // Connected after the view's own reset handling, so it marks its end.
        connect(&model, &QAbstractItemModel::modelReset, this, [this] {
            if (marks.key && !marks.reset)
                marks.reset = nowMs();
            // Typed results are always the bar's text's: they answer every letter so far.
            if (!marks.key)
                answered_ = unanswered_.size();
        });
    }

    bool notify(QObject* receiver, QEvent* event) override {
        if (!program_ || !program_->context().findDialog())
            return QApplication::notify(receiver, event);
        const MainDialog& bar = *program_->context().mainDialog();
        const FindDialog& dialog = *program_->context().findDialog();
        const QEvent::Type type = event->type();
        const bool outermost = depth_ == 0;
        const double begin = nowMs();
        Marks& m = marks;

        if (type == QEvent::Expose && receiver == bar.windowHandle() && !m.barExposed)
            m.barExposed = begin;
        if (type == QEvent::KeyPress && receiver == &bar.SearchString() && !m.key) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
                m.key = begin;
                m.faultsAtKey = minorFaults();
            } else {
                m.typed = begin;
                unanswered_.push_back(
                    {begin, static_cast<int>(bar.SearchString().text().size()) + 1});
            }
        }
        if (m.key && type == QEvent::Show && receiver == &dialog && !m.shown)
            m.shown = begin;
        if (m.key && type == QEvent::Expose && receiver == dialog.windowHandle() && !m.exposed)
            m.exposed = begin;
        const bool rowsPaint = m.key && !m.painted && type == QEvent::Paint &&
                               receiver == results().viewport() && rowsLaidOut();
        if (rowsPaint)
            m.paintBegin = begin;
        if (answered_ && type == QEvent::Paint && receiver == results().viewport())
            answerPainted_ = true;

        const bool loadingBefore = !m.loaded && program_->context().Searcher()->loading();
        ++depth_;
        const bool handled = QApplication::notify(receiver, event);
        --depth_;
        const double end = nowMs();

        if (type == QEvent::Paint && m.barExposed && within(receiver, &bar))
            barPaintSeen_ = true;
        if (type == QEvent::Paint && m.typed && receiver == &bar.SearchString()) {
            m.keyLatency = std::max(m.keyLatency, end - m.typed);
            m.typed = 0;
        }
        // The list is taken in by an event of its own, which begins when the loader is done.
        if (loadingBefore && !program_->context().Searcher()->loading())
            m.loaded = begin;
        if (rowsPaint) {
            m.painted = end;
            m.faultsAtPaint = minorFaults();
        }
        if (allEvents_ && m.key && !m.synced)
            logEvent(receiver, event, begin, end);
        if (outermost)
            outermostDone(receiver, event, begin, end);
        return handled;
    }

private:
    // The view finds a row where a paint begins to draw: the rows are laid out.
    bool rowsLaidOut() const { return results().indexAt(QPoint(1, 1)).isValid(); }

    QListView& results() const {
        return *program_->context().findDialog()->findChild<QListView*>(QStringLiteral("FindBox"));
    }

    void outermostDone(QObject* receiver, QEvent* event, double begin, double end) {
        Marks& m = marks;
        if (m.key && !m.synced && !allEvents_ && end - begin >= 0.5)
            logEvent(receiver, event, begin, end);
        if (m.reset && !m.answered)
            m.answered = end;
        if (answerPainted_) {
            syncWithServer();
            const double painted = nowMs();
            for (; answered_ > 0; --answered_) {
                const TypedKey key = unanswered_.front();
                unanswered_.pop_front();
                keys_ += (keys_.empty() ? "" : ",") + std::to_string(key.length) + ":" +
                         std::to_string(painted - key.at);
            }
            answerPainted_ = false;
        }
        if (barPaintSeen_ && !m.barPainted) {
            syncWithServer();
            m.barPainted = nowMs();
            QTimer::singleShot(0, this, [this] { announceReady(); });
        }
        if (m.painted && !m.synced) {
            syncWithServer();
            m.synced = nowMs();
            QTimer::singleShot(0, this, [this] { report(); });
        }
    }

    void logEvent(QObject* receiver, QEvent* event, double begin, double end) const {
        std::fprintf(stderr, "%9.2f %8.2f ms  %*s%-14s %s %s\n", begin - marks.key, end - begin,
                     2 * depth_, "", qPrintable(QVariant::fromValue(event->type()).toString()),
                     receiver->metaObject()->className(), qPrintable(receiver->objectName()));
    }

    void announceReady() {
        // A user who starts the program at login types long after the list has settled.
        if (qEnvironmentVariableIntValue("ZELKOR_BENCH_SETTLED")) {
            program_->context().Searcher()->waitForLoad();
            program_->context().Searcher()->waitForIndexes();
        }
        std::printf("ready %llu\n",
                    static_cast<unsigned long long>(program_->context().mainDialog()->winId()));
        std::fflush(stdout);
    }

    void report() {
        const Marks& m = marks;
        const auto start = [&m](double t) { return t ? t - m.t0 : -1; };
        const auto road = [&m](double t) { return t ? t - m.key : -1; };
        std::printf(
            "road rows=%d faults=%ld main=%.2f app=%.2f startup_begin=%.2f startup_end=%.2f "
            "bar_exposed=%.2f bar_painted=%.2f loaded=%.2f key_latency=%.2f "
            "loaded_after_enter=%.2f searched=%.2f reset=%.2f answered=%.2f "
            "shown=%.2f exposed=%.2f paint_begin=%.2f painted=%.2f synced=%.2f keys=%s\n",
            results().model()->rowCount(), m.faultsAtPaint - m.faultsAtKey, start(m.main),
            start(m.app), start(m.startUpBegin), start(m.startUpEnd), start(m.barExposed),
            start(m.barPainted), start(m.loaded), m.keyLatency, m.loaded - m.key, road(m.searched),
            road(m.reset), road(m.answered), road(m.shown), road(m.exposed), road(m.paintBegin),
            road(m.painted), road(m.synced), keys_.empty() ? "-" : keys_.c_str());
        std::fflush(stdout);
        exit(0);
    }

    DesktopProgram* program_ = nullptr;
    std::deque<TypedKey> unanswered_;
    std::size_t answered_ = 0;  // of them, by the results last taken in
    bool answerPainted_ = false;
    std::string keys_;
    int depth_ = 0;
    bool barPaintSeen_ = false;
    const bool allEvents_ = qEnvironmentVariableIntValue("ZELKOR_BENCH_ALL_EVENTS") != 0;
};

}  // namespace

int main(int argc, char** argv) {
    const double mainEntered = nowMs();
    preferXWaylandOnWayland(argc, argv);
    TimedApplication app(argc, argv);
    Marks& m = app.marks;
    m.t0 = qEnvironmentVariable("ZELKOR_BENCH_T0").toDouble() * 1e3;
    m.main = mainEntered;
    m.app = nowMs();
    DesktopProgram program;
    app.watch(program);
    m.startUpBegin = nowMs();
    program.StartUp();
    m.startUpEnd = nowMs();
    app.watchResults();
    return app.exec();
}
