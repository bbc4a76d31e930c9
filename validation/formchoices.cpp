/*
 * Holds the baud rates offered per mode and turns record values outside the form's choices into
 * faults with a readable rule. A record is converted to form settings, unshownValues compares
 * those with the rate list of the record's own mode, and unlistedFault words each hit. Code names
 * come from the RecordField table, while baud rates, data bits and stop bits are spelled out here.
 */
#include "formchoices.h"

#include "link/convertersettings.h"
#include "link/unshownvalues.h"

#include <algorithm>

namespace FormChoices {
const QStringList &modbusBaudRates()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList rates{"50",    "75",     "110",    "134",    "150",   "300",   "600",
                                   "1200",  "1800",   "2400",   "4800",   "9600",  "19200", "38400",
                                   "57600", "115200", "230400", "460800", "921600"};
    return rates;
}

const QStringList &profibusBaudRates()
{
    static const QStringList rates{"9600", "19200", "45450", "93750", "187500"};
    return rates;
}

const QStringList &baudRates(FieldBusMode mode)
{
    return mode == FieldBusMode::Profibus ? profibusBaudRates() : modbusBaudRates();
}
} // namespace FormChoices

namespace {
// The names a named field's codes have in the configuration file.
QString quotedNames(const char *fieldName)
{
    // Compares the characters, not the pointers, so any spelling-equal name finds its table entry.
    const auto field =
        std::find_if(RecordField::begin(), RecordField::end(),
                     [fieldName](const auto &f) { return qstrcmp(f.name, fieldName) == 0; });
    QStringList names;
    // The end test comes first because a name absent from the table must not be dereferenced; it
    // yields an empty text.
    for (int i = 0; field != RecordField::end() && i < field->nameCount; ++i)
        names << QStringLiteral("\"%1\"").arg(QLatin1String(field->names[i].name));
    return names.join(QStringLiteral(", "));
}

QString oneOf(const QString &choices) { return QStringLiteral("must be one of %1").arg(choices); }

QString baudRateRule(FieldBusMode mode)
{
    const QString rates = FormChoices::baudRates(mode).join(QStringLiteral(", "));
    return mode == FieldBusMode::Profibus ? oneOf(rates) + QStringLiteral(" in PROFIBUS mode")
                                          : oneOf(rates) + QStringLiteral(" outside PROFIBUS mode");
}

FieldFault unlistedFault(SettingsField field, FieldBusMode mode)
{
    switch (field) {
    case SettingsField::Mode:
        return {QStringLiteral("mode"), oneOf(quotedNames("mode"))};
    case SettingsField::BaudRate:
        return {QStringLiteral("baudRate"), baudRateRule(mode)};
    case SettingsField::Parity:
        return {QStringLiteral("parity"), oneOf(quotedNames("parity"))};
    case SettingsField::DataBits:
        return {QStringLiteral("dataBits"), oneOf(QStringLiteral("5, 6, 7, 8"))};
    case SettingsField::StopBits:
        return {QStringLiteral("stopBits"), oneOf(QStringLiteral("1, 2"))};
    case SettingsField::SerialInterface:
        return {QStringLiteral("serialInterface"), oneOf(quotedNames("serialInterface"))};
    case SettingsField::StationName:
        break;
    }
    // Reached for the station name, which has no list of choices; the caller filters that field
    // out so that no empty fault is reported.
    return {};
}
} // namespace

QList<FieldFault> unlistedValueFaults(const SettingsRecord &record)
{
    // The cast accepts any code; one that is not PROFIBUS selects the Modbus rates. A rate of
    // 45450 is therefore listed in PROFIBUS mode and unlisted in every other.
    const FieldBusMode mode = FieldBusMode(record.mode);
    QList<FieldFault> faults;
    for (const UnshownValue &value :
         unshownValues(toFormSettings(record), FormChoices::baudRates(mode))) {
        if (value.field != SettingsField::StationName)
            faults.append(unlistedFault(value.field, mode));
    }
    return faults;
}
