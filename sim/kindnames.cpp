/*
 * Translates between datagram kinds and text, for log lines and for input that names a kind. One
 * table serves all three functions, so a kind added there is known to each. Lookups scan it in
 * order.
 */
#include "kindnames.h"

#include "link/peercontract.h"

#include <utility>

namespace {
constexpr std::pair<Peer::Kind, const char *> KindNames[] = {
    {Peer::SettingsRequest, "SettingsRequest"},
    {Peer::StoredSettings, "StoredSettings"},
    {Peer::NewSettings, "NewSettings"},
    {Peer::NewSettingsAck, "NewSettingsAck"},
    {Peer::FileTransferStart, "FileTransferStart"},
    {Peer::FileTransferStartAck, "FileTransferStartAck"},
    {Peer::FileTransferEnd, "FileTransferEnd"},
    {Peer::FileTransferEndAck, "FileTransferEndAck"},
    {Peer::FileData, "FileData"},
    {Peer::FileDataAck, "FileDataAck"},
    {Peer::FinishAck, "FinishAck"},
    {Peer::Finish, "Finish"},
};
} // namespace

QString kindName(quint8 kind)
{
    for (const auto &[k, name] : KindNames) {
        if (k == kind)
            return QString::fromLatin1(name);
    }
    // A kind outside the table still gets a readable label, such as "kind 200".
    return QStringLiteral("kind %1").arg(kind);
}

QStringList kindNamesWithNumbers()
{
    QStringList names;
    for (const auto &[k, name] : KindNames)
        names << QStringLiteral("%1 (%2)").arg(QLatin1String(name)).arg(k);
    return names;
}

std::optional<quint8> kindFromText(const QString &text)
{
    for (const auto &[k, name] : KindNames) {
        if (text == QLatin1String(name))
            return k;
    }
    // Text that is no listed name may be a decimal number, listed or not: "200" is accepted. "300"
    // parses but is refused, as the cast would wrap it to 44; "0x10" and "" do not parse.
    bool ok = false;
    const uint number = text.toUInt(&ok, 10);
    if (ok && number <= 255)
        return quint8(number);
    return std::nullopt;
}
