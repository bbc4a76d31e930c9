// Values of a settings record that the form has no item or no room for. The
// form would show something else in their place, and writing it back would
// change the Converter behind the engineer's back, so the window names them
// and waits for the engineer's choice.
#pragma once

#include "convertersettings.h"

#include <QList>
#include <QString>
#include <QStringList>

enum class SettingsField {
    Mode,
    BaudRate,
    Parity,
    DataBits,
    StopBits,
    SerialInterface,
    StationName
};

struct UnshownValue {
    SettingsField field;
    // As the Converter sent it: the code, the rate, or the name's length.
    QString reported;

    bool operator==(const UnshownValue &other) const
    {
        return field == other.field && reported == other.reported;
    }
};

// The longest station name the form's field holds.
constexpr int LongestShownStationName = 240;

// In record order. `baudRates` is the list the form holds for the record's
// mode.
QList<UnshownValue> unshownValues(const FormSettings &settings, const QStringList &baudRates);
