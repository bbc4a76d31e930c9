// The broker a monitor publishes to, as --mqtt names it: mqtt://HOST:PORT or
// mqtts://HOST:PORT (TLS). A pure parser, so that every refusal is a row of
// a table.
#pragma once

#include <QString>

#include <optional>

struct BrokerUrl {
    QString host; // a name, an IPv4 address or an IPv6 address without brackets
    quint16 port = 0;
    bool tls = false;
};

// The broker `text` names, or nothing with the reason in `error`. The port
// is always written out: 1883 and 8883 are conventions a plant may not keep.
// Credentials in the URL are refused: they would stand in the process list.
std::optional<BrokerUrl> parseBrokerUrl(const QString &text, QString *error);
