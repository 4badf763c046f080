#pragma once

#include <QString>
#include <functional>

namespace zelkor {

class IniFile;
class MessageService;
class ProcessControl;
class PropertiesForm;
class SettingsWindows;

// The settings file in the program's folder and its section.
inline const QString kSettingsFileName = QStringLiteral("Zelkor!.ini");
inline const QString kSettingsSection = QStringLiteral("Config");
// The longest skip list the settings file gives back whole; the dialog takes no longer one.
inline constexpr int kSkipListLength = 4095;

struct IniSettings {
    IniFile& ini;
    PropertiesForm& form;
    SettingsWindows& windows;
    MessageService& messages;
    ProcessControl& process;
    QString defaultDataFile;  // when the settings name none
};

// Copies the settings file into the form's controls, places the search bar and sizes the
// results window. A failure shows "LoadIni Error: " with its description and ends the
// program.
void LoadIni(const IniSettings& settings);

// Copies the form's controls into the settings file in one atomic replacement. A failure shows
// "WriteIni Error: " with its description and ends the program; the file stays as it was.
// Returns whether the file was written.
bool WriteIni(const IniSettings& settings);

// WriteIni with further writes of the caller's ahead of it, in the same replacement.
bool WriteIni(const IniSettings& settings, const std::function<void()>& writesBefore);

// The first part of LoadIni: the texts, the check boxes and the drive lists, without the
// windows. Throws SettingsError.
void loadFormSettings(IniFile& ini, PropertiesForm& form, const QString& defaultDataFile);

// Parses a stored position as a 16-bit integer, a fraction rounded half to even. Throws
// SettingsError naming the key.
std::int16_t parsePosition(const QString& key, const QString& text);

}  // namespace zelkor
