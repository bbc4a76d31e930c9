/*
 * Converts a configuration to JSON and back by walking one table of names and member pointers. For
 * each row std::visit picks the Writer or Reader overload that fits the member's type, so a
 * further field of a type already handled needs only a row in the table. Reading works on a copy
 * of the defaults and hands it out only when every member present was accepted.
 */
#include "settingsjson.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <variant>

namespace {

using FieldPointer = std::variant<QString ConverterSettings::*, bool ConverterSettings::*,
                                  int ConverterSettings::*, quint8 ConverterSettings::*>;

// `name` is the key in the JSON text: renaming it makes existing files fall back to the default
// for that field, without an error.
struct Field {
    const char *name;
    FieldPointer member;
};

// One table for both directions, so the two cannot drift apart.
const Field Fields[] = {
    {"lan1Ip", &ConverterSettings::lan1Ip},
    {"lan1Netmask", &ConverterSettings::lan1Netmask},
    {"lan1Gateway", &ConverterSettings::lan1Gateway},
    {"lan2Ip", &ConverterSettings::lan2Ip},
    {"lan2Netmask", &ConverterSettings::lan2Netmask},
    {"lan2Gateway", &ConverterSettings::lan2Gateway},
    {"lowWordFirst", &ConverterSettings::lowWordFirst},
    {"lowByteFirst", &ConverterSettings::lowByteFirst},
    {"twoSensors", &ConverterSettings::twoSensors},
    {"refIp1", &ConverterSettings::refIp1},
    {"refIp2", &ConverterSettings::refIp2},
    {"sensorB1", &ConverterSettings::sensorB1},
    {"sensorB2", &ConverterSettings::sensorB2},
    {"mode", &ConverterSettings::mode},
    {"slaveId", &ConverterSettings::slaveId},
    {"baudRate", &ConverterSettings::baudRate},
    {"parityIndex", &ConverterSettings::parityIndex},
    {"dataBitsIndex", &ConverterSettings::dataBitsIndex},
    {"stopBitsIndex", &ConverterSettings::stopBitsIndex},
    {"interfaceIndex", &ConverterSettings::interfaceIndex},
    {"sshEnabled", &ConverterSettings::sshEnabled},
    {"stationName", &ConverterSettings::stationName},
};

// Needs one overload for each alternative of FieldPointer, as Reader does; std::visit does not
// compile otherwise.
struct Writer {
    const ConverterSettings &settings;
    QJsonValue operator()(QString ConverterSettings::*m) const { return settings.*m; }
    QJsonValue operator()(bool ConverterSettings::*m) const { return settings.*m; }
    QJsonValue operator()(int ConverterSettings::*m) const { return settings.*m; }
    QJsonValue operator()(quint8 ConverterSettings::*m) const { return int(settings.*m); }
};

// Each overload stores first and then reports whether the value had the right type. After false
// the member may hold a converted leftover, so the caller has to discard `settings`.
struct Reader {
    const QJsonValue &value;
    ConverterSettings &settings;
    bool operator()(QString ConverterSettings::*m) const
    {
        settings.*m = value.toString();
        return value.isString();
    }
    bool operator()(bool ConverterSettings::*m) const
    {
        settings.*m = value.toBool();
        return value.isBool();
    }
    bool operator()(int ConverterSettings::*m) const
    {
        settings.*m = value.toInt();
        // toInt() gives 0 for a fraction or a number beyond int, so the comparison refuses both:
        // 1.5 is not equal to 0. A true 0 passes.
        return value.isDouble() && value.toDouble() == value.toInt();
    }
    bool operator()(quint8 ConverterSettings::*m) const
    {
        // The default of -1 marks what is no whole number, and the range check then refuses it.
        // 256 is refused too, although the cast has already stored it as 0.
        const int number = value.toInt(-1);
        settings.*m = quint8(number);
        return value.isDouble() && number >= 0 && number <= 255 && value.toDouble() == number;
    }
};

} // namespace

QByteArray settingsToJson(const ConverterSettings &settings)
{
    QJsonObject object;
    for (const Field &field : Fields)
        object.insert(QLatin1String(field.name), std::visit(Writer{settings}, field.member));
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::optional<ConverterSettings> settingsFromJson(const QByteArray &json,
                                                  const ConverterSettings &defaults,
                                                  QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Text that parses but holds an array comes here without a parse error, hence the two
    // messages.
    if (!document.isObject()) {
        *error = parseError.error != QJsonParseError::NoError
                     ? parseError.errorString()
                     : QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    ConverterSettings settings = defaults;
    for (const Field &field : Fields) {
        const QJsonValue value = object.value(QLatin1String(field.name));
        // Only an absent member is skipped. An explicit null is a value of the wrong type and is
        // refused. Members that the table does not name are never looked at, so they cause no
        // error.
        if (value.isUndefined())
            continue;
        if (!std::visit(Reader{value, settings}, field.member)) {
            *error = QStringLiteral("\"%1\" has the wrong type").arg(QLatin1String(field.name));
            return std::nullopt;
        }
    }
    return settings;
}
