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

#include <functional>
#include <iterator>

namespace {

// One request every this many milliseconds: a /24 goes out in about a second,
// gently enough for a plant network.
constexpr int PaceMs = 4;

// One table column. The key is looked up in the object made by converterSummary(), so it has to be
// spelled as there; a key the summary lacks prints an empty cell, not N/A.
struct Column {
    const char *heading;
    const char *key;
    int width; // the last column's is 0: nothing follows to align
};

// clang-format off
const Column ShortColumns[] = {
    {"ADDRESS", "address", 15}, {"SOFTWARE", "softwareVersion", 8},
    {"FACTORY-RESET", "factoryResetVersion", 13}, {"MODE", "mode", 11},
    {"LAN1", "lan1Ip", 15}, {"LAN2", "lan2Ip", 0},
};
// LAN2 needs a width here, unlike in the short table, because more columns follow it.
const Column LongColumns[] = {
    {"ADDRESS", "address", 15}, {"SOFTWARE", "softwareVersion", 8},
    {"FACTORY-RESET", "factoryResetVersion", 13}, {"MODE", "mode", 11},
    {"LAN1", "lan1Ip", 15}, {"LAN2", "lan2Ip", 15}, {"SLAVE-ID", "slaveId", 8},
    {"WORD-ORDER", "wordOrder", 15}, {"BYTE-ORDER", "byteOrder", 15},
    {"STATION-NAME", "stationName", 0},
};
// clang-format on

QString tableRow(const QList<Column> &columns, const std::function<QString(const Column &)> &text)
{
    // leftJustified() pads but does not cut: a value longer than its column is printed whole and
    // shifts the rest of that row to the right.
    QStringList cells;
    for (const Column &column : columns)
        cells << text(column).leftJustified(column.width);
    return cells.join(QLatin1Char(' ')) + QLatin1Char('\n');
}

void printTable(Console &console, const QList<QJsonObject> &found, Listing listing)
{
    const QList<Column> columns =
        listing == Listing::Long ? QList<Column>(std::begin(LongColumns), std::end(LongColumns))
                                 : QList<Column>(std::begin(ShortColumns), std::end(ShortColumns));
    console.out << tableRow(columns,
                            [](const Column &column) { return QLatin1String(column.heading); });
    for (const QJsonObject &summary : found)
        console.out << tableRow(columns, [&summary](const Column &column) {
            const QJsonValue value = summary.value(QLatin1String(column.key));
            // Null stands for a value the Converter does not report. The detour through QVariant
            // also turns numbers into text, such as a mode that has no name.
            return value.isNull() ? QStringLiteral("N/A") : value.toVariant().toString();
        });
    console.out << QStringLiteral("%1 Converter(s) answered.\n").arg(found.size());
}

} // namespace

int runScan(const QStringList &arguments, Console &console)
{
    CommandParser command(
        QStringLiteral("scan [options] TARGET..."),
        QStringLiteral("Lists every Converter that answers at the targets; --long adds the slave\n"
                       "ID, the word and byte order and the PROFINET station name.\n"
                       "A TARGET is an address (192.168.1.100) or a range in CIDR form\n"
                       "(192.168.1.0/24, at most /22).\n"
                       "Exit code 0 when at least one Converter answered, 1 when none did."));
    command.parser.addPositionalArgument(QStringLiteral("TARGET"),
                                         QStringLiteral("Address or CIDR range."),
                                         QStringLiteral("TARGET..."));
    const QCommandLineOption longListing(
        QStringLiteral("long"),
        QStringLiteral("Also the slave ID, word and byte order and station name."));
    command.parser.addOption(longListing);
    if (const auto stop = command.parse(arguments, 1, -1, console))
        return *stop;
    const Listing listing = command.parser.isSet(longListing) ? Listing::Long : Listing::Short;
    QString error;
    const std::optional<QList<QHostAddress>> addresses =
        scanAddresses(command.positional(), &error);
    if (!addresses)
        return usageError(console, QStringLiteral("scan"), error);

    CommandLinkClient link;
    if (!openLink(link, console))
        return ExitNoAnswer;
    // Both are keyed by the IPv4 address as a number. QMap keeps its keys sorted, so the listing
    // comes out in address order however the replies arrive.
    QSet<quint32> asked;
    QMap<quint32, QJsonObject> found;
    // Takes a reply only from an address already asked, of the right kind and long enough to
    // decode, and keeps the first one per address. It returns false even for a reply it accepts,
    // since other Converters may still answer.
    const auto collect = [&](const LinkReply &reply) {
        const quint32 from = reply.from.toIPv4Address();
        if (asked.contains(from) && datagramKind(reply.datagram) == Peer::StoredSettings
            && reply.datagram.size() >= Peer::MinStoredSettingsLength && !found.contains(from))
            found.insert(from, converterSummary(QHostAddress(from).toString(),
                                                storedSettingsDocument(reply.datagram), listing));
        return false;
    };
    for (const QHostAddress &address : *addresses) {
        // Entered before the request goes out, because collect drops replies from addresses that
        // are not in the set.
        asked.insert(address.toIPv4Address());
        link.send(address, QByteArray(1, char(Peer::SettingsRequest)));
        // The pause between requests also gathers replies. The 254 addresses of a /24 take about
        // 254 * 4 = 1016 ms.
        link.waitFor(collect, PaceMs);
    }
    // The last addresses asked have had only one pace to answer, so the full timeout runs once
    // more after the final request.
    link.waitFor(collect, command.timeoutMs());

    if (command.json()) {
        QJsonArray list;
        for (const QJsonObject &summary : found)
            list.append(summary);
        console.out << QJsonDocument(QJsonObject{{QStringLiteral("converters"), list}}).toJson();
    } else {
        printTable(console, found.values(), listing);
    }
    // The exit code follows the replies alone: finding nobody still prints an empty list or table
    // first.
    return found.isEmpty() ? ExitNoAnswer : ExitDone;
}
