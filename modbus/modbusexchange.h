// One blocking Modbus TCP exchange on a fresh socket: connect, one request,
// whatever reply arrives within the waits, close. The window's reads run on
// it, and the read benchmark times it without the window's table.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QTcpSocket;

// Nothing when no connection was made within the connect wait; otherwise
// the bytes that arrived, with a "jaj" trace when their count is not
// expectedLength.
std::optional<QByteArray> modbusExchange(QTcpSocket &socket, const QString &host,
                                         const QByteArray &request, int expectedLength);
