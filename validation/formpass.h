// The validation pass over a whole configuration, without widgets: which
// fields break which rule. The window colours what it returns; quorvelctl
// prints it.
#pragma once

#include "link/convertersettings.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the pass reads: the texts of the ten fields it examines and the choices
// that decide which rules apply.
struct FormPassInput {
    QString refIp1;
    QString lan1Ip;
    QString lan1Netmask;
    QString lan1Gateway;
    QString refIp2;
    QString lan2Ip;
    QString lan2Netmask;
    QString lan2Gateway;
    QString slaveId;
    QString stationName;
    // The window checks neither sensor count until a configuration has been
    // shown; the second address then counts as in use, but the rules between
    // the two refractometers do not apply.
    bool oneSensor = true;
    bool twoSensors = false;
    bool sensorB1 = false;
    bool sensorB2 = false;
    bool profibus = false;
};

// The pass's view of a configuration record.
FormPassInput formPassInput(const FormSettings &settings);

// One broken rule: the field's name as the configuration file spells it, and
// the rule in words.
struct FieldFault {
    QString field;
    QString rule;

    bool operator==(const FieldFault &other) const
    {
        return field == other.field && rule == other.rule;
    }
};

// Every broken rule, in the order the pass examines them; empty when the
// configuration may be written. A field can break several rules.
QList<FieldFault> formPassFaults(const FormPassInput &input);

// The rules that one field breaks, in the order the pass found them: what the
// window tells about a red field, in the words quorvelctl prints.
QStringList brokenRules(const QList<FieldFault> &faults, const QString &field);

// The field names used in FieldFault::field.
namespace FormField {
inline const QString RefIp1 = QStringLiteral("refIp1");
inline const QString Lan1Ip = QStringLiteral("lan1Ip");
inline const QString Lan1Netmask = QStringLiteral("lan1Netmask");
inline const QString Lan1Gateway = QStringLiteral("lan1Gateway");
inline const QString RefIp2 = QStringLiteral("refIp2");
inline const QString Lan2Ip = QStringLiteral("lan2Ip");
inline const QString Lan2Netmask = QStringLiteral("lan2Netmask");
inline const QString Lan2Gateway = QStringLiteral("lan2Gateway");
inline const QString SlaveId = QStringLiteral("slaveId");
inline const QString StationName = QStringLiteral("stationName");
} // namespace FormField
