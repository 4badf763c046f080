/*
 * Feeds made-up mount tables to the parser, the test for drive mounts and LinuxDrives, which gives
 * mounts their letters. The fixture passes LinuxDrives a map file in a temporary folder and a
 * function returning the current `mounts`, so a test plugs a disk in or out by changing that text.
 * Letters live in the map file: a second LinuxDrives on the same map finds those the first gave
 * out.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/LinuxDrives.h"
#include "platform/MountTable.h"
#include "platform/ProfileFile.h"

using zelkor::LinuxDrives;
using zelkor::Mount;

namespace {

// A mountinfo line for a file system mounted at `point`.
QByteArray mountLine(const QByteArray& point, const QByteArray& type = "ext4",
                     const QByteArray& source = "/dev/sdb1", const QByteArray& root = "/",
                     const QByteArray& superOptions = "rw") {
    // Gives each line a mount number of its own. The first call, for /home, yields "101 1 8:17 /
    // /home rw,relatime shared:1 - ext4 /dev/sdb1 rw".
    static int id = 100;
    ++id;
    return QByteArray::number(id) + " 1 8:17 " + root + " " + point + " rw,relatime shared:1 - " +
           type + " " + source + " " + superOptions + "\n";
}

// Of these only the root file system counts as a drive, so tests that start from here have c
// alone.
const QByteArray kSystemMounts =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "23 28 0:22 / /sys rw - sysfs sysfs rw\n"
    "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
    "26 24 0:24 / /dev/shm rw - tmpfs tmpfs rw\n";

TEST(MountTable, ParsesFieldsAndDecodesOctalEscapes) {
    // The number of optional fields before the lone dash varies: two in the first line, none in
    // the last. \040 stands for a blank and \134 for a backslash. The garbage line is skipped
    // without losing the one after it, and the last line needs no line end.
    auto mounts = zelkor::parseMountInfo(
        "36 35 98:0 /mnt1 /mnt/My\\040Disk\\134x rw,noatime master:1 shared:2 - ext3 "
        "/dev/root rw,errors=continue\n"
        "garbage line\n"
        "40 1 0:50 / /srv rw - nfs4 server:/export rw,vers=4.2");
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[0].root, "/mnt1");
    EXPECT_EQ(mounts[0].mountPoint, "/mnt/My Disk\\x");
    EXPECT_EQ(mounts[0].fsType, "ext3");
    EXPECT_EQ(mounts[0].source, "/dev/root");
    EXPECT_EQ(mounts[1].mountPoint, "/srv");
    EXPECT_EQ(mounts[1].superOptions, "rw,vers=4.2");
}

TEST(MountTable, TellsDriveMountsFromPseudoAndBindMounts) {
    // A mount of a sub-folder is told by its root, which is not "/". Btrfs is the exception: the
    // root /@home matches the subvol option and is a drive, while /@home/x lies below that
    // subvolume and is not.
    struct Case {
        Mount mount;
        bool drive;
    } cases[] = {
        {{"/", "/home", "ext4", "/dev/sda2", "rw"}, true},
        {{"/", "/media/me/USB", "vfat", "/dev/sdb1", "rw"}, true},
        {{"/", "/media/me/Win", "fuseblk", "/dev/sdc1", "rw"}, true},
        {{"/", "/net", "nfs4", "server:/export", "rw"}, true},
        {{"/", "/smb", "cifs", "//server/share", "rw"}, true},
        {{"/", "/proc", "proc", "proc", "rw"}, false},
        {{"/", "/sys", "sysfs", "sysfs", "rw"}, false},
        {{"/", "/run", "tmpfs", "tmpfs", "rw"}, false},
        {{"/", "/sys/fs/cgroup", "cgroup2", "cgroup2", "rw"}, false},
        {{"/", "/dev/pts", "devpts", "devpts", "rw"}, false},
        {{"/", "/snap/core/1", "squashfs", "/dev/loop0", "ro"}, false},
        {{"/", "/var/lib/docker/x", "overlay", "overlay", "rw"}, false},
        {{"/", "/run/user/1000/doc", "fuse.portal", "portal", "rw"}, false},
        {{"/home/me/sub", "/bound", "ext4", "/dev/sda2", "rw"}, false},  // bind of a sub-folder
        {{"/@home", "/home", "btrfs", "/dev/sda3", "rw,subvol=/@home"}, true},
        {{"/@home/x", "/x", "btrfs", "/dev/sda3", "rw,subvol=/@home"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zelkor::isDriveMount(c.mount), c.drive) << c.mount.mountPoint.constData();
}

class DrivesTest : public ::testing::Test {
protected:
    LinuxDrives drives() {
        // The function reads `mounts` anew at each call, so an existing LinuxDrives sees later
        // changes. It holds `this`, so the object must not outlive the fixture.
        return LinuxDrives(map(), [this] { return mounts; });
    }
    QString map() const { return dir.path() + QStringLiteral("/drives.ini"); }
    // Makes the folder and returns its path as the bytes the system uses.
    QByteArray folder(const QString& name) {
        QDir(dir.path()).mkpath(name);
        return QFile::encodeName(dir.path() + QLatin1Char('/') + name);
    }

    QTemporaryDir dir;
    QByteArray mounts = kSystemMounts;
};

TEST_F(DrivesTest, RootIsCAndNewMountsGetTheNextLetterOnceAndKeepIt) {
    mounts += mountLine("/home") + mountLine("/media/me/My\\040USB", "vfat") +
              mountLine("/bound", "ext4", "/dev/sda2", "/home/sub");
    LinuxDrives first = drives();
    // The length is given because the text holds zero bytes, at which a plain literal would be cut
    // off. Each drive takes four bytes, so three make 12.
    EXPECT_EQ(first.logicalDriveStrings(), QByteArray("c:\\\0d:\\\0e:\\\0", 12));
    EXPECT_EQ(first.driveListEntries(),
              (QStringList{"c: [/]", "d: [/home]", "e: [/media/me/My USB]"}));

    // The USB disk goes, another comes: e keeps its root and is absent, the new one gets f.
    mounts = kSystemMounts + mountLine("/home") + mountLine("/mnt/new");
    LinuxDrives later = drives();
    // The new mount gets f although e is not listed, because the map still keeps e for the USB
    // disk.
    EXPECT_EQ(later.driveListEntries(), (QStringList{"c: [/]", "d: [/home]", "f: [/mnt/new]"}));
    // An absent drive's letter still converts, from the root kept in the map.
    EXPECT_EQ(later.toNative("e:\\photos"), QByteArray("/media/me/My USB/photos"));

    // Back again under its old letter.
    mounts += mountLine("/media/me/My\\040USB", "vfat");
    EXPECT_EQ(later.logicalDriveStrings(), QByteArray("c:\\\0d:\\\0e:\\\0f:\\\0", 16));
    // c, d, e and f: coming back added no entry, and the bind mount never had one.
    EXPECT_EQ(zelkor::ProfileFile(map()).entries("Drives").size(), 4u);
}

TEST_F(DrivesTest, UserMappedFolderIsPresentWhileItExists) {
    QByteArray projects = folder("projects");
    QByteArray unmounted = folder("was-mounted");
    mounts += mountLine(unmounted);
    drives().logicalDriveStrings();  // gives the mount its letter, d
    mounts = kSystemMounts;          // and takes it away; its empty folder stays

    // Read only after the call above has stored d, so that saving adds p and q and keeps d.
    zelkor::ProfileFile file(map());
    file.setValue("Drives", "p", QString::fromUtf8(projects));
    file.setValue("Drives", "q", dir.path() + QStringLiteral("/gone"));
    ASSERT_TRUE(file.save());
    LinuxDrives edited = drives();
    // d is missing though its folder exists: a letter given to a mount counts only while it is
    // mounted. p, entered by hand, counts because its folder exists, and q has none.
    EXPECT_EQ(edited.logicalDriveStrings(), QByteArray("c:\\\0p:\\\0", 8));
    EXPECT_EQ(edited.toNative("P:\\src\\zelkor"), projects + "/src/zelkor");

    QDir(QString::fromUtf8(projects)).removeRecursively();
    // The same object notices the missing folder, so presence is looked up at each call and not
    // kept from the first.
    EXPECT_EQ(edited.logicalDriveStrings(), QByteArray("c:\\\0", 4));
}

TEST_F(DrivesTest, ConvertsDriveLetterPathsToNativePaths) {
    mounts += mountLine("/home");
    LinuxDrives d = drives();
    // A bare "c:" means the root, as "c:\\" does, and the letter's case does not matter. A letter
    // without a root, a missing colon, a native path and empty text have no native form.
    struct Case {
        QByteArray drivePath;
        std::optional<QByteArray> native;
    } cases[] = {
        {"c:\\usr\\share", "/usr/share"},
        {"C:\\usr", "/usr"},
        {"c:\\", "/"},
        {"c:", "/"},
        {"d:\\me\\Smith, John", "/home/me/Smith, John"},
        {"d:", "/home"},
        {"z:\\x", std::nullopt},
        {"c", std::nullopt},
        {"/usr", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(d.toNative(c.drivePath), c.native) << c.drivePath.data();
}

// The map loses blanks at either end of a root and bytes that are not UTF-8; such a mount gets
// no letter, rather than a new one at every look.
TEST_F(DrivesTest, AMountTheMapCannotHoldGetsNoLetter) {
    // In order: a blank at the end, a tab at the end, bytes that are not UTF-8, and a line break
    // inside the name. /mnt/fine comes last and still gets d, so the refused mounts use up no
    // letter.
    mounts += mountLine("/media/me/Disk\\040") + mountLine("/media/me/tab\\011") +
              mountLine("/media/me/\xff\xfe") + mountLine("/media/me/new\\012line") +
              mountLine("/mnt/fine");
    LinuxDrives drives = this->drives();
    for (int look = 0; look < 3; ++look)
        EXPECT_EQ(drives.driveListEntries(), (QStringList{"c: [/]", "d: [/mnt/fine]"})) << look;
    // Only c and d were stored; the refused mounts left nothing in the map.
    EXPECT_EQ(zelkor::ProfileFile(map()).entries("Drives").size(), 2u);
}

TEST_F(DrivesTest, MountsBeyondTheLastLetterGetNone) {
    for (int i = 0; i < 30; ++i) mounts += mountLine("/mnt/m" + QByteArray::number(i));
    QStringList entries = drives().driveListEntries();
    ASSERT_EQ(entries.size(), 24);  // c and d to z
    // m0 gets d, so m22 gets the letter 22 places on, z; m23 to m29 go without.
    EXPECT_EQ(entries.last(), "z: [/mnt/m22]");
}

}  // namespace
