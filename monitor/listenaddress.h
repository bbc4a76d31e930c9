// Where the monitor listens: --listen ADDRESS:PORT, by default loopback on
// the monitor's own port (outside the exporters' 9100-9999, which are all
// taken, and used by no common service).
#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

constexpr quint16 DefaultMonitorPort = 7502;

struct ListenAddress {
    QHostAddress address;
    quint16 port = 0;
};

// "127.0.0.1:7502" or "[::1]:7502"; nothing, with the reason in *error, for
// anything else (a host name included: nothing is looked up).
std::optional<ListenAddress> parseListenAddress(const QString &text, QString *error);
