#include "addresstext.h"

#include <QStringList>

QString addressText(const AddressBytes &bytes)
{
    QStringList parts;
    for (quint8 byte : bytes)
        parts << QString::number(byte);
    return parts.join(QLatin1Char('.'));
}

AddressBytes addressBytes(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    AddressBytes bytes = {0, 0, 0, 0};
    if (parts.size() != int(bytes.size()))
        return bytes;
    for (int i = 0; i < parts.size(); ++i)
        bytes[i] = addressPartByte(parts.at(i));
    return bytes;
}

quint8 addressPartByte(const QString &part)
{
    return quint8(part.toUShort(nullptr, 10) & 0xFF);
}
