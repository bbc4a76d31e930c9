// Routes each command datagram the simulated Converter receives to the
// handler registered for its kind. Services (settings, file transfer)
// register their kinds; the dispatcher knows none of them.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

struct HandlerResult {
    // What became of the request, for the one log line per datagram.
    QString note;
    std::optional<QByteArray> reply;
};

class CommandDispatcher
{
public:
    using Handler = std::function<HandlerResult(const QByteArray &request)>;

    // One handler per kind; a later registration replaces an earlier one.
    void setHandler(quint8 kind, Handler handler);

    // Empty datagrams and kinds without a handler are ignored, with a note.
    HandlerResult dispatch(const QByteArray &request) const;

private:
    QHash<quint8, Handler> handlers;
};
