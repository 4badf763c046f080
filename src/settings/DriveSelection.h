#pragma once

#include <QString>
#include <QStringList>

namespace zelkor {

// The drive list split into the drives selected for logging and the others.
struct DriveSelection {
    QStringList selected;
    QStringList available;
};

// Splits the drive list (entries that begin with their letter, in letter order) by the stored
// letters ("c,d,e"). The letters are taken in order, each only by the drive it names, so they
// must be in drive order: a letter whose drive is missing or gone by stops the selection.
DriveSelection selectDrives(const QString& storedLetters, const QStringList& driveList);

}  // namespace zelkor
