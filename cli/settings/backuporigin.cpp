#include "settings/backuporigin.h"

#include "addressargument.h"

std::optional<FieldFault> sharedLan1Warning(const QJsonObject &document,
                                            const QHostAddress &converter)
{
    const std::optional<QHostAddress> origin = converterAddress(
        document.value(BackupMemberKey).toObject().value(QStringLiteral("address")).toString());
    const QString lan1Key = QStringLiteral("lan1Ip");
    const std::optional<QHostAddress> lan1 = converterAddress(document.value(lan1Key).toString());
    if (!origin || !lan1 || !lan1->isEqual(*origin) || converter.isEqual(*origin))
        return std::nullopt;
    return FieldFault{lan1Key,
                      QStringLiteral("%1 is the LAN1 address of the Converter this backup was "
                                     "read from; written to %2, both Converters would hold it "
                                     "(unless that one is gone)")
                          .arg(origin->toString(), converter.toString())};
}
