#pragma once

#include <QStringList>
#include <optional>

namespace zelkor {

// What `zelkor --help` and `zelkor --version` print, so that they answer without starting
// the program (or needing a display). Any other command line gives nothing: the start-up reads
// it as ever.
std::optional<QString> informationSwitchText(const QStringList& arguments);

}  // namespace zelkor
