/*
 * Converts the settings record to and from JSON by walking the RecordField table. Each entry pairs
 * a name with a pointer to a record member, and std::visit picks the FieldWriter or FieldReader
 * overload for that member's type. Text passes through jsonObjectFromText first, which refuses
 * broken JSON and repeated keys before any field is read. Reading goes on past a bad field, adds
 * its messages to the caller's list, and returns a document only if it added none.
 */
#include "settingsjson.h"

#include "addresstext.h"
#include "jsonduplicatekeys.h"
#include "softwareversion.h"

#include <QJsonDocument>

#include <algorithm>
#include <limits>

namespace {
using RecordField::Field;
using RecordField::Meaning;

// Compared with the count of characters, which equals the count of bytes because only Latin-1 text
// is accepted.
constexpr int MaxStationNameBytes = 255;

std::optional<qint64> wholeNumber(const QJsonValue &value, qint64 highest)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range test comes first because casting a double beyond qint64 is undefined. 7.0 passes
    // as 7; 7.5 casts to 7, differs, and is refused.
    if (number < 0 || number > double(highest) || number != double(qint64(number)))
        return std::nullopt;
    return qint64(number);
}

QString namesList(const Field &field)
{
    QStringList names;
    for (int i = 0; i < field.nameCount; ++i)
        names << QStringLiteral("\"%1\"").arg(QLatin1String(field.names[i].name));
    return names.join(QLatin1String(", "));
}

QJsonValue byteToJson(const Field &field, quint8 code)
{
    // Only 0 and 1 become false and true. A flag byte of 2 goes on to the names and, having none,
    // is written as the number 2, so reading it back gives 2 and not 1.
    if (field.meaning == Meaning::Flag && code <= 1)
        return code == 1;
    for (int i = 0; i < field.nameCount; ++i) {
        if (field.names[i].code == code)
            return QLatin1String(field.names[i].name);
    }
    return int(code);
}

// Reads one field's value into the record, or says which rule it breaks.
struct FieldReader {
    const Field &field;
    const QJsonValue &value;
    SettingsRecord &record;

    // In each overload an empty answer means the value was stored. The member is written only
    // after its checks pass, so a refused value leaves the record as it was.
    QString operator()(AddressBytes SettingsRecord::*member) const
    {
        const std::optional<AddressBytes> bytes =
            value.isString() ? fourGroupsAddress(value.toString()) : std::nullopt;
        if (!bytes)
            return QStringLiteral("must be an address of four numbers from 0 to 255, such as "
                                  "\"192.168.1.100\"");
        record.*member = *bytes;
        return {};
    }
    QString operator()(quint8 SettingsRecord::*member) const
    {
        if (field.meaning == Meaning::Flag && value.isBool()) {
            record.*member = value.toBool() ? 1 : 0;
            return {};
        }
        // A value that is no string skips the loop. Names must match exactly, capitals included.
        for (int i = 0; value.isString() && i < field.nameCount; ++i) {
            if (value.toString() == QLatin1String(field.names[i].name)) {
                record.*member = field.names[i].code;
                return {};
            }
        }
        // Open to flags and named fields too, as the way back for codes that byteToJson wrote as
        // numbers. The text "5" is refused here, since only a JSON number counts.
        if (const auto number = wholeNumber(value, 255)) {
            record.*member = quint8(*number);
            return {};
        }
        // Reached only by a refused value; the meaning just selects the wording.
        switch (field.meaning) {
        case Meaning::Flag:
            return QStringLiteral("must be true, false or a code from 0 to 255");
        case Meaning::Named:
            return QStringLiteral("must be one of %1, or a code from 0 to 255")
                .arg(namesList(field));
        case Meaning::Number:
            break;
        }
        return QStringLiteral("must be a whole number from 0 to 255");
    }
    QString operator()(quint32 SettingsRecord::*member) const
    {
        // A double holds every whole number up to this limit exactly, so no value is rounded on
        // the way.
        const auto number = wholeNumber(value, std::numeric_limits<quint32>::max());
        if (!number)
            return QStringLiteral("must be a whole number from 0 to 4294967295");
        record.*member = quint32(*number);
        return {};
    }
    QString operator()(QByteArray SettingsRecord::*member) const
    {
        // A value that is no string gives an empty text here, which passes the character test; the
        // isString test below is what refuses it.
        const QString text = value.toString();
        // "é" (0xE9) fits in one byte and passes; "€" (0x20AC) does not, and toLatin1 could not
        // keep it.
        const bool latin1 =
            std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
        if (!value.isString() || !latin1 || text.size() > MaxStationNameBytes)
            return QStringLiteral("must be a text of at most %1 Latin-1 characters")
                .arg(MaxStationNameBytes);
        record.*member = text.toLatin1();
        return {};
    }
};

// The reader's counterpart. std::visit needs an overload for every member type in the table, so a
// new type must be added to both structs.
struct FieldWriter {
    const Field &field;
    const SettingsRecord &record;

    QJsonValue operator()(AddressBytes SettingsRecord::*member) const
    {
        return addressText(record.*member);
    }
    QJsonValue operator()(quint8 SettingsRecord::*member) const
    {
        return byteToJson(field, record.*member);
    }
    // QJsonValue has no unsigned constructor, and an int would not hold values above 2147483647.
    QJsonValue operator()(quint32 SettingsRecord::*member) const { return qint64(record.*member); }
    QJsonValue operator()(QByteArray SettingsRecord::*member) const
    {
        // Each byte becomes the character of the same code, which toLatin1 in the reader turns
        // back into that byte.
        return QString::fromLatin1(record.*member);
    }
};

void readVersion(const QJsonObject &object, QLatin1String key,
                 std::optional<Peer::Version> &version, QStringList *errors)
{
    const QJsonValue value = object.value(key);
    // An absent version is no error; one that is present but cannot be read is.
    if (value.isUndefined())
        return;
    version = value.isString() ? Peer::versionFromText(value.toString()) : std::nullopt;
    if (!version)
        errors->append(QStringLiteral("%1: must be a version such as \"2.3\"").arg(key));
}
} // namespace

bool isVersionKey(const QString &key)
{
    return key == SoftwareVersionKey || key == FactoryResetVersionKey;
}

QJsonObject settingsToJsonObject(const SettingsDocument &document)
{
    QJsonObject object;
    if (document.software)
        object.insert(SoftwareVersionKey, Peer::versionText(*document.software));
    if (document.factoryResetTool)
        object.insert(FactoryResetVersionKey, Peer::versionText(*document.factoryResetTool));
    // Writes every field of the table, whatever the software version; a caller that wants only the
    // carried ones filters the result.
    for (auto field = RecordField::begin(); field != RecordField::end(); ++field)
        object.insert(QLatin1String(field->name),
                      std::visit(FieldWriter{*field, document.record}, field->member));
    return object;
}

QByteArray settingsToJson(const SettingsDocument &document)
{
    return QJsonDocument(settingsToJsonObject(document)).toJson(QJsonDocument::Indented);
}

std::optional<SettingsDocument> settingsFromJsonObject(const QJsonObject &object,
                                                       const SettingsRecord *defaults,
                                                       QStringList *errors)
{
    // The list may already hold messages from the caller, so success is judged by whether it grew,
    // not by whether it is empty.
    const qsizetype errorsBefore = errors->size();
    SettingsDocument document;
    // Set before any field is read, so a missing field keeps its default simply by being skipped.
    if (defaults)
        document.record = *defaults;
    readVersion(object, SoftwareVersionKey, document.software, errors);
    readVersion(object, FactoryResetVersionKey, document.factoryResetTool, errors);
    for (auto field = RecordField::begin(); field != RecordField::end(); ++field) {
        const QString name = QLatin1String(field->name);
        const QJsonValue value = object.value(name);
        // An explicit null is not undefined: it goes to the reader and is refused, even when there
        // are defaults.
        if (value.isUndefined()) {
            if (!defaults)
                errors->append(QStringLiteral("%1: is missing").arg(name));
            continue;
        }
        const QString broken =
            std::visit(FieldReader{*field, value, document.record}, field->member);
        if (!broken.isEmpty())
            errors->append(QStringLiteral("%1: %2").arg(name, broken));
    }
    // Catches misspelt names, which would otherwise have no effect; with defaults, nothing else
    // would report them.
    for (const QString &key : object.keys()) {
        if (!RecordField::find(key) && !isVersionKey(key))
            errors->append(QStringLiteral("%1: is not a field of the configuration").arg(key));
    }
    if (errors->size() != errorsBefore)
        return std::nullopt;
    return document;
}

std::optional<QJsonObject> jsonObjectFromText(const QByteArray &json, QStringList *errors)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        errors->append(QStringLiteral("not JSON at character %1: %2")
                           .arg(parseError.offset)
                           .arg(parseError.errorString()));
        return std::nullopt;
    }
    // An array at the top level is valid JSON and passes the parser, so it needs its own test.
    if (!document.isObject()) {
        errors->append(QStringLiteral("the configuration must be one JSON object"));
        return std::nullopt;
    }
    // Works on the raw text, because the parsed document has already dropped the repeats, and only
    // after parsing has shown the text to be JSON.
    const QStringList duplicates = duplicateJsonKeys(json);
    for (const QString &key : duplicates)
        errors->append(QStringLiteral("%1: is given more than once").arg(key));
    if (!duplicates.isEmpty())
        return std::nullopt;
    return document.object();
}

std::optional<SettingsDocument>
settingsFromJson(const QByteArray &json, const SettingsRecord *defaults, QStringList *errors)
{
    const std::optional<QJsonObject> object = jsonObjectFromText(json, errors);
    // A text refused as a whole gets no field messages.
    if (!object)
        return std::nullopt;
    return settingsFromJsonObject(*object, defaults, errors);
}
