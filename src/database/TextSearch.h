#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>

#include "database/PathList.h"
#include "database/ResultsModel.h"

namespace zelkor {

class DriveService;
class LiveSettings;
class MessageService;
class ProcessControl;
class SearchWindows;

struct SearchServices {
    DriveService& drives;
    MessageService& messages;
    ProcessControl& process;
    const LiveSettings& settings;
};

// The directory database: the directory list, its data file, the search and the rebuild.
class TextSearch {
public:
    TextSearch(SearchServices services, SearchWindows& windows);

    void Clear();
    const QString& cname() const;
    void setCname(const QString& name);
    const QString& datafile() const;
    void setDatafile(const QString& path);
    bool DriveValid(std::string_view dl) const;
    const QByteArray& DriveString() const;
    void Find(const QString& s, int Search_Mode);
    void LoadData();
    void UpdateAll(const QString& drives);
    void UpdateDriveString();
    void WriteData();
    void WriteData_Hierarchical();

    const PathList& DirList() const;
    ResultsModel& results();
};

}  // namespace zelkor
