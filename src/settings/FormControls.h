#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "settings/LiveSettings.h"

namespace zelkor {

// A failure while settings move between the file and the form; what() is the description
// shown after "LoadIni Error: " or "WriteIni Error: ".
class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const QString& description)
        : std::runtime_error(description.toStdString()) {}
};

// The controls of the settings form, without a window: the Properties dialog shows them, and
// every other room reads them at the moment of use. Each tells its viewer when it changes.
class FormControl {
public:
    explicit FormControl(QString name) : name_(std::move(name)) {}
    virtual ~FormControl() = default;
    FormControl(const FormControl&) = delete;
    FormControl& operator=(const FormControl&) = delete;

    const QString& name() const { return name_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Called after every change of the control, for the window that shows it.
    void setChangeListener(std::function<void()> listener) { changed_ = std::move(listener); }

protected:
    void notify() const;

private:
    QString name_;
    bool enabled_ = true;
    std::function<void()> changed_;
};

// A check box. Setting it to a different state runs its click reaction before the set
// returns, whoever sets it.
class CheckBoxControl : public FormControl {
public:
    CheckBoxControl(QString name, CheckState initial)
        : FormControl(std::move(name)), state_(initial) {}
    CheckState state() const { return state_; }
    void setState(CheckState state);
    void setReaction(std::function<void()> reaction) { reaction_ = std::move(reaction); }

private:
    CheckState state_;
    std::function<void()> reaction_;
};

class TextBoxControl : public FormControl {
public:
    using FormControl::FormControl;
    const QString& text() const { return text_; }
    void setText(const QString& text);

private:
    QString text_;
};

// A list of drive entries ("c: [/]"); a sorted list keeps its entries in order ignoring case.
class DriveListControl : public FormControl {
public:
    DriveListControl(QString name, bool sorted) : FormControl(std::move(name)), sorted_(sorted) {}
    const QStringList& entries() const { return entries_; }
    int count() const { return int(entries_.size()); }
    void addItem(const QString& entry);
    void removeItem(int index);
    void clear();
    void setEntries(const QStringList& entries);

private:
    bool sorted_;
    QStringList entries_;
};

// A bounded 16-bit integer store (a hidden scroll bar): a value outside [minimum, maximum] is
// refused with a SettingsError and the previous value stays.
class PositionStore : public FormControl {
public:
    using FormControl::FormControl;
    std::int16_t value() const { return value_; }
    std::int16_t minimum() const { return min_; }
    std::int16_t maximum() const { return max_; }
    void setValue(int value);
    // Moving a bound past the value pulls the value along, as a scroll bar does.
    void setMinimum(std::int16_t minimum);
    void setMaximum(std::int16_t maximum);

private:
    std::int16_t value_ = 0;
    std::int16_t min_ = 0;
    std::int16_t max_ = 32767;
};

}  // namespace zelkor
