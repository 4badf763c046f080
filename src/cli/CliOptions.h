#pragma once

#include <QString>
#include <QStringList>

namespace zelkor {

// What the command line of zelkor-find asks for.
struct CliOptions {
    bool help = false;
    bool version = false;
    QString dataFile;  // empty: the settings file's data file
    bool strict = false;
    bool absolute = false;
    bool native = false;
    bool hasSearchString = false;
    QString searchString;  // with --update: All or the drive letter
    // --update: rebuild the data file (see UpdateCommand.h).
    bool update = false;
    bool hasDrives = false;
    QString drives;  // --drives c,d
    QString jobs;    // --jobs N
    bool hasSkip = false;
    QString skip;       // --skip LIST: instead of the settings file's SkipDirectories
    bool full = false;  // --full: without the walk cache
};

struct ParsedCommandLine {
    CliOptions options;
    QString error;  // empty when the command line is sound
};

// Parses the arguments after the program's name. Options may stand anywhere, and every
// argument that begins with "-" is one; "--" ends them, so that a search string may begin
// with "-".
ParsedCommandLine parseCommandLine(const QStringList& arguments);

// The text of --help.
QString usageText();

}  // namespace zelkor
