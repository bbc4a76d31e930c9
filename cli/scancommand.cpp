// quorvelctl scan: asks every address of the targets for its settings and
// lists the Converters that answered.
#include "commandlinkclient.h"
#include "commands.h"
#include "convertersummary.h"
#include "exitcode.h"
#include "scantargets.h"
#include "settingsdocument.h"
#include "settingsexchange.h"

#include "link/peercontract.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>
#include <QVariant>

namespace {

// One request every this many milliseconds: a /24 goes out in about a second,
// gently enough for a plant network.
constexpr int PaceMs = 4;

void printTable(Console &console, const QList<QJsonObject> &found)
{
    const QString row = QStringLiteral("%1 %2 %3 %4 %5 %6\n");
    console.out << row.arg(QStringLiteral("ADDRESS"), -15)
                       .arg(QStringLiteral("SOFTWARE"), -8)
                       .arg(QStringLiteral("FACTORY-RESET"), -13)
                       .arg(QStringLiteral("MODE"), -11)
                       .arg(QStringLiteral("LAN1"), -15)
                       .arg(QStringLiteral("LAN2"));
    const auto text = [](const QJsonObject &summary, const char *key) {
        const QJsonValue value = summary.value(QLatin1String(key));
        return value.isNull() ? QStringLiteral("N/A") : value.toVariant().toString();
    };
    for (const QJsonObject &s : found)
        console.out << row.arg(text(s, "address"), -15)
                           .arg(text(s, "softwareVersion"), -8)
                           .arg(text(s, "factoryResetVersion"), -13)
                           .arg(text(s, "mode"), -11)
                           .arg(text(s, "lan1Ip"), -15)
                           .arg(text(s, "lan2Ip"));
    console.out << QStringLiteral("%1 Converter(s) answered.\n").arg(found.size());
}

} // namespace

int runScan(const QStringList &arguments, Console &console)
{
    CommandParser command(
        QStringLiteral("scan [options] TARGET..."),
        QStringLiteral("Lists every Converter that answers at the targets.\n"
                       "A TARGET is an address (192.168.1.100) or a range in CIDR form\n"
                       "(192.168.1.0/24, at most /22).\n"
                       "Exit code 0 when at least one Converter answered, 1 when none did."));
    command.parser.addPositionalArgument(QStringLiteral("TARGET"),
                                         QStringLiteral("Address or CIDR range."),
                                         QStringLiteral("TARGET..."));
    if (const auto stop = command.parse(arguments, 1, -1, console))
        return *stop;
    QString error;
    const std::optional<QList<QHostAddress>> addresses =
        scanAddresses(command.positional(), &error);
    if (!addresses)
        return usageError(console, QStringLiteral("scan"), error);

    CommandLinkClient link;
    if (!openLink(link, console))
        return ExitNoAnswer;
    QSet<quint32> asked;
    QMap<quint32, QJsonObject> found;
    const auto collect = [&](const LinkReply &reply) {
        const quint32 from = reply.from.toIPv4Address();
        if (asked.contains(from) && datagramKind(reply.datagram) == Peer::StoredSettings
            && reply.datagram.size() >= Peer::MinStoredSettingsLength && !found.contains(from))
            found.insert(from, converterSummary(QHostAddress(from).toString(),
                                                storedSettingsDocument(reply.datagram)));
        return false;
    };
    for (const QHostAddress &address : *addresses) {
        asked.insert(address.toIPv4Address());
        link.send(address, QByteArray(1, char(Peer::SettingsRequest)));
        link.waitFor(collect, PaceMs);
    }
    link.waitFor(collect, command.timeoutMs());

    if (command.json()) {
        QJsonArray list;
        for (const QJsonObject &summary : found)
            list.append(summary);
        console.out << QJsonDocument(QJsonObject{{QStringLiteral("converters"), list}}).toJson();
    } else {
        printTable(console, found.values());
    }
    return found.isEmpty() ? ExitNoAnswer : ExitDone;
}
