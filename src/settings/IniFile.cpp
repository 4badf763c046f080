/*
 * Moves settings between one section of a settings file and a bound form, finding each control by
 * the name that is also its key. Loads take their text through storedText, which uses the reading
 * a live ReadBatch holds or else opens the file for that one call. Writes end in WriteIniString,
 * which joins the WriteBatch already open or makes its own, so a lone write is saved at once.
 * FileName, AppName and PForm come before loads and writes.
 */
#include "settings/IniFile.h"

#include "platform/Messages.h"
#include "settings/PropertiesForm.h"

namespace zelkor {

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

}  // namespace

void IniFile::Add_Exception(const QString& control_name) {
    if (!exceptions_.insert(control_name).second)
        messages_.show(QStringLiteral("IniFile Object Error: Error Adding to exception List"));
}

void IniFile::Clear_Exceptions() {
    exceptions_.clear();
}

void IniFile::Delete_Exception(const QString& control_name) {
    if (exceptions_.erase(control_name) == 0)
        messages_.show(QStringLiteral("IniFile Object Error: Error Deleting exception List entry"));
}

QString IniFile::storedText(const QString& keyname, const QString& defaultText,
                            int bufferSize) const {
    if (reading_)
        return reading_->read(section_, keyname, defaultText, bufferSize);
    return ProfileFile(fileName_).read(section_, keyname, defaultText, bufferSize);
}

QString IniFile::GetIniString(const QString& keyname, const QString& defaultText) const {
    return storedText(keyname, defaultText).toUpper();
}

// Text settings name files and programs, and on Linux a path in capitals names another one:
// the text goes into its box as it was stored.
void IniFile::LoadIni_String(const QString& control_name, const QString& defaultText,
                             int bufferSize) {
    TextBoxControl* box = boundForm().findTextBox(control_name);
    if (!box)
        throw SettingsError(QStringLiteral("the form has no text box %1").arg(control_name));
    box->setText(storedText(control_name, defaultText, bufferSize));
}

bool IniFile::LoadIni_Boolean(const QString& control_name, const QString& defaultText) {
    if (!IsBound()) {
        messages_.show(QStringLiteral("IniFile Object not setup correctly"));
        return false;
    }
    CheckBoxControl* box = form_->findCheckBox(control_name);
    if (!box)
        throw SettingsError(QStringLiteral("the form has no check box %1").arg(control_name));
    // Letter case in the file is free, since the text is compared in capitals; a text other than
    // true, such as 1 or yes, clears the box.
    const bool on = GetIniString(control_name, defaultText) == QStringLiteral("TRUE");
    box->setState(on ? CheckState::Checked : CheckState::Cleared);
    return false;
}

bool IniFile::Read_All() {
    for (FormControl* control : boundForm().controls()) {
        // The set respects letter case, unlike the form's lookups, so an exception has to be
        // spelled exactly as the control's own name.
        if (exceptions_.count(control->name()))
            continue;
        if (dynamic_cast<CheckBoxControl*>(control))
            LoadIni_Boolean(control->name(), kFalse);
        else if (dynamic_cast<TextBoxControl*>(control))
            LoadIni_String(control->name(), QString());
    }
    return false;
}

bool IniFile::WriteIni_Boolean(const QString& control_name) {
    const CheckBoxControl* box = boundForm().findCheckBox(control_name);
    if (!box)
        throw SettingsError(QStringLiteral("the form has no check box %1").arg(control_name));
    // Cleared alone is stored as False; Grayed goes out as True and so loads back as Checked.
    WriteIniString(control_name, box->state() != CheckState::Cleared ? kTrue : kFalse);
    return false;
}

bool IniFile::WriteIni_String(const QString& control_name) {
    const TextBoxControl* box = boundForm().findTextBox(control_name);
    if (!box)
        throw SettingsError(QStringLiteral("the form has no text box %1").arg(control_name));
    WriteIniString(control_name, box->text());
    return false;
}

void IniFile::WriteIniString(const QString& keyname, const QString& s) {
    // Within an outer batch this commit saves nothing and the value waits in batch_. Alone, a
    // refused value throws before the commit, so nothing is saved.
    WriteBatch batch(*this);
    if (!batch_->setValue(section_, keyname, s))
        throw SettingsError(
            QStringLiteral("the value of %1 holds a line end and cannot be stored").arg(keyname));
    batch.commit();
}

PropertiesForm& IniFile::boundForm() const {
    if (!IsBound())
        throw SettingsError(QStringLiteral("no form is bound to the settings"));
    return *form_;
}

IniFile::WriteBatch::WriteBatch(IniFile& ini) : ini_(ini), outermost_(!ini.batch_) {
    if (outermost_)
        ini_.batch_.emplace(ini_.fileName_);
}

// An outermost batch that was not committed drops its gathered writes here, so an exception
// between two writes leaves the file untouched.
IniFile::WriteBatch::~WriteBatch() {
    if (outermost_)
        ini_.batch_.reset();
}

void IniFile::WriteBatch::commit() {
    if (!outermost_)
        return;
    // batch_ is emptied before the save, so even a failed save leaves it free for a new batch;
    // clearing outermost_ keeps the destructor from resetting one opened later.
    ProfileFile file = std::move(*ini_.batch_);
    ini_.batch_.reset();
    outermost_ = false;
    const bool saved = file.save();
    // Renewed ahead of the failure check, so that a live ReadBatch follows the file after either
    // result.
    if (ini_.reading_)
        ini_.reading_.emplace(ini_.fileName_);
    if (!saved)
        throw SettingsError(file.errorString());
}

IniFile::ReadBatch::ReadBatch(IniFile& ini) : ini_(ini), outermost_(!ini.reading_) {
    if (outermost_)
        ini_.reading_.emplace(ini_.fileName_);
}

IniFile::ReadBatch::~ReadBatch() {
    if (outermost_)
        ini_.reading_.reset();
}

}  // namespace zelkor
