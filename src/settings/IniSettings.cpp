/*
 * Carries the settings from the file to the form and windows in LoadIni, and from the form back to
 * the file in WriteIni. A load runs under one ReadBatch: texts, check boxes and drive lists first,
 * then the bar's position and the results window's size. A write gathers its values in one
 * WriteBatch and commits last. Both turn an exception into a message and the end of the process,
 * so the helpers simply throw. The form's DrivesList has to be filled before a load, because the
 * stored drives are matched against it.
 */
#include "settings/IniSettings.h"

#include <QLocale>
#include <cmath>

#include "platform/Messages.h"
#include "platform/ProcessControl.h"
#include "settings/DriveSelection.h"
#include "settings/IniFile.h"
#include "settings/PropertiesForm.h"
#include "settings/SettingsWindows.h"

namespace zelkor {

namespace {

// The check boxes in the order they load: OptionString after every box whose letter the bar's
// title can show, so that its reaction builds the title from all of them.
const struct {
    const char* key;
    // Stands in for an absent key. On a form in its initial states, SystemTray then goes from
    // Cleared to Checked and its reaction adds the tray icon, while UseExplorer is Checked already
    // and runs none.
    const char* defaultText;
} kCheckBoxLoads[] = {
    {"HideonOpen", "False"},      {"StrictMatch", "False"},      {"AbsoluteMatch", "False"},
    {"FileManager", "False"},     {"ClearAfterLaunch", "False"}, {"AlwaysOnTop", "False"},
    {"TitleBar", "False"},        {"SystemTray", "True"},        {"OpenAsRoot", "False"},
    {"UseExplorer", "True"},      {"OptionString", "False"},     {"KeepFresh", "True"},
    {"SearchAsYouType", "False"},
};

// Writing only reads the boxes and runs no reaction, so this order is free of the constraint on
// loading.
const char* const kCheckBoxWrites[] = {
    "StrictMatch",   "FileManager", "AlwaysOnTop",      "TitleBar",   "SystemTray",
    "OpenAsRoot",    "UseExplorer", "ClearAfterLaunch", "HideOnOpen", "OptionString",
    "AbsoluteMatch", "KeepFresh",   "SearchAsYouType",
};

QString key(const char* name) {
    return QString::fromLatin1(name);
}

// A number as the settings file holds it: C notation, or the user's own decimal separator.
std::optional<double> parseNumber(const QString& text) {
    bool ok = false;
    // C notation is tried first, so 412.5 reads the same in every locale; 412,5 fails there and is
    // then read by a system locale with a decimal comma.
    const QString trimmed = text.trimmed();
    double value = trimmed.toDouble(&ok);
    if (!ok)
        value = QLocale::system().toDouble(trimmed, &ok);
    // Qt also parses inf and nan, and nan would slip through the callers' range checks, whose
    // comparisons are false for it.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The results window's size in pixels from its stored text.
double parseSize(const QString& keyName, const QString& text) {
    const std::optional<double> value = parseNumber(text);
    if (!value)
        throw SettingsError(
            QStringLiteral("%1 holds \"%2\", which is not a number").arg(keyName, text));
    if (*value < 0 || *value > 32767)
        throw SettingsError(QStringLiteral("%1 %2 is out of range").arg(keyName, text));
    return *value;
}

QString pixelsText(double pixels) {
    // The group separator has to go because parseNumber tries C notation first: where a dot groups
    // digits, 1234 would be written 1.234 and read back as little more than one pixel.
    return QLocale::system().toString(pixels, 'g', 7).remove(QLocale::system().groupSeparator());
}

void loadPlacement(const IniSettings& s) {
    IniFile& ini = s.ini;
    PropertiesForm& form = s.form;
    SettingsWindows& windows = s.windows;

    // The bounds are set before the values because setValue refuses a position outside them with a
    // SettingsError, which would end the load.
    form.PosLeft.setMaximum(static_cast<std::int16_t>(std::nearbyint(windows.ScreenWidthPx())));
    form.PosHeight.setMaximum(windows.ScreenHeightPx());
    form.PosLeft.setMinimum(0);
    form.PosHeight.setMinimum(0);

    const QString posX = ini.GetIniString(key("PosX"), QString());
    if (!posX.isEmpty())
        form.PosLeft.setValue(windows.ClampLeftOfBar(parsePosition(key("PosX"), posX)));
    else
        form.PosLeft.setValue(int(std::nearbyint(windows.ScreenWidthPx() - windows.barWidthPx())));
    const QString posY = ini.GetIniString(key("PosY"), QString());
    if (!posY.isEmpty())
        form.PosHeight.setValue(windows.ClampTopOfBar(parsePosition(key("PosY"), posY)));
    else
        form.PosHeight.setValue(windows.ScreenHeightPx());
    windows.moveBar(form.PosLeft.value(), form.PosHeight.value());

    windows.setResultsWidthPx(
        parseSize(key("FindBoxWidth"),
                  ini.GetIniString(key("FindBoxWidth"), pixelsText(windows.resultsWidthPx()))));
    windows.setResultsHeightPx(
        parseSize(key("FindBoxHeight"),
                  ini.GetIniString(key("FindBoxHeight"), pixelsText(windows.resultsHeightPx()))));
}

void fail(const IniSettings& s, const QString& tag, const std::exception& e) {
    // The message comes first, since ending the process may leave no chance to show it.
    s.messages.show(tag + QString::fromStdString(e.what()));
    s.process.endProcess(1);
}

}  // namespace

std::int16_t parsePosition(const QString& keyName, const QString& text) {
    const std::optional<double> value = parseNumber(text);
    if (!value)
        throw SettingsError(
            QStringLiteral("%1 holds \"%2\", which is not a number").arg(keyName, text));
    // The range is checked after rounding and before the cast: 2.5 gives 2 and 3.5 gives 4,
    // 32767.4 still fits as 32767, but 32767.5 rounds to 32768 and throws.
    const double rounded = std::nearbyint(*value);
    if (rounded < INT16_MIN || rounded > INT16_MAX)
        throw SettingsError(
            QStringLiteral("%1 %2 does not fit a 16-bit integer").arg(keyName, text));
    return static_cast<std::int16_t>(rounded);
}

void loadFormSettings(IniFile& ini, PropertiesForm& form, const QString& defaultDataFile) {
    ini.LoadIni_String(key("DataFile"), defaultDataFile);
    ini.LoadIni_String(key("CustomFileManagerPath"), QString());
    // LoadIni_String reads one character less than the buffer size, so 4096 lets a list of 4095
    // characters through whole.
    ini.LoadIni_String(key("SkipDirectories"), QString(), kSkipListLength + 1);
    ini.LoadIni_String(key("WatchLimit"), QString());
    for (const auto& box : kCheckBoxLoads) ini.LoadIni_Boolean(key(box.key), key(box.defaultText));

    const DriveSelection drives = selectDrives(ini.GetIniString(key("Drives"), QStringLiteral(" ")),
                                               form.DrivesList.entries());
    form.DrivesListSel.setEntries(drives.selected);
    form.DriveListFree.setEntries(drives.available);
}

void LoadIni(const IniSettings& s) {
    try {
        const IniFile::ReadBatch reading(s.ini);
        loadFormSettings(s.ini, s.form, s.defaultDataFile);
        loadPlacement(s);
    } catch (const std::exception& e) {
        fail(s, QStringLiteral("LoadIni Error: "), e);
    }
}

bool WriteIni(const IniSettings& s) {
    return WriteIni(s, {});
}

bool WriteIni(const IniSettings& s, const std::function<void()>& writesBefore) {
    try {
        IniFile& ini = s.ini;
        IniFile::WriteBatch batch(ini);
        // Runs inside the open batch, so the caller's writes through the same IniFile join it and
        // are saved or dropped with the rest.
        if (writesBefore)
            writesBefore();
        ini.WriteIni_String(key("datafile"));
        ini.WriteIni_String(key("CustomFileManagerPath"));
        ini.WriteIni_String(key("SkipDirectories"));
        for (const char* box : kCheckBoxWrites) ini.WriteIni_Boolean(key(box));
        QStringList letters;
        // Only the drive letter is stored: the entries "c: [/]" and "d: [/mnt]" become "c,d".
        for (const QString& entry : s.form.DrivesListSel.entries()) letters << entry.left(1);
        ini.WriteIniString(key("Drives"), letters.join(u','));
        ini.WriteIniString(key("PosX"), QString::number(s.form.PosLeft.value()));
        ini.WriteIniString(key("PosY"), QString::number(s.form.PosHeight.value()));
        batch.commit();
        return true;
    } catch (const std::exception& e) {
        // The batch is already destroyed when this handler runs, so the pending writes are gone
        // before the message appears.
        fail(s, QStringLiteral("WriteIni Error: "), e);
        return false;
    }
}

}  // namespace zelkor
