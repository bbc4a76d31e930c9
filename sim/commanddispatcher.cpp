/*
 * Looks up a handler by the request's first byte and returns its result; an empty or unmatched
 * request gets a note and no reply.
 */
#include "commanddispatcher.h"

void CommandDispatcher::setHandler(quint8 kind, Handler handler)
{
    handlers.insert(kind, std::move(handler));
}

HandlerResult CommandDispatcher::dispatch(const QByteArray &request) const
{
    if (request.isEmpty())
        return {QStringLiteral("ignored: empty"), std::nullopt};
    const auto handler = handlers.constFind(quint8(request.at(0)));
    if (handler == handlers.constEnd())
        return {QStringLiteral("ignored: not a request this Converter handles"), std::nullopt};
    return (*handler)(request);
}
