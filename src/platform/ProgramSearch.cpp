/*
 * Resolves a program's name or path to an executable file, checking a path directly and leaving a
 * bare name to Qt's search.
 */
#include "platform/ProgramSearch.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace zelkor {

QString findProgram(const QString& nameOrPath) {
    if (nameOrPath.isEmpty())
        return {};
    if (nameOrPath.contains(QLatin1Char('/'))) {
        QFileInfo file(nameOrPath);
        return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(nameOrPath);
}

}  // namespace zelkor
