/*
 * Keeps the state of form controls and runs the change callback once the new state is in place, so
 * the callback can read it. Setters that compare first stay silent on an equal value; setEntries
 * and the position setters notify even then.
 */
#include "settings/FormControls.h"

#include <algorithm>

namespace zelkor {

void FormControl::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    notify();
}

void FormControl::notify() const {
    if (changed_)
        changed_();
}

void CheckBoxControl::setState(CheckState state) {
    if (state_ == state)
        return;
    state_ = state;
    // The change callback runs before the reaction; an unchanged state triggers neither.
    notify();
    if (reaction_)
        reaction_();
}

void TextBoxControl::setText(const QString& text) {
    if (text_ == text)
        return;
    text_ = text;
    notify();
}

namespace {

bool before(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

}  // namespace

void DriveListControl::addItem(const QString& entry) {
    // The search needs entries_ already in this order; an entry equal but for case goes behind its
    // equals.
    const auto at = sorted_ ? std::upper_bound(entries_.begin(), entries_.end(), entry, before)
                            : entries_.end();
    entries_.insert(at, entry);
    notify();
}

void DriveListControl::removeItem(int index) {
    if (index < 0 || index >= count())
        return;
    entries_.removeAt(index);
    notify();
}

void DriveListControl::clear() {
    if (entries_.isEmpty())
        return;
    entries_.clear();
    notify();
}

void DriveListControl::setEntries(const QStringList& entries) {
    entries_ = entries;
    if (sorted_)
        std::stable_sort(entries_.begin(), entries_.end(), before);
    notify();
}

void PositionStore::setValue(int value) {
    // Thrown before anything changes, so the old value stands and nobody is notified.
    if (value < min_ || value > max_)
        throw SettingsError(QStringLiteral("%1 %2 lies outside its range of %3 to %4")
                                .arg(name())
                                .arg(value)
                                .arg(min_)
                                .arg(max_));
    value_ = static_cast<std::int16_t>(value);
    notify();
}

void PositionStore::setMinimum(std::int16_t minimum) {
    // The new bound wins: with range 0 to 10 and value 5, a minimum of 20 makes all three 20.
    min_ = minimum;
    max_ = std::max(max_, min_);
    value_ = std::max(value_, min_);
    notify();
}

void PositionStore::setMaximum(std::int16_t maximum) {
    // Likewise downwards: a maximum of -5 on that range makes all three -5.
    max_ = maximum;
    min_ = std::min(min_, max_);
    value_ = std::min(value_, max_);
    notify();
}

}  // namespace zelkor
