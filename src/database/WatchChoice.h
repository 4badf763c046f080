#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <vector>

namespace zelkor {

class PathList;

// How many directories the program watches: a quarter of the user's inotify limit, which every
// program of the user shares, and no more than the WatchLimit setting when that is a number
// above 0. Without a known limit, the quarter of the usual default (8192).
std::size_t watchBudget(std::size_t maxUserWatches, const QString& watchLimit);

// The directories to watch, most wanted first, at most `budget` of them, each once: the drives'
// roots ("c:\"), then the directories seen changing (`recent`, latest first), then the logged
// directories of those drives breadth first: every directory one level below a root, then two
// levels, and so on, each level in list order. A change in a directory that no watch covers is
// found by the periodic pass.
std::vector<QByteArray> chooseWatched(const PathList& list, const std::vector<QByteArray>& roots,
                                      const std::vector<QByteArray>& recent, std::size_t budget);

}  // namespace zelkor
