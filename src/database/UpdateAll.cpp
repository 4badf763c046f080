#include <memory>

#include "database/TextSearch.h"

namespace zelkor {

// Stands in until the tree walk lands: empties the list ("All") or drops one drive's paths,
// then writes the data file.
void TextSearch::UpdateAll(const QString& drives) {
    if (drives == QStringLiteral("All")) {
        Clear();
    } else if (drives.size() == 1) {
        auto list = std::make_shared<PathList>(*dirList_);
        list->removeDrive(drives[0].toLatin1());
        setDirList(std::move(list));
    }
    WriteData();
}

}  // namespace zelkor
