/*
 * Asks one Converter for its settings with a one-byte datagram and waits for the matching reply.
 */
#include "settingsexchange.h"

#include "link/peercontract.h"

std::optional<QByteArray> requestStoredSettings(CommandLinkClient &link, const QHostAddress &converter,
                                                int timeoutMs)
{
    // Must precede the send, or a late reply to an earlier request could be taken for this one.
    link.discardPending();
    link.send(converter, QByteArray(1, char(Peer::SettingsRequest)));
    const auto reply = link.waitFor(
        [&](const LinkReply &r) {
            return r.from.isEqual(converter, QHostAddress::ConvertV4MappedToIPv4)
                   && datagramKind(r.datagram) == Peer::StoredSettings
                   && r.datagram.size() >= Peer::MinStoredSettingsLength;
        },
        timeoutMs);
    if (!reply)
        return std::nullopt;
    return reply->datagram;
}
