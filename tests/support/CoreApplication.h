#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace zelkor::test {

// The application object of a test whose code under test runs events or is answered through
// them; made on first use.
inline QCoreApplication& coreApplication() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs events until `done` holds, for at most `ms` milliseconds; whether it holds.
template <class Done>
bool eventsUntil(Done done, int ms = 2000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace zelkor::test
