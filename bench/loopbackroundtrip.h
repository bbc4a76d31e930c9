// The round trip of a chunk-sized datagram and a one-byte answer over
// loopback, between two processes that do nothing else: the floor under any
// lock-step transfer.
#pragma once

#include <QList>

// Round trips in microseconds, one per exchange. Call before any thread is
// started: it forks the echoing process.
QList<double> bareLoopbackRoundTrips(int exchanges, int requestBytes);

// Round trips in microseconds to a peer that answers `request` with one
// datagram sent to `replyPort`, such as converter-sim answering
// SettingsRequest at the assistant's command port.
QList<double> peerRoundTrips(int exchanges, quint16 port, quint16 replyPort,
                             const QByteArray &request);
