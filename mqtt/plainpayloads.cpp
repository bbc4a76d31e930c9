/*
 * Builds the JSON bytes of the plain profile. The value payload is put together as text, so that a
 * number keeps its shortest digits, while the info payload goes through QJsonObject, which escapes
 * its strings.
 */
#include "mqtt/plainpayloads.h"

#include "modbus/registerframe.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cmath>

namespace {

QByteArray shortest(double value, bool asFloat)
{
    // The longest shortest form of a double, such as -2.2250738585072014e-308, takes 24
    // characters, so the buffer cannot run out.
    char text[32];
    // The narrowing comes before the formatting: a register's 0.1f held as a double would print as
    // 0.10000000149011612, but as a float prints as 0.1.
    const std::to_chars_result written = asFloat
                                             ? std::to_chars(text, text + sizeof text, float(value))
                                             : std::to_chars(text, text + sizeof text, value);
    return QByteArray(text, int(written.ptr - text));
}

} // namespace

QByteArray valuePayload(double value, const RegisterDescriptor &descriptor, const QDateTime &ts,
                        bool good)
{
    const bool finite = std::isfinite(value);
    const QByteArray number =
        finite ? shortest(value, descriptor.type == RegisterFrame::FloatType) : "null";
    // A null `ts` gives an empty time string, which is how PlainProfile gets a payload to compare
    // without its time.
    return "{\"ts\": \"" + ts.toUTC().toString(Qt::ISODateWithMs).toLatin1() + "\", \"value\": "
           + number + ", \"quality\": \"" + (good && finite ? "good" : "bad") + "\"}";
}

QByteArray infoPayload(const QHostAddress &address, const ConverterIdentity &identity,
                       const QString &descriptorFile)
{
    const QJsonObject info{{QStringLiteral("address"), address.toString()},
                           {QStringLiteral("station"), identity.station},
                           {QStringLiteral("mode"), identity.mode},
                           {QStringLiteral("lan1Address"), identity.lan1Address},
                           {QStringLiteral("softwareVersion"), identity.softwareVersion},
                           {QStringLiteral("factoryResetVersion"), identity.factoryResetVersion},
                           {QStringLiteral("wordOrder"), identity.wordOrder},
                           {QStringLiteral("byteOrder"), identity.byteOrder},
                           {QStringLiteral("descriptorFile"), descriptorFile}};
    return QJsonDocument(info).toJson(QJsonDocument::Compact);
}
