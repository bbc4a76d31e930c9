/*
 * Looks for addresses that are well formed but useless in their subnet. Each LAN is examined for
 * its netmask, its own address and its gateway, then the refractometer addresses are held against
 * the LAN2 subnet. Findings are appended to one shared list in that order, and a field can appear
 * more than once. The texts are converted without a check, so they must have passed
 * formPassFaults() first.
 */
#include "unworkableaddresses.h"

#include "link/addresstext.h"
#include "validation/addressrules.h"

#include <QtAlgorithms>

namespace {
constexpr int MostUsableHostPrefix = 30; // a /31 link uses both of its addresses

quint32 value(const QString &text)
{
    return AddressRules::addressValue(AddressRules::splitAddress(text));
}

// The subnet an address is tested against; `network` must already be masked, since text() prints
// it as it stands.
struct Subnet {
    QString lan; // "LAN1" or "LAN2"
    quint32 network;
    quint32 mask;

    int prefix() const { return int(qPopulationCount(mask)); }
    QString text() const
    {
        const AddressBytes bytes{quint8(network >> 24), quint8(network >> 16), quint8(network >> 8),
                                 quint8(network)};
        return QStringLiteral("%1/%2").arg(addressText(bytes)).arg(prefix());
    }
};

// An address whose host bits are all clear or all set names the subnet
// itself, or every host in it, never one device.
void checkHost(QList<FieldFault> &faults, const QString &field, const QString &address,
               const Subnet &subnet)
{
    // A /31 or /32 has no address to spare for network or broadcast; without this return, every
    // /32 address would have host part 0 and be reported as the network address.
    if (subnet.prefix() > MostUsableHostPrefix)
        return;
    const quint32 host = value(address) & ~subnet.mask;
    const QString what = host == 0              ? QStringLiteral("network")
                         : host == ~subnet.mask ? QStringLiteral("broadcast")
                                                : QString();
    if (!what.isEmpty())
        faults.append({field, QStringLiteral("%1 is the %2 address of the %3 subnet %4; no "
                                             "device can use it")
                                  .arg(address, what, subnet.lan, subnet.text())});
}

void checkLan(QList<FieldFault> &faults, const QString &lan, const QString &ipField,
              const QString &ip, const QString &netmaskField, const QString &netmask,
              const QString &gatewayField, const QString &gateway)
{
    const Subnet subnet{lan, value(ip) & value(netmask), value(netmask)};
    if (subnet.prefix() == 32)
        faults.append({netmaskField, QStringLiteral("a /32 netmask leaves no other address in "
                                                    "the %1 subnet")
                                         .arg(lan)});
    if (subnet.prefix() == 0)
        faults.append({netmaskField, QStringLiteral("a /0 netmask makes every address part of "
                                                    "the %1 subnet, so no gateway is ever used")
                                         .arg(lan)});
    checkHost(faults, ipField, ip, subnet);
    if (value(gateway) == 0)
        return;
    if (value(gateway) == value(ip))
        faults.append({gatewayField, QStringLiteral("is the Converter's own %1 address; a "
                                                    "gateway must be another device")
                                         .arg(lan)});
    else
        checkHost(faults, gatewayField, gateway, subnet);
}
} // namespace

QList<FieldFault> unworkableAddresses(const FormPassInput &in)
{
    using namespace FormField;
    QList<FieldFault> faults;
    checkLan(faults, QStringLiteral("LAN1"), Lan1Ip, in.lan1Ip, Lan1Netmask, in.lan1Netmask,
             Lan1Gateway, in.lan1Gateway);
    checkLan(faults, QStringLiteral("LAN2"), Lan2Ip, in.lan2Ip, Lan2Netmask, in.lan2Netmask,
             Lan2Gateway, in.lan2Gateway);
    // Built again here because checkLan keeps its subnet to itself.
    const Subnet lan2{QStringLiteral("LAN2"), value(in.lan2Ip) & value(in.lan2Netmask),
                      value(in.lan2Netmask)};
    checkHost(faults, RefIp1, in.refIp1, lan2);
    // With one sensor the second address is not in use, so it raises no concern.
    if (in.twoSensors)
        checkHost(faults, RefIp2, in.refIp2, lan2);
    return faults;
}
