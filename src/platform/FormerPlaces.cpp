#include "platform/FormerPlaces.h"

#include <fcntl.h>
#include <stdio.h>

#include <QFile>
#include <QFileInfo>

#include "platform/ProgramFolder.h"

namespace zelkor {

namespace {

const QString kDataFileName = QStringLiteral("dir.dat");

// The file's place: `to`, where `from` is moved when only it exists; `from` when it is there
// and cannot be moved.
QString moved(const QString& from, const QString& to) {
    if (!QFileInfo::exists(from))
        return to;
    // RENAME_NOREPLACE: a file that turned up at `to` meanwhile stays as it is.
    if (renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                  QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0)
        return to;
    return QFileInfo::exists(to) ? to : from;
}

}  // namespace

QString defaultDataFile() {
    return dataFolder() + u'/' + kDataFileName;
}

QString settledDataFile(const QString& named) {
    const QString former = programFolder() + u'/' + kDataFileName;
    const QString now = defaultDataFile();
    if (named != former && named != now)
        return named;
    const QString place = moved(former, now);
    // The ranks cache of old, once its data file is gone, would only be backed up in vain.
    if (!QFileInfo::exists(former))
        QFile::remove(former + QStringLiteral(".ranks"));
    return place;
}

QString noticesFile() {
    const QString name = QStringLiteral("/notices.ini");
    return moved(programFolder() + name, stateFolder() + name);
}

}  // namespace zelkor
