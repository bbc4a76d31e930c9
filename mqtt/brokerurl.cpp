/*
 * Checks a broker URL step by step and returns its host, port and TLS flag. The first check that
 * fails ends the parse with its own reason, so the final line can rely on every part being valid.
 */
#include "mqtt/brokerurl.h"

#include <QUrl>

namespace {

std::optional<BrokerUrl> refused(QString *error, const QString &text, const QString &why)
{
    *error = QStringLiteral("--mqtt \"%1\": %2").arg(text, why);
    return std::nullopt;
}

} // namespace

std::optional<BrokerUrl> parseBrokerUrl(const QString &text, QString *error)
{
    // Strict mode makes a malformed URL invalid instead of letting Qt repair it.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("mqtt") && scheme != QLatin1String("mqtts"))
        return refused(error, text, QStringLiteral("not mqtt://HOST:PORT or mqtts://HOST:PORT"));
    if (!url.isValid() || url.host().isEmpty())
        return refused(error, text, QStringLiteral("no host, or not a URL"));
    // The refusal does not repeat the password.
    if (!url.userInfo().isEmpty())
        return refused(error, url.toString(QUrl::RemoveUserInfo),
                       QStringLiteral("credentials go into --mqtt-credentials FILE or the "
                                      "environment, never the command line"));
    // port() is -1 when the URL names none, so the lower bound refuses a missing port as well as
    // 0.
    if (url.port() < 1 || url.port() > 65535)
        return refused(error, text, QStringLiteral("the port (1-65535) is needed"));
    const bool pathless = url.path().isEmpty() || url.path() == QLatin1String("/");
    if (!pathless || url.hasQuery() || url.hasFragment())
        return refused(error, text, QStringLiteral("nothing may follow HOST:PORT"));
    return BrokerUrl{url.host(), quint16(url.port()), scheme == QLatin1String("mqtts")};
}
