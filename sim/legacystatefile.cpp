/*
 * Renames and converts the members of a JSON object by a table, whose rows give the earlier key,
 * the key to store under and the conversion between. The object passes through one loop over the
 * rows, and members that no row names stay as they are. An already upgraded object comes through
 * unchanged, since slaveId and baudRate keep their names and a number there is passed on as it is.
 */
#include "legacystatefile.h"

#include "link/addresstext.h"
#include "link/convertersettings.h"

#include <functional>

namespace {
struct LegacyKey {
    const char *oldName;
    const char *newName;
    std::function<QJsonValue(const QJsonValue &)> convert;
};

QJsonValue flagCode(const QJsonValue &value) { return value.toBool() ? 1 : 0; }

// The form's item indexes, offset as the record's codes are (8 bits).
std::function<QJsonValue(const QJsonValue &)> codeFromIndex(int offset)
{
    // The cast wraps modulo 256: index 255 with offset 1 gives 0. A value that is no whole number
    // counts as index 0.
    return [offset](const QJsonValue &value) { return int(quint8(value.toInt() + offset)); };
}

const LegacyKey LegacyKeys[] = {
    {"lowWordFirst", "wordOrder", flagCode},
    {"lowByteFirst", "byteOrder", flagCode},
    {"sshEnabled", "sshEnable", flagCode},
    {"slaveId", "slaveId",
     [](const QJsonValue &value) -> QJsonValue {
         return value.isString() ? QJsonValue(int(lowByteOfPart(value.toString()))) : value;
     }},
    {"baudRate", "baudRate",
     [](const QJsonValue &value) -> QJsonValue {
         return value.isString() ? QJsonValue(qint64(value.toString().toUInt(nullptr, 10))) : value;
     }},
    {"parityIndex", "parity", codeFromIndex(0)},
    {"dataBitsIndex", "dataBits", codeFromIndex(DataBitsOfFirstItem)},
    {"stopBitsIndex", "stopBits", codeFromIndex(StopBitsOfFirstItem)},
    {"interfaceIndex", "serialInterface", codeFromIndex(0)},
};
} // namespace

QJsonObject upgradeLegacyStateFile(QJsonObject object)
{
    for (const LegacyKey &key : LegacyKeys) {
        const QString oldName = QLatin1String(key.oldName);
        if (!object.contains(oldName))
            continue;
        // Taken out before the insert, because a row may keep its name: removing afterwards would
        // delete the value just stored.
        const QJsonValue value = object.take(oldName);
        object.insert(QLatin1String(key.newName), key.convert(value));
    }
    return object;
}
