/*
 * Maps a Converter to its backup's file name and back, and builds the JSON kept in that file. Both
 * directions rest on isSafeStationName, so a name made with a station part is also accepted when
 * read back. The document is the settings document with one more member describing the backup
 * itself.
 */
#include "backup/backupfile.h"

#include "addressargument.h"
#include "plant/converteroutcome.h"

#include "link/convertersettings.h"
#include "link/settingsdocument.h"

#include <algorithm>

namespace {

// The longest file name the usual file systems take, in bytes.
constexpr qsizetype LongestFileName = 255;

bool isStationNameCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')
           || c == QLatin1Char('.');
}

} // namespace

// The empty name needs its own test, since all_of holds for an empty range. Capitals, '_' and '/'
// are refused.
bool isSafeStationName(const QString &stationName)
{
    return !stationName.isEmpty() && stationName != QLatin1String(".")
           && stationName != QLatin1String("..")
           && std::all_of(stationName.cbegin(), stationName.cend(), isStationNameCharacter);
}

QString backupFileName(const QHostAddress &converter, const QString &stationName)
{
    const QString address = converter.toString();
    const QString named = QStringLiteral("%1_%2.json").arg(address, stationName);
    // size() counts UTF-16 units, which equal bytes here because a safe name is pure ASCII.
    if (isSafeStationName(stationName) && named.size() <= LongestFileName)
        return named;
    return address + QStringLiteral(".json");
}

std::optional<QHostAddress> backupFileAddress(const QString &fileName)
{
    const QString suffix = QStringLiteral(".json");
    if (!fileName.endsWith(suffix))
        return std::nullopt;
    const QString name = fileName.chopped(suffix.size());
    // The first underscore is the separator: a safe station name has none, so a second one makes
    // the name invalid. Without any, the index is -1 and left(-1) below yields the whole name as
    // the address.
    const qsizetype underscore = name.indexOf(QLatin1Char('_'));
    if (underscore >= 0 && !isSafeStationName(name.mid(underscore + 1)))
        return std::nullopt;
    return converterAddress(name.left(underscore));
}

QJsonObject backupDocument(const QHostAddress &converter, const QByteArray &storedSettings,
                           const QDateTime &taken)
{
    QJsonObject document = storedSettingsDocument(storedSettings);
    // insert replaces a member already stored under this key.
    document.insert(
        BackupMemberKey,
        QJsonObject{{QStringLiteral("address"), converter.toString()},
                    {QStringLiteral("time"), taken.toUTC().toString(Qt::ISODate)},
                    {QStringLiteral("quorvelctlVersion"), QStringLiteral(QUORVEL_VERSION)},
                    {QStringLiteral("versions"),
                     ConverterVersions::of(decodeStoredSettings(storedSettings)).json()}});
    return document;
}
