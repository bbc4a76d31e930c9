/*
 * Reads the code from the settings for each comparison and wants an exact match; an empty code
 * matches nothing.
 */
#include "serviceaccesscode.h"

#include <QSettings>

QString serviceAccessCode()
{
    const QSettings settings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel"));
    return settings.value(QStringLiteral("service/accessCode"), QStringLiteral("314.271.618.141"))
        .toString();
}

bool isServiceAccessCode(const QString &typed)
{
    const QString code = serviceAccessCode();
    return !code.isEmpty() && typed == code;
}
