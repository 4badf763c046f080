#include "platform/ProgramFolder.h"

#include <QDir>

namespace zelkor {

QString programFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset, empty or relative XDG_CONFIG_HOME is to be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    QString folder = base + QStringLiteral("/zelkor");
    QDir().mkpath(folder);
    return folder;
}

QString inProgramFolder(const QString& fileName) {
    if (fileName.contains(QLatin1Char('/')))
        return fileName;
    return programFolder() + QLatin1Char('/') + fileName;
}

QString appVersion() {
    return QStringLiteral(ZELKOR_VERSION);
}

}  // namespace zelkor
