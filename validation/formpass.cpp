#include "formpass.h"

#include "link/addresstext.h"
#include "validation/addressrules.h"
#include "validation/stationnamerules.h"

#include <QRegularExpression>

#include <initializer_list>

namespace {
constexpr int HighestSlaveId = 255;
constexpr int HighestProfibusAddress = 125;

// Collects the faults of one pass in the order they are found.
class FaultList
{
public:
    // A field's own rule.
    void check(bool holds, const QString &field, const QString &rule)
    {
        if (!holds)
            faults.append({field, rule});
    }
    // A rule between fields marks every field it concerns.
    void checkAll(bool holds, std::initializer_list<QString> fields, const QString &rule)
    {
        for (const QString &field : fields)
            check(holds, field, rule);
    }
    QList<FieldFault> result() const { return faults; }

private:
    QList<FieldFault> faults;
};

// The rules read an empty part as 0, so an unfinished four-part entry such as
// 192.168.1. would pass as 192.168.1.0: the text must also be finished.
bool isHost(const QString &text)
{
    return AddressRules::isHostAddress(text) && isOneToFourOctets(text);
}

bool isNetmask(const QString &text)
{
    return AddressRules::isContiguousNetmask(text) && isOneToFourOctets(text);
}

bool isGateway(const QString &address, const QString &netmask, const QString &gateway)
{
    return AddressRules::isGatewayInSubnet(address, netmask, gateway) && isOneToFourOctets(gateway);
}

// What the slave-ID field accepts as finished: a decimal integer, optionally
// signed "+", from 1 to 255. Nothing when it is none.
std::optional<int> slaveIdValue(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\+?[0-9]+\\z"));
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!digits.match(text).hasMatch() || !ok || value < 1 || value > HighestSlaveId)
        return std::nullopt;
    return value;
}

const QString HostRule = QStringLiteral(
    "must be a host address: four numbers from 0 to 255, the first neither 0, 127 nor 224 or "
    "above");
const QString NetmaskRule =
    QStringLiteral("must be a netmask whose set bits all lie above its clear bits, such as "
                   "255.255.255.0");
} // namespace

FormPassInput formPassInput(const FormSettings &s)
{
    FormPassInput input;
    input.refIp1 = s.refIp1;
    input.lan1Ip = s.lan1Ip;
    input.lan1Netmask = s.lan1Netmask;
    input.lan1Gateway = s.lan1Gateway;
    input.refIp2 = s.refIp2;
    input.lan2Ip = s.lan2Ip;
    input.lan2Netmask = s.lan2Netmask;
    input.lan2Gateway = s.lan2Gateway;
    input.slaveId = s.slaveId;
    input.stationName = s.stationName;
    input.oneSensor = !s.twoSensors;
    input.twoSensors = s.twoSensors;
    input.sensorB1 = s.sensorB1;
    input.sensorB2 = s.sensorB2;
    input.profibus = s.mode == FieldBusMode::Profibus;
    return input;
}

QList<FieldFault> formPassFaults(const FormPassInput &in)
{
    using namespace FormField;
    FaultList faults;

    faults.check(isHost(in.refIp1), RefIp1, HostRule);
    faults.check(isHost(in.lan1Ip), Lan1Ip, HostRule);
    faults.check(isNetmask(in.lan1Netmask), Lan1Netmask, NetmaskRule);
    faults.check(isGateway(in.lan1Ip, in.lan1Netmask, in.lan1Gateway), Lan1Gateway,
                 QStringLiteral("must be 0.0.0.0 (no gateway) or a host address inside the LAN1 "
                                "subnet of a valid LAN1 address and netmask"));
    // With one sensor the second address is unused; it only has to be a
    // finished entry.
    if (in.oneSensor)
        faults.check(isOneToFourOctets(in.refIp2), RefIp2,
                     QStringLiteral("must be one to four numbers from 0 to 255 separated by dots"));
    else
        faults.check(isHost(in.refIp2), RefIp2, HostRule);
    faults.check(isHost(in.lan2Ip), Lan2Ip, HostRule);
    faults.check(isNetmask(in.lan2Netmask), Lan2Netmask, NetmaskRule);
    faults.check(isGateway(in.lan2Ip, in.lan2Netmask, in.lan2Gateway), Lan2Gateway,
                 QStringLiteral("must be 0.0.0.0 (no gateway) or a host address inside the LAN2 "
                                "subnet of a valid LAN2 address and netmask"));

    // Checked in every mode, whether the field is used or not.
    const std::optional<int> slaveId = slaveIdValue(in.slaveId);
    if (!slaveId)
        faults.check(false, SlaveId, QStringLiteral("must be a number from 1 to 255"));
    else
        faults.check(!(in.profibus && *slaveId > HighestProfibusAddress), SlaveId,
                     QStringLiteral("must be a number from 1 to 125 in PROFIBUS mode"));
    // Judged as finished: a trailing "." or "-" no longer counts as typing.
    faults.check(isAcceptableStationName(in.stationName, false), StationName,
                 QStringLiteral("must be empty or a PROFINET station name: at most 240 "
                                "characters, dot-separated labels of a-z, 0-9 and inner hyphens, "
                                "not an address and not port-NNN"));

    // Two refractometers may share an address only when exactly one of them
    // is a sensor B. Compared as values: leading zeros do not make another
    // address.
    const bool exactlyOneSensorB = in.sensorB1 != in.sensorB2;
    faults.checkAll(!(in.twoSensors && !exactlyOneSensorB
                      && AddressRules::sameAddress(in.refIp1, in.refIp2)),
                    {RefIp1, RefIp2},
                    QStringLiteral("two refractometers may share an address only when exactly "
                                   "one of them is a sensor B"));

    // LAN1 and LAN2 must be different networks; judged on the first three
    // octets whatever the netmasks say.
    faults.checkAll(!AddressRules::sameFirstThreeOctets(in.lan1Ip, in.lan2Ip), {Lan1Ip, Lan2Ip},
                    QStringLiteral("LAN1 and LAN2 must be different networks: their first three "
                                   "numbers may not all be equal"));

    // The refractometers must be reachable in the LAN2 subnet.
    faults.checkAll(AddressRules::isGatewayInSubnet(in.lan2Ip, in.lan2Netmask, in.refIp1),
                    {Lan2Ip, Lan2Netmask, RefIp1},
                    QStringLiteral("refractometer 1 must be a host address inside the LAN2 "
                                   "subnet of a valid LAN2 address and netmask"));
    if (in.twoSensors)
        faults.checkAll(AddressRules::isGatewayInSubnet(in.lan2Ip, in.lan2Netmask, in.refIp2),
                        {Lan2Ip, Lan2Netmask, RefIp2},
                        QStringLiteral("refractometer 2 must be a host address inside the LAN2 "
                                       "subnet of a valid LAN2 address and netmask"));
    return faults.result();
}

QStringList brokenRules(const QList<FieldFault> &faults, const QString &field)
{
    QStringList rules;
    for (const FieldFault &fault : faults) {
        if (fault.field == field)
            rules.append(fault.rule);
    }
    return rules;
}
