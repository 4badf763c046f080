/*
 * Walks the drive list once while using up the stored letters, so each drive lands in exactly one
 * list, in order.
 */
#include "settings/DriveSelection.h"

namespace zelkor {

DriveSelection selectDrives(const QString& storedLetters, const QStringList& driveList) {
    DriveSelection out;
    QString rest = storedLetters;
    for (const QString& entry : driveList) {
        // For drives C, D, E, "c,e" selects C and E, but "d,c" only D.
        if (!rest.isEmpty() && !entry.isEmpty() && rest[0].toUpper() == entry[0].toUpper()) {
            out.selected << entry;
            // The letter and the comma after it.
            rest = rest.size() < 2 ? QString() : rest.mid(2);
        } else {
            out.available << entry;
        }
    }
    return out;
}

}  // namespace zelkor
