/*
 * An in-memory drive service for tests: every answer is worked out from the public map roots at
 * the time of the call, so a test adds or removes a drive by editing the map.
 */
#pragma once

#include <QByteArray>
#include <QStringList>
#include <map>

#include "platform/DriveService.h"

namespace zelkor::test {

// Drives given by letter and native root; a drive is present while it is in the map.
class FakeDrives : public DriveService {
public:
    FakeDrives() { roots = {{'c', "/"}}; }

    QByteArray logicalDriveStrings() override {
        QByteArray out;
        for (const auto& [letter, root] : roots) {
            out += letter;
            out += ":\\";
            out += '\0';
        }
        return out;
    }

    QStringList driveListEntries() override {
        QStringList out;
        for (const auto& [letter, root] : roots)
            out << QStringLiteral("%1: [%2]").arg(QChar(letter), QString::fromUtf8(root));
        return out;
    }

    std::optional<QByteArray> toNative(const QByteArray& drivePath) override {
        if (drivePath.size() < 2 || drivePath[1] != ':')
            return std::nullopt;
        // Only the requested letter is lowered, so an upper-case key in roots would never be
        // found.
        auto it = roots.find(QChar(drivePath[0]).toLower().toLatin1());
        if (it == roots.end())
            return std::nullopt;
        QByteArray rest = drivePath.mid(2);
        rest.replace('\\', '/');
        QByteArray root = it->second;
        // Avoids a doubled slash: with root /, C:\docs\a becomes /docs/a. A bare C: has an empty
        // rest and keeps the root whole.
        if (root.endsWith('/') && rest.startsWith('/'))
            root.chop(1);
        return rest.isEmpty() ? root : root + rest;
    }

    std::map<char, QByteArray> roots;  // lower-case letter -> native root
};

}  // namespace zelkor::test
