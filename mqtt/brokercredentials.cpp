/*
 * Obtains the broker login from a file or, when no file is named, from the environment. Reading
 * and size limits are kept apart from the parsing of the lines, which needs only the bytes. An
 * empty result has two meanings: with an error set the file was refused, without one no login is
 * configured.
 */
#include "mqtt/brokercredentials.h"

#include "files/regularfile.h"

#include <QFile>

const char UsernameVariable[] = "QUORVEL_MQTT_USERNAME";
const char PasswordVariable[] = "QUORVEL_MQTT_PASSWORD";

namespace {

// A credentials file is a few lines: anything larger is not one.
constexpr qint64 LargestFile = 64 * 1024;

} // namespace

std::optional<BrokerCredentials> credentialsFromText(const QByteArray &text, QString *error)
{
    BrokerCredentials credentials;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QByteArray line = lines.at(k).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Only the first equals sign splits the line, so password=a=b gives a=b. Without one the
        // index is -1 and left() returns the whole line; the equals > 0 tests below then refuse a
        // bare "username".
        const qsizetype equals = line.indexOf('=');
        const QByteArray name = line.left(equals).trimmed();
        const QString value = QString::fromUtf8(line.mid(equals + 1).trimmed());
        // A repeated name overwrites the earlier value.
        if (equals > 0 && name == "username") {
            credentials.username = value;
        } else if (equals > 0 && name == "password") {
            credentials.password = value;
        } else {
            // The line itself is not said: it may be the password.
            *error =
                QStringLiteral("line %1 is neither username=NAME nor password=SECRET").arg(k + 1);
            return std::nullopt;
        }
    }
    // Only the user name is required; a missing password stays empty.
    if (credentials.username.isEmpty()) {
        *error = QStringLiteral("no username=NAME line");
        return std::nullopt;
    }
    return credentials;
}

std::optional<BrokerCredentials> readCredentials(const QString &file, QString *error)
{
    if (file.isEmpty()) {
        const QString username = qEnvironmentVariable(UsernameVariable);
        // No error is set here: a monitor without a login is a valid setup.
        if (username.isEmpty())
            return std::nullopt;
        return BrokerCredentials{username, qEnvironmentVariable(PasswordVariable)};
    }
    QFile input;
    if (const std::optional<QString> problem = openRegularFile(input, file)) {
        *error = QStringLiteral("--mqtt-credentials: %1").arg(*problem);
        return std::nullopt;
    }
    // Checked before reading, so an oversized file is refused rather than cut off at the limit.
    if (input.size() > LargestFile) {
        *error = QStringLiteral("--mqtt-credentials %1: larger than 64 KB").arg(file);
        return std::nullopt;
    }
    const std::optional<BrokerCredentials> credentials =
        credentialsFromText(input.read(LargestFile), error);
    if (!credentials)
        *error = QStringLiteral("--mqtt-credentials %1: %2").arg(file, *error);
    return credentials;
}
