#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FakeProcessControl.h"
#include "RecordingReactions.h"
#include "ScriptedMessages.h"
#include "settings/IniFile.h"
#include "settings/IniSettings.h"
#include "settings/PropertiesForm.h"
#include "settings/SettingsWindows.h"

namespace zelkor::test {

// The windows as loading the settings sees them: a 1280x760 usable screen less one 20-pixel
// title bar, a bar 178 pixels wide and 21 high, a results window of 304x145.
class FakeSettingsWindows : public SettingsWindows {
public:
    double ScreenWidthPx() const override { return 1280; }
    std::int16_t ScreenHeightPx() const override { return 740; }
    std::int16_t ClampLeftOfBar(std::int16_t left) const override {
        return left > 1280 - 178 ? std::int16_t(1280 - 178) : left;
    }
    std::int16_t ClampTopOfBar(std::int16_t top) const override {
        return top > 740 - 21 ? std::int16_t(740) : top < 0 ? std::int16_t(0) : top;
    }
    double barWidthPx() const override { return 178; }
    void moveBar(int left, int top) override { bar = {left, top}; }
    double resultsWidthPx() const override { return resultsWidth; }
    double resultsHeightPx() const override { return resultsHeight; }
    void setResultsWidthPx(double width) override { resultsWidth = width; }
    void setResultsHeightPx(double height) override { resultsHeight = height; }

    std::pair<int, int> bar{-1, -1};
    double resultsWidth = 304;
    double resultsHeight = 145;
};

// A settings file in a folder of its own, the store pointed at it and a form bound to it.
struct SettingsFixture {
    SettingsFixture() {
        ini.AppName(QStringLiteral("Config"));
        ini.FileName(path());
        form.DrivesList.setEntries({"c: [/]", "d: [/home]", "e: [/media/USB]"});
        ini.PForm(&form);
    }

    QString path() const { return dir.filePath(QStringLiteral("Zelkor!.ini")); }
    void put(const QByteArray& bytes) const {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    QByteArray contents() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    IniSettings settings() {
        return {ini,      form,    windows,
                messages, process, QStringLiteral("/home/Me/.local/share/zelkor/dir.dat")};
    }
    void load() { LoadIni(settings()); }

    QTemporaryDir dir;
    ScriptedMessages messages;
    FakeProcessControl process;
    RecordingReactions reactions;
    PropertiesForm form{reactions};
    IniFile ini{messages};
    FakeSettingsWindows windows;
};

}  // namespace zelkor::test
