// The settings exchanges of the command link as blocking steps, each bounded
// by the caller's timeout.
#pragma once

#include "commandlinkclient.h"

#include <QByteArray>
#include <QHostAddress>

#include <optional>

// The Converter's StoredSettings reply (a whole datagram of at least the
// record's length), or nothing when none came in time.
std::optional<QByteArray> requestStoredSettings(CommandLinkClient &link, const QHostAddress &converter,
                                                int timeoutMs);
