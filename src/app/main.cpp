/*
 * Answers switches that ask for plain text before any window system is touched; otherwise starts
 * the desktop program and runs its event loop until it quits.
 */
#include <QApplication>

#include "app/DesktopProgram.h"
#include "app/InformationSwitches.h"
#include "platform/StandardOutput.h"
#include "platform/desktop/DisplayPlatform.h"

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<QString> text = zelkor::informationSwitchText(arguments))
        return zelkor::printAll("zelkor", text->toLocal8Bit().toStdString()) ? 0 : 2;
    // Comes before QApplication, which chooses its display platform while it is constructed.
    zelkor::preferXWaylandOnWayland(argc, argv);
    QApplication app(argc, argv);
    zelkor::DesktopProgram program;
    program.StartUp();
    return app.exec();
}
