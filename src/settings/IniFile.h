#pragma once

#include <QString>
#include <optional>
#include <set>

#include "platform/ProfileFile.h"

namespace zelkor {

class MessageService;
class PropertiesForm;

// One section of a settings file kept in step with the controls of a form: a control's
// setting is stored under the control's own name. Everything read comes back upper-cased,
// at most 127 characters of it.
//
// Loading a text or check box that the form lacks, and any write that fails, throws
// SettingsError for the caller to report.
class IniFile {
public:
    explicit IniFile(MessageService& messages) : messages_(messages) {}

    void Add_Exception(const QString& control_name);
    void Clear_Exceptions();
    void Delete_Exception(const QString& control_name);
    // Reads at most bufferSize - 1 characters.
    void LoadIni_String(const QString& control_name, const QString& defaultText,
                        int bufferSize = kReadBufferSize);
    void AppName(const QString& section) { section_ = section; }
    void FileName(const QString& fileName) { fileName_ = fileName; }
    QString GetIniString(const QString& keyname, const QString& defaultText) const;
    bool LoadIni_Boolean(const QString& control_name, const QString& defaultText);
    void PForm(PropertiesForm* form) { form_ = form; }
    // Loads every control of the form but those on the exception list: check boxes as
    // LoadIni_Boolean with "False", text boxes as LoadIni_String with the empty text.
    bool Read_All();
    bool WriteIni_Boolean(const QString& control_name);
    bool WriteIni_String(const QString& control_name);
    void WriteIniString(const QString& keyname, const QString& s);

    // Gathers the writes made while it lives into one atomic replacement of the file, made
    // by commit(): a crash or a failure part-way leaves the previous file whole. Nests; the
    // outermost commit writes.
    class WriteBatch {
    public:
        explicit WriteBatch(IniFile& ini);
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;
        void commit();

    private:
        IniFile& ini_;
        bool outermost_;
    };

    // Reads made while it lives come from one reading of the file, read again after each
    // write through this store: loading every setting then reads it once, not once a key.
    class ReadBatch {
    public:
        explicit ReadBatch(IniFile& ini);
        ~ReadBatch();
        ReadBatch(const ReadBatch&) = delete;
        ReadBatch& operator=(const ReadBatch&) = delete;

    private:
        IniFile& ini_;
        bool outermost_;
    };

private:
    static constexpr int kReadBufferSize = 128;

    bool IsBound() const { return form_ != nullptr; }
    PropertiesForm& boundForm() const;
    // The stored text as it stands, at most 127 characters unless told.
    QString storedText(const QString& keyname, const QString& defaultText,
                       int bufferSize = kReadBufferSize) const;

    MessageService& messages_;
    QString section_;
    QString fileName_;
    PropertiesForm* form_ = nullptr;
    std::set<QString> exceptions_;
    std::optional<ProfileFile> batch_;
    std::optional<ProfileFile> reading_;  // while a ReadBatch lives
};

}  // namespace zelkor
