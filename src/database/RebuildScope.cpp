/*
 * Decides from the drives text whether a rebuild replaces everything, and otherwise matches paths
 * by their upper-cased first character.
 */
#include "database/RebuildScope.h"

namespace zelkor {

RebuildScope::RebuildScope(const QString& drives)
    : all_(drives == QStringLiteral("All")), drives_(drives), upper_(drives.toUpper()) {}

bool RebuildScope::replaces(std::string_view path) const {
    return !all_ && !path.empty() && QString(QChar::fromLatin1(path[0]).toUpper()) == upper_;
}

}  // namespace zelkor
