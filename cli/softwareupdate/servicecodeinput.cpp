/*
 * Chooses the service code from the option, the file or the environment, in that order, and
 * returns either the code or a message saying why there is none.
 */
#include "softwareupdate/servicecodeinput.h"

#include <QFile>

namespace {
const char EnvironmentVariable[] = "QUORVEL_SERVICE_CODE";

// Reads at most 256 bytes of the first line and strips surrounding whitespace; later lines are
// ignored.
ServiceCodeInput fromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {std::nullopt,
                QStringLiteral("--service-code-file %1: %2").arg(fileName, file.errorString())};
    // The first line; a code file usually ends with a newline.
    return {QString::fromUtf8(file.readLine(256)).trimmed(), QString()};
}
} // namespace

ServiceCodeInput readServiceCode(const ServiceCodeSources &sources)
{
    // Two explicit sources are an error, whereas an environment value is simply overridden by
    // either of them.
    if (sources.option && sources.fileName)
        return {std::nullopt,
                QStringLiteral(
                    "give the service code once: --service-code or --service-code-file")};
    if (sources.option)
        return {sources.option, QString()};
    if (sources.fileName)
        return fromFile(*sources.fileName);
    if (sources.environment)
        return {sources.environment, QString()};
    return {std::nullopt,
            QStringLiteral("the service code is required: --service-code-file FILE, the "
                           "environment variable %1, or --service-code CODE")
                .arg(QLatin1String(EnvironmentVariable))};
}

// A variable that is set but empty gives an empty string, not nullopt, so it still counts as a
// source.
std::optional<QString> serviceCodeFromEnvironment()
{
    if (!qEnvironmentVariableIsSet(EnvironmentVariable))
        return std::nullopt;
    return qEnvironmentVariable(EnvironmentVariable);
}
