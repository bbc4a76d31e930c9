#include "monitor/configdrift.h"

#include "link/settingsdocument.h"
#include "link/settingsjson.h"

std::optional<QStringList> driftedFields(const QJsonObject &expected,
                                         const QByteArray &storedSettings)
{
    const StoredRecord stored = decodeStoredRecord(storedSettings);
    QJsonObject fields = expected;
    fields.remove(BackupMemberKey);
    // Read as a record and written again, so that a mode given by its code,
    // or an address with leading zeros, is compared as the Converter shows it.
    QStringList errors;
    const std::optional<SettingsDocument> read =
        settingsFromJsonObject(fields, &stored.record, &errors);
    if (!read)
        return std::nullopt;
    const QJsonObject held = carriedSettings(storedSettings);
    const QJsonObject written = settingsToJsonObject({read->record, std::nullopt, std::nullopt});
    QJsonObject wanted;
    for (const QString &key : held.keys())
        wanted.insert(key, written.value(key));
    QStringList drifted;
    for (const FieldChange &change : settingsDifferences(wanted, held))
        drifted << change.field;
    return drifted;
}
