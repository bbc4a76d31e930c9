/*
 * Turns a StoredSettings datagram into JSON, and a JSON document into the plan of a write. A plan
 * starts with readDocument, which checks the document's shape and then the form's rules; the
 * record is then cut down to the fields the target's software carries and compared with what the
 * target holds. Faults collect in the caller's list along the way, and a plan comes out only if
 * that list is empty at the end. The remaining functions compare two documents and render changes
 * and faults as text or JSON. Nothing is kept between calls.
 */
#include "link/settingsdocument.h"

#include "link/convertersettings.h"
#include "link/settingsjson.h"
#include "link/softwareversion.h"
#include "validation/formchoices.h"
#include "validation/unworkableaddresses.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {
const QLatin1String SlaveIdKey("slaveId");

QString valueText(const QJsonValue &value)
{
    if (value.isUndefined())
        return QStringLiteral("(none)");
    // The value as it stands in the document.
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

bool isByte(const QJsonValue &value)
{
    const double number = value.toDouble();
    return number >= 0 && number <= 255 && number == double(int(number));
}

// The record's fields that `software` carries, as the document writes them.
QJsonObject carriedFields(const SettingsRecord &record, Peer::Version software)
{
    // Without versions the object holds fields alone, so none can slip into a comparison or a
    // plan.
    const QJsonObject all = settingsToJsonObject({record, std::nullopt, std::nullopt});
    QJsonObject carried;
    for (auto field = RecordField::begin(); field != RecordField::end(); ++field) {
        if (RecordField::isCarriedBy(*field, software))
            carried.insert(QLatin1String(field->name), all.value(QLatin1String(field->name)));
    }
    return carried;
}

QStringList ignoredFields(const QJsonObject &document, Peer::Version software)
{
    QStringList ignored;
    for (auto field = RecordField::begin(); field != RecordField::end(); ++field) {
        if (!RecordField::isCarriedBy(*field, software)
            && document.contains(QLatin1String(field->name)))
            ignored << QLatin1String(field->name);
    }
    return ignored;
}

// Values the form cannot choose, less those the Converter holds already as
// values the form cannot choose: a baud rate kept while the mode changes to
// one whose list lacks it is new.
QList<FieldFault> unlistedFaults(const SettingsRecord &record, const QJsonObject &written,
                                 const QByteArray &storedSettings)
{
    const QJsonObject current = carriedSettings(storedSettings);
    const QList<FieldFault> held = unlistedValueFaults(decodeStoredRecord(storedSettings).record);
    QList<FieldFault> faults = unlistedValueFaults(record);
    faults.removeIf([&](const FieldFault &f) {
        const bool heldAlready = std::any_of(held.cbegin(), held.cend(), [&f](const FieldFault &h) {
            return h.field == f.field;
        });
        // Both tests count. If the Converter holds an unlisted 12345 and the document repeats it,
        // the fault goes; if the document says 54321 instead, the field was at fault before too,
        // but the value is new and the fault stays.
        return heldAlready && written.value(f.field) == current.value(f.field);
    });
    return faults;
}
} // namespace

FieldFault faultOfMessage(const QString &message)
{
    // Only the first colon splits, so a rule may contain others. "mode: must be one of ..." gives
    // the field "mode"; "not JSON at character 3: ..." has spaces before its colon and stays
    // whole, without a field.
    const qsizetype colon = message.indexOf(QStringLiteral(": "));
    const QString field = message.left(colon);
    if (colon < 0 || field.contains(QLatin1Char(' ')))
        return {QString(), message};
    return {field, message.mid(colon + 2)};
}

QJsonObject storedSettingsDocument(const QByteArray &storedSettings)
{
    const StoredRecord stored = decodeStoredRecord(storedSettings);
    SettingsDocument document{stored.record, stored.software, std::nullopt};
    // Left empty, the optional makes settingsToJsonObject omit the key altogether.
    if (Peer::carriesFactoryResetToolVersion(stored.software))
        document.factoryResetTool = stored.factoryResetTool;
    return settingsToJsonObject(document);
}

QJsonObject carriedSettings(const QByteArray &storedSettings)
{
    const StoredRecord stored = decodeStoredRecord(storedSettings);
    return carriedFields(stored.record, stored.software);
}

namespace {
// A document read as the record it describes, with the pass's view of it.
struct ReadDocument {
    SettingsRecord record;
    // May differ from the record in the slave ID: for a document that says 300, this holds "300"
    // while the record holds the 0 put in its place.
    FormPassInput input;
};

// Nothing when the document is malformed; the window's rules add their
// faults to *faults either way.
std::optional<ReadDocument> readDocument(const QJsonObject &document, QList<FieldFault> *faults)
{
    // The form judges the slave ID as the number written, not as the byte a
    // record could keep of it, so 0 and 300 break the same rule.
    const QJsonValue slaveId = document.value(SlaveIdKey);
    const bool slaveIdBeyondByte = slaveId.isDouble() && !isByte(slaveId);
    QJsonObject shaped = document;
    // The reader takes only whole numbers from 0 to 255 and would add a shape error of its own;
    // with 0 in place it reads on, and the number as written goes back into the form's input
    // below.
    if (slaveIdBeyondByte)
        shaped.insert(SlaveIdKey, 0);
    QStringList shapeErrors;
    if (document.contains(BackupMemberKey) && !document.value(BackupMemberKey).isObject())
        shapeErrors << QStringLiteral("%1: must be an object").arg(BackupMemberKey);
    // Must go before the reading, which reports every key it does not know. It goes even when it
    // is no object, so that mistake is reported once.
    shaped.remove(BackupMemberKey);
    // No defaults are passed, so each missing field is an error. Only errors added by this call
    // withhold the result: a wrong backup member leaves a fault in the list although a document is
    // returned, so callers must look at the list too.
    const std::optional<SettingsDocument> parsed =
        settingsFromJsonObject(shaped, nullptr, &shapeErrors);
    for (const QString &error : shapeErrors)
        faults->append(faultOfMessage(error));
    // The form's rules need a complete record, so a document with field errors gets its rule
    // faults only once those are mended.
    if (!parsed)
        return std::nullopt;

    FormPassInput input = formPassInput(toFormSettings(parsed->record));
    if (slaveIdBeyondByte)
        input.slaveId = QString::number(slaveId.toDouble());
    faults->append(formPassFaults(input));
    return ReadDocument{parsed->record, input};
}
} // namespace

QList<FieldFault> documentFaults(const QJsonObject &document)
{
    QList<FieldFault> faults;
    readDocument(document, &faults);
    return faults;
}

std::optional<SettingsPlan> planSettings(const QJsonObject &document, const SettingsTarget &target,
                                         QList<FieldFault> *faults)
{
    // Expects an empty list: the test below looks at the whole of *faults, so entries from an
    // earlier call would withhold the plan as well.
    const std::optional<ReadDocument> read = readDocument(document, faults);
    if (!read)
        return std::nullopt;
    const StoredRecord stored = decodeStoredRecord(target.storedSettings);
    // The target's version decides which fields are kept, whatever version the document states.
    const QJsonObject written = carriedFields(read->record, stored.software);
    if (!target.allowUnlisted)
        faults->append(unlistedFaults(read->record, written, target.storedSettings));
    if (!faults->isEmpty())
        return std::nullopt;
    // The values are matched to SettingsPlan's members by position, so a member added or moved
    // there must be added or moved here.
    return SettingsPlan{encodeNewSettingsRecord(read->record, stored.software),
                        addressText(read->record.lan1Ip),
                        written,
                        settingsDifferences(carriedSettings(target.storedSettings), written),
                        ignoredFields(document, stored.software),
                        stored.software,
                        unworkableAddresses(read->input)};
}

QString FieldChange::text() const
{
    // One arg call with all three values fills the places in a single pass; chained calls would
    // replace a "%2" that occurs inside a value.
    return QStringLiteral("%1: %2 -> %3").arg(field, valueText(from), valueText(to));
}

QString FieldChange::plainText() const
{
    const auto plain = [](const QJsonValue &v) {
        return v.isString() ? v.toString() : valueText(v);
    };
    return QStringLiteral("%1 %2 -> %3").arg(field, plain(from), plain(to));
}

QJsonObject FieldChange::json() const
{
    // Inserting an undefined value into a QJsonObject leaves the key out; null keeps all three
    // members present for a field that one side lacks.
    const auto data = [](const QJsonValue &v) { return v.isUndefined() ? QJsonValue() : v; };
    return {{QStringLiteral("field"), field},
            {QStringLiteral("from"), data(from)},
            {QStringLiteral("to"), data(to)}};
}

QString faultText(const FieldFault &fault)
{
    // The reverse of faultOfMessage: a message split there reads the same again here.
    return fault.field.isEmpty() ? fault.rule
                                 : QStringLiteral("%1: %2").arg(fault.field, fault.rule);
}

QJsonArray changesJson(const QList<FieldChange> &changes)
{
    QJsonArray array;
    for (const FieldChange &change : changes)
        array.append(change.json());
    return array;
}

QJsonArray faultsJson(const QList<FieldFault> &faults, const char *textKey)
{
    QJsonArray array;
    for (const FieldFault &fault : faults)
        array.append(QJsonObject{{QStringLiteral("field"),
                                  fault.field.isEmpty() ? QJsonValue() : fault.field},
                                 {QLatin1String(textKey), fault.rule}});
    return array;
}

namespace {
// Every key of either document whose value differs, those `leftOut` names
// aside.
QList<FieldChange> differencesBut(const QJsonObject &before, const QJsonObject &after,
                                  bool (*leftOut)(const QString &key))
{
    // Keys of the first document come first, then those only the second has, so the order of the
    // changes is the same on every run.
    QStringList keys = before.keys();
    for (const QString &key : after.keys())
        if (!keys.contains(key))
            keys << key;
    QList<FieldChange> differences;
    // value() is undefined for a missing key and so differs from any value present: {a: 1} against
    // {a: 1, b: 2} gives one change, b from undefined to 2.
    for (const QString &key : keys)
        if (!leftOut(key) && before.value(key) != after.value(key))
            differences.append({key, before.value(key), after.value(key)});
    return differences;
}

bool isBackupKey(const QString &key) { return key == BackupMemberKey; }
} // namespace

QList<FieldChange> settingsDifferences(const QJsonObject &before, const QJsonObject &after)
{
    return differencesBut(before, after, isVersionKey);
}

QList<FieldChange> documentDifferences(const QJsonObject &a, const QJsonObject &b)
{
    return differencesBut(a, b, isBackupKey);
}
