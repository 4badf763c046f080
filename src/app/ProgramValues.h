#pragma once

#include <QString>

namespace zelkor {

// Values the start-up sequence sets for the whole run.
struct ProgramValues {
    // True from the first step of start-up until the directory list has been loaded.
    bool StartingUp = false;
    // The program's folder, where the settings file and the default data file live.
    QString WindowsDir;
    // "major.minor.revision".
    QString AppVersion;
};

}  // namespace zelkor
