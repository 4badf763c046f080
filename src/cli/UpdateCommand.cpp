/*
 * Checks the command line, asks for one rebuild of the data file and turns its outcome into
 * messages and an exit status. Syntax is judged first, before the session is built, and the
 * letters given are then looked up in the session's drive map, so a refused command never reaches
 * rebuildDataFile(). What the options leave out is filled in from the session's settings. Messages
 * about trouble go to stderr, and only the final count goes to stdout.
 */
#include "cli/UpdateCommand.h"

#include <QFile>
#include <cstdio>
#include <optional>

#include "cli/CliSession.h"
#include "database/DirTree.h"
#include "database/FileRebuild.h"

namespace zelkor {

namespace {

bool isDriveLetter(const QString& text) {
    // The size test comes first because an empty text has no text[0]. The limit of 128 keeps out
    // letters such as é, so toLatin1() loses nothing later.
    return text.size() == 1 && text[0].unicode() < 128 && text[0].isLetter();
}

// "c,d" as selected-drives entries, each beginning with its letter; "" selects none.
std::optional<QStringList> driveLetters(const QString& text) {
    QStringList letters;
    if (text.trimmed().isEmpty())
        return letters;
    for (const QString& part : text.split(QLatin1Char(','))) {
        // An empty part is refused too: "c,,d" and "c," both fail here, while "c, d" passes once
        // trimmed.
        if (!isDriveLetter(part.trimmed()))
            return std::nullopt;
        letters << part.trimmed();
    }
    return letters;
}

int usageError(const char* text) {
    std::fprintf(stderr, "zelkor-find: %s\nTry 'zelkor-find --help'.\n", text);
    return 2;
}

}  // namespace

int runUpdate(const CliOptions& options) {
    const QString scope = options.hasSearchString ? options.searchString : QStringLiteral("All");
    if (scope != QStringLiteral("All") && !isDriveLetter(scope))
        return usageError("--update takes All or one drive letter");
    std::optional<QStringList> letters;
    // Without --drives, letters stays unset and the settings decide below. An empty --drives sets
    // it to an empty list, which value_or() keeps.
    if (options.hasDrives && !(letters = driveLetters(options.drives)))
        return usageError("--drives takes drive letters separated by commas, such as c,d");
    unsigned workers = DirTree::defaultWorkers();
    if (!options.jobs.isEmpty()) {
        bool ok = false;
        workers = options.jobs.toUInt(&ok);
        // ok is false for text such as "abc" or "-1"; "0" converts well and needs its own test.
        if (!ok || workers == 0 || workers > 1024)
            return usageError("--jobs takes a number of threads from 1 to 1024");
    }

    CliSession session(options);
    if (session.reportEmptyDataFile())
        return 2;
    FileRebuildRequest request{
        scope,
        letters.value_or(session.settings().selectedDrives()),
        session.dataFile(),
        workers,
        options.hasSkip ? options.skip : session.settings().skipDirectories(),
        options.full,
        true};  // main() ends the process once this returns
    // A letter given here that names no drive would only empty its part of the file.
    QStringList given = letters.value_or(QStringList());
    if (scope != QStringLiteral("All"))
        given = {scope};
    for (const QString& letter : given) {
        if (!session.drives().toNative(letter.toLatin1() + ":\\")) {
            std::fprintf(stderr, "zelkor-find: drive %s is not in the drive map drives.ini\n",
                         letter.toLatin1().constData());
            return 2;
        }
    }
    const FileRebuildOutcome outcome = rebuildDataFile(request, session.drives());
    // Drives kept are reported even when the rebuild failed, and by themselves they leave the exit
    // status at 0.
    for (const KeptDrive& drive : outcome.kept)
        std::fprintf(stderr, "zelkor-find: drive %c %s; its %zu %s kept\n", drive.letter.toLatin1(),
                     drive.present ? "could not be opened" : "is not present", drive.paths,
                     drive.paths == 1 ? "directory is" : "directories are");
    if (outcome.failure) {
        std::fprintf(stderr, "zelkor-find: the rebuild failed: %s\n",
                     outcome.failure->toLocal8Bit().constData());
        return 1;
    }
    std::printf("%llu directories logged in %s\n",
                static_cast<unsigned long long>(outcome.dirsLogged),
                QFile::encodeName(request.dataFile).constData());
    return 0;
}

}  // namespace zelkor
