#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace zelkor {

// "<program folder>/explorer" stands for the desktop's file manager. Its command line is the
// program, a blank, the switches "/n," "/e," "/root," and the path between double quotes.
struct ExplorerCall {
    bool explore = false;  // "/e,"
    bool root = false;     // "/root,"
    QByteArray path;       // drive-letter form; empty for the home folder
};

// Whether the line starts the stand-in. The program is matched literally, not split, so that
// a program folder whose path holds blanks is still recognised.
bool isExplorerCall(QByteArrayView line, QByteArrayView programFolder);

// The switches and the path of a line for which isExplorerCall holds; nothing when what
// follows the program has another shape.
std::optional<ExplorerCall> parseExplorerCall(QByteArrayView line, QByteArrayView programFolder);

// The file:// URI of a native path, every byte but unreserved ones and "/" percent-encoded,
// so that any bytes in a name reach the file manager unchanged.
QString folderUri(QByteArrayView nativePath);

}  // namespace zelkor
