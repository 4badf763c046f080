// The results window over a generated directory list:
//
//   ../shared/bench/make-list.sh 1000000 -o /tmp/l1m.txt
//   ZELKOR_BENCH_LIST=/tmp/l1m.txt build/bench/bench_windows_results
//
// A loose search for "e" lists nearly every path (988,525 of 1,000,000). Show: the window
// shown with its first entry selected, laid out and painted. Scroll: a page down, painted;
// to the end, painted. SelectAll: every entry selected and the DOS prompt state updated.
// Narrow: the letter s typed into the list with the bar emptied, so the list narrows by "s" as
// bench_database's Narrow e/then/s does without a view; the selection kept and the list
// painted, with the first entry or with every entry selected.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "BenchServices.h"
#include "MemorySettings.h"
#include "app/DatabaseBridges.h"
#include "database/NoSearchWindows.h"
#include "database/TextSearch.h"
#include "launch/DirectoryOpener.h"
#include "platform/DriveService.h"
#include "platform/Messages.h"
#include "platform/ProcessControl.h"
#include "windows/FindDialog.h"
#include "windows/SearchBarAccess.h"

namespace {

using namespace zelkor;
using bench::AllDrives;
using bench::ExitOnEnd;

class PrintedMessages : public MessageService {
public:
    MessageAnswer show(const QString& text, MessageButtons, const QString&) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return MessageAnswer::Ok;
    }
};

class NoOpener : public DirectoryOpener {
public:
    void OpenDirectory(const QByteArray&) override {}
    void OpenDosPrompt(const QByteArray&) override {}
};

class Bar : public SearchBarAccess {
public:
    QString searchText() const override { return text; }
    void setSearchText(const QString& value) override { text = value; }
    void focusSearchText() override {}
    QString text;
};

const QString kTerm = QStringLiteral("e");

struct Window {
    Window() {
        settings.setOn(Option::StrictMatch, false);
        settings.setOn(Option::ClearAfterLaunch, false);
        const char* list = std::getenv("ZELKOR_BENCH_LIST");
        searcher.setDatafile(QString::fromLocal8Bit(list ? list : "/tmp/l1m.txt"));
        searcher.UpdateDriveString();
        searcher.LoadData();
        searcher.waitForIndexes();
        dialog.resize(640, 480);
    }

    // A new search for kTerm, shown and painted, typing starting afresh.
    void search() {
        QTest::keyClick(&findBox(), Qt::Key_Left);  // empties what typing built up
        bar.text = kTerm;
        searcher.Find(bar.text, 0);
        show();
    }
    void show() {
        dialog.showResults();
        paint();
    }
    void paint() {
        QCoreApplication::processEvents();
        findBox().viewport()->repaint();
    }
    QListView& findBox() { return *dialog.findChild<QListView*>(QStringLiteral("FindBox")); }

    AllDrives drives;
    PrintedMessages messages;
    ExitOnEnd process;
    MemorySettings settings;
    NoSearchWindows windows;
    TextSearch searcher{{drives, messages, process, settings}, windows};
    ResultsBridge results{searcher};
    NoOpener opener;
    Bar bar;
    FindDialog dialog{{results, opener, bar, settings, messages, [](int, int) {}}};
};

// Made on first use, ended before the application.
std::unique_ptr<Window> theWindow;
Window& window() {
    if (!theWindow)
        theWindow = std::make_unique<Window>();
    return *theWindow;
}

void rowsCounter(benchmark::State& state) {
    state.counters["rows"] = window().searcher.results().rowCount();
}

void Show(benchmark::State& state) {
    Window& w = window();
    for (auto _ : state) {
        state.PauseTiming();
        w.dialog.hide();
        w.bar.text = kTerm;
        w.searcher.Find(w.bar.text, 0);
        state.ResumeTiming();
        w.show();
    }
    rowsCounter(state);
}
BENCHMARK(Show)->Unit(benchmark::kMillisecond)->UseRealTime();

void ScrollPage(benchmark::State& state) {
    Window& w = window();
    w.search();
    for (auto _ : state) {
        QTest::keyClick(&w.findBox(), Qt::Key_PageDown);
        w.paint();
    }
}
BENCHMARK(ScrollPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void ScrollToEnd(benchmark::State& state) {
    Window& w = window();
    w.search();
    for (auto _ : state) {
        QTest::keyClick(&w.findBox(), Qt::Key_End);
        w.paint();
        state.PauseTiming();
        QTest::keyClick(&w.findBox(), Qt::Key_Home);
        w.paint();
        state.ResumeTiming();
    }
}
BENCHMARK(ScrollToEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

void SelectAll(benchmark::State& state) {
    Window& w = window();
    w.search();
    for (auto _ : state) {
        w.dialog.Select_All();
        state.PauseTiming();
        w.show();
        state.ResumeTiming();
    }
    rowsCounter(state);
}
BENCHMARK(SelectAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg: 0 the first entry selected, 1 every entry.
void Narrow(benchmark::State& state) {
    Window& w = window();
    for (auto _ : state) {
        state.PauseTiming();
        w.search();
        if (state.range(0))
            w.dialog.Select_All();
        w.bar.text.clear();
        state.ResumeTiming();
        QTest::keyClick(&w.findBox(), Qt::Key_S);
        w.paint();
    }
    rowsCounter(state);
}
BENCHMARK(Narrow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theWindow.reset();
    return 0;
}
