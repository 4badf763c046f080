#include "platform/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace zelkor {

namespace {

QString xdgFolder(const char* variable, const QString& fallbackUnderHome) {
    QString base = qEnvironmentVariable(variable);
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + u'/' + fallbackUnderHome;
    QString folder = base + QStringLiteral("/zelkor");
    QDir().mkpath(folder);
    return folder;
}

}  // namespace

QString programFolder() {
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString dataFolder() {
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString cacheFolder() {
    return xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString stateFolder() {
    return xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state"));
}

QString cacheFileOf(const QString& dataFile, QStringView suffix) {
    const QFileInfo file(dataFile);
    const QByteArray digest = QCryptographicHash::hash(
        QFile::encodeName(QDir::cleanPath(file.absoluteFilePath())), QCryptographicHash::Sha256);
    return cacheFolder() + u'/' + file.fileName() + u'-' +
           QString::fromLatin1(digest.left(8).toHex()) + suffix.toString();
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
