#include "unshownvalues.h"

namespace {
// Item counts of the form's lists, in the order of the record's codes.
constexpr int ParityCount = 5;
constexpr int DataBitsCount = 4;
constexpr int StopBitsCount = 2;
constexpr int InterfaceCount = 3;

bool namesNoItem(int index, int count) { return index < 0 || index >= count; }

// The byte the Converter sent for a code stored as an item index with an
// offset.
QString code(int index, int offset) { return QString::number(quint8(index + offset)); }
} // namespace

QList<UnshownValue> unshownValues(const FormSettings &s, const QStringList &baudRates)
{
    QList<UnshownValue> values;
    if (!isKnownMode(s.mode))
        values.append({SettingsField::Mode, QString::number(quint8(s.mode))});
    if (!baudRates.contains(s.baudRate))
        values.append({SettingsField::BaudRate, s.baudRate});
    if (namesNoItem(s.parityIndex, ParityCount))
        values.append({SettingsField::Parity, code(s.parityIndex, 0)});
    if (namesNoItem(s.dataBitsIndex, DataBitsCount))
        values.append({SettingsField::DataBits, code(s.dataBitsIndex, DataBitsOfFirstItem)});
    if (namesNoItem(s.stopBitsIndex, StopBitsCount))
        values.append({SettingsField::StopBits, code(s.stopBitsIndex, StopBitsOfFirstItem)});
    if (namesNoItem(s.interfaceIndex, InterfaceCount))
        values.append({SettingsField::SerialInterface, code(s.interfaceIndex, 0)});
    if (s.stationName.size() > LongestShownStationName)
        values.append({SettingsField::StationName, QString::number(s.stationName.size())});
    return values;
}
