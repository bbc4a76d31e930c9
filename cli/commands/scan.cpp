// quorvelctl scan: asks every address of the targets for its settings and
// lists the Converters that answered.
#include "commands/commands.h"
#include "converterrun.h"
#include "exitcode.h"
#include "interruption.h"
#include "plant/scantargets.h"
#include "program.h"
#include "settings/convertersummary.h"

#include "link/commanddatagram.h"
#include "link/peercontract.h"
#include "link/settingsdocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>
#include <QVariant>

#include <functional>

namespace {

// One request every this many milliseconds: a /24 goes out in about a second,
// gently enough for a plant network.
constexpr int PaceMs = 4;

// `key` is looked up in the summary object of a Converter, so it has to match a key that
// converterSummary puts there. `width` is a least width and not a limit; the 0 of the last entry
// asks for no padding.
struct Column {
    const char *heading;
    const char *key;
    int width;
    Listing listing; // the shortest listing that shows it
};

// clang-format off
const Column Columns[] = {
    {"ADDRESS", "address", 15, Listing::Short},
    {"SOFTWARE", "softwareVersion", 8, Listing::Short},
    {"FACTORY-RESET", "factoryResetVersion", 13, Listing::Short},
    {"MODE", "mode", 11, Listing::Short},
    {"LAN1", "lan1Ip", 15, Listing::Short},
    {"LAN2", "lan2Ip", 15, Listing::Short},
    {"SLAVE-ID", "slaveId", 8, Listing::Long},
    {"WORD-ORDER", "wordOrder", 15, Listing::Long},
    {"BYTE-ORDER", "byteOrder", 15, Listing::Long},
    {"STATION-NAME", "stationName", 0, Listing::Long},
};
// clang-format on

// The cells in their columns; the last is not padded, nothing follows it.
QString tableRow(const QList<Column> &columns, const std::function<QString(const Column &)> &text)
{
    QStringList cells;
    for (const Column &column : columns)
        cells << text(column).leftJustified(&column == &columns.constLast() ? 0 : column.width);
    return cells.join(QLatin1Char(' ')) + QLatin1Char('\n');
}

void printTable(Console &console, const QList<QJsonObject> &found,
                const QList<LeftOutAddress> &leftOut, Listing listing)
{
    // The short listing keeps six columns and the long one all ten. LAN2 is then the last column
    // of the short listing and goes unpadded in spite of its width of 15.
    QList<Column> columns;
    for (const Column &column : Columns)
        if (column.listing == Listing::Short || listing == Listing::Long)
            columns << column;
    console.out << tableRow(columns,
                            [](const Column &column) { return QLatin1String(column.heading); });
    for (const QJsonObject &summary : found)
        console.out << tableRow(columns, [&summary](const Column &column) {
            // A null, such as a version that is not reported, shows as N/A. A key missing from the
            // summary is undefined and not null, so its cell stays empty. A mode without a name
            // shows its number.
            const QJsonValue value = summary.value(QLatin1String(column.key));
            return value.isNull() ? QStringLiteral("N/A") : value.toVariant().toString();
        });
    for (const LeftOutAddress &address : leftOut)
        console.out << address.text() << '\n';
    // The left-out addresses printed above are not part of this count.
    console.out << QStringLiteral("%1 Converter(s) answered.\n").arg(found.size());
}

// Both keys are present even when their lists are empty, so a script need not test for them.
QJsonObject scanJson(const QList<QJsonObject> &found, const QList<LeftOutAddress> &leftOut)
{
    QJsonArray list;
    for (const QJsonObject &summary : found)
        list.append(summary);
    return {{QStringLiteral("converters"), list},
            {QStringLiteral("leftOut"), leftOutJson(leftOut)}};
}

// Asks every target, the whole round again while none answered, and lists
// those that did.
int scanTargets(CommandLink &link, const TargetAddresses &targets, Listing listing,
                const CommandParser &command, Console &console)
{
    QSet<quint32> asked;
    QMap<quint32, QJsonObject> found;
    // Keeps the first settings reply from an asked address and drops repeats and other datagrams.
    // It returns false for accepted and ignored replies alike, because one answer does not
    // complete a scan.
    const auto collect = [&](const LinkReply &reply) {
        const quint32 from = reply.from.toIPv4Address();
        if (asked.contains(from) && isStoredSettingsReply(reply.datagram) && !found.contains(from))
            found.insert(from, converterSummary(QHostAddress(from).toString(),
                                                storedSettingsDocument(reply.datagram), listing));
        return false;
    };
    // A scan that no Converter answered is asked again from its first
    // address: on a busy plant network a whole round can be lost.
    for (int retry = 0; found.isEmpty() && retry <= command.retries() && !interrupted(); ++retry) {
        // `retry` counts the extra rounds: with 2 retries there are at most three rounds, and the
        // first is not announced. One answer is enough to end the loop, so the silent addresses of
        // that round are not asked again.
        if (retry > 0)
            sayRetry(console, QStringLiteral("scan"),
                     QStringLiteral("no Converter answered within %1 ms").arg(command.timeoutMs()),
                     retry, command.retries());
        for (const QHostAddress &address : targets.addresses) {
            // Entered before the request goes out, so that a quick reply already finds its address
            // here.
            asked.insert(address.toIPv4Address());
            link.send(address, QByteArray(1, char(Peer::SettingsRequest)));
            // The pause between two requests also collects replies. The 254 addresses of a /24
            // take 254 x 4 = 1016 ms this way, before the final wait begins.
            link.waitFor(collect, PaceMs);
        }
        // Gives the addresses asked last the full timeout as well.
        link.waitFor(collect, command.timeoutMs());
    }
    // An interrupted scan ends without a listing, even when some Converters had answered.
    if (const Result<void> going = notInterrupted(); !going)
        return command.fail(going.failure(), console);

    if (command.json())
        console.out << QJsonDocument(scanJson(found.values(), targets.leftOut)).toJson();
    else
        printTable(console, found.values(), targets.leftOut, listing);
    // The table or JSON is printed in either case; an empty result shows in the exit code as well.
    return found.isEmpty() ? ExitNoAnswer : ExitDone;
}

} // namespace

int runScan(const QStringList &arguments, Console &console)
{
    CommandParser command(
        commandUsage("scan"),
        QStringLiteral("Lists every Converter that answers at the targets; --long adds the slave\n"
                       "ID, the word and byte order and the PROFINET station name.\n"
                       "A TARGET is an address (192.168.1.100) or a range in CIDR form\n"
                       "(192.168.1.0/24, at most /22), without its network and broadcast\n"
                       "addresses, which the table names (see TARGETS in man quorvelctl).\n"
                       "Exit code 0 when at least one Converter answered, 1 when none did."));
    command.parser.addPositionalArgument(QStringLiteral("TARGET"),
                                         QStringLiteral("Address or CIDR range."),
                                         QStringLiteral("TARGET..."));
    const QCommandLineOption longListing(
        QStringLiteral("long"),
        QStringLiteral("Also the slave ID, word and byte order and station name."));
    command.parser.addOption(longListing);
    command.addRetriesOption();
    // At least one target and no upper limit. The options have to be added before this call, since
    // it parses the arguments against them.
    if (const Result<void> parsed = command.parse(arguments, 1, -1); !parsed)
        return command.fail(parsed.failure(), console);
    const Listing listing = command.parser.isSet(longListing) ? Listing::Long : Listing::Short;
    const Result<TargetAddresses> targets = targetAddresses(command.positional());
    if (!targets)
        return command.fail(targets.failure(), console);

    // The targets are checked by now, so a wrong one ends the command before a link is opened. One
    // link serves all targets, and the captured locals outlive the work because it runs inside
    // this call.
    return runOnConverter(console, [&](CommandLink &link) {
        return scanTargets(link, *targets, listing, command, console);
    });
}
