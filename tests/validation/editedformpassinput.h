// A consistent configuration for the validation pass, and the same with a
// few fields and choices changed: how the pass's test tables write their rows.
#pragma once

#include "validation/formpass.h"

#include <QStringList>
#include <QtGlobal>

// One sensor at 192.168.10.20 behind LAN2 192.168.10.1/24, LAN1 10.0.0.5/24,
// no gateways, slave ID 1, no station name.
inline FormPassInput consistentInput()
{
    FormPassInput in;
    in.lan1Ip = "10.0.0.5";
    in.lan1Netmask = "255.255.255.0";
    in.lan1Gateway = "0.0.0.0";
    in.lan2Ip = "192.168.10.1";
    in.lan2Netmask = "255.255.255.0";
    in.lan2Gateway = "0.0.0.0";
    in.refIp1 = "192.168.10.20";
    in.refIp2 = "0.0.0.0";
    in.slaveId = "1";
    return in;
}

inline QString FormPassInput::*textField(const QString &name)
{
    const std::pair<QString, QString FormPassInput::*> fields[] = {
        {"refIp1", &FormPassInput::refIp1},           {"lan1Ip", &FormPassInput::lan1Ip},
        {"lan1Netmask", &FormPassInput::lan1Netmask}, {"lan1Gateway", &FormPassInput::lan1Gateway},
        {"refIp2", &FormPassInput::refIp2},           {"lan2Ip", &FormPassInput::lan2Ip},
        {"lan2Netmask", &FormPassInput::lan2Netmask}, {"lan2Gateway", &FormPassInput::lan2Gateway},
        {"slaveId", &FormPassInput::slaveId},         {"stationName", &FormPassInput::stationName},
    };
    for (const auto &[fieldName, member] : fields) {
        if (fieldName == name)
            return member;
    }
    qFatal("no text field %s", qPrintable(name));
}

inline bool FormPassInput::*choice(const QString &name)
{
    const std::pair<QString, bool FormPassInput::*> choices[] = {
        {"oneSensor", &FormPassInput::oneSensor}, {"twoSensors", &FormPassInput::twoSensors},
        {"sensorB1", &FormPassInput::sensorB1},   {"sensorB2", &FormPassInput::sensorB2},
        {"profibus", &FormPassInput::profibus},
    };
    for (const auto &[choiceName, member] : choices) {
        if (choiceName == name)
            return member;
    }
    qFatal("no choice %s", qPrintable(name));
}

// Edits are "field=text"; choices "name" (set) or "!name" (cleared).
inline FormPassInput edited(const QStringList &edits, const QStringList &choices)
{
    FormPassInput in = consistentInput();
    for (const QString &edit : edits) {
        const qsizetype equals = edit.indexOf(QLatin1Char('='));
        in.*textField(edit.left(equals)) = edit.mid(equals + 1);
    }
    for (const QString &name : choices) {
        const bool set = !name.startsWith(QLatin1Char('!'));
        in.*choice(set ? name : name.mid(1)) = set;
    }
    return in;
}
