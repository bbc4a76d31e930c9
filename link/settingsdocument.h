// The configuration as quorvelctl shows, stores and checks it: the JSON
// document of a Converter's settings record, what a write of such a document
// to a given Converter will do, and the window's rules applied to it.
#pragma once

#include "validation/formpass.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A reader's message as a fault: "slaveId: is missing" names its field; one
// about the document as a whole ("not JSON at character 3: ...") names none.
FieldFault faultOfMessage(const QString &message);

// The document of a StoredSettings reply: every field, the versions too.
QJsonObject storedSettingsDocument(const QByteArray &storedSettings);

// The one member beyond the fields that a configuration may hold: an object
// of facts about a backup (where and when it was read), which a write leaves
// aside, so that a backup file is restored as it is.
inline const QString BackupMemberKey = QStringLiteral("backup");

// The fields that the Converter which sent this StoredSettings carries, no
// versions: what a write can change and what a read-back shows.
QJsonObject carriedSettings(const QByteArray &storedSettings);

// One field whose value differs; an undefined value is a field one side lacks.
struct FieldChange {
    QString field;
    QJsonValue from;
    QJsonValue to;

    // "field: old -> new", values as the document writes them.
    QString text() const;
    // "field old -> new", a text value without its quotes: a line of a
    // history's commit message.
    QString plainText() const;
    // {"field", "from", "to"}, values as in the document, null when absent.
    QJsonObject json() const;
};

// A write of a document to the Converter whose StoredSettings it answers.
struct SettingsPlan {
    QByteArray newSettings; // the whole NewSettings datagram
    QString lan1Ip;         // where the Converter answers once it has restarted
    // The fields the Converter carries, as they will be written: what the
    // read-back must show.
    QJsonObject written;
    // From what the Converter holds to what is written.
    QList<FieldChange> changes;
    // Fields of the document that the Converter's software does not carry.
    QStringList ignored;
    Peer::Version software;
    // Addresses the rules accept but that cannot work; written all the same.
    QList<FieldFault> warnings;
};

// The faults of a document that do not depend on the Converter it goes to:
// its shape and the window's validation pass; empty when nothing breaks.
QList<FieldFault> documentFaults(const QJsonObject &document);

// What the Converter may be sent. A value the form cannot choose passes only
// when the Converter holds it already or `allowUnlisted` is set.
struct SettingsTarget {
    QByteArray storedSettings;
    bool allowUnlisted = false;
};

// The plan, or nothing with every reason in *faults: a field that is missing,
// of the wrong type or out of range, every rule of the window's validation
// pass that the configuration breaks, and every value the form cannot choose.
std::optional<SettingsPlan> planSettings(const QJsonObject &document, const SettingsTarget &target,
                                         QList<FieldFault> *faults);

// "field: rule", or the rule alone for the document as a whole.
QString faultText(const FieldFault &fault);

// [{"field", "from", "to"}, ...] for scripts.
QJsonArray changesJson(const QList<FieldChange> &changes);
// [{"field": name or null, textKey: rule}, ...] for scripts.
QJsonArray faultsJson(const QList<FieldFault> &faults, const char *textKey);

// Every field whose value differs; the versions, which no write changes, are
// left out.
QList<FieldChange> settingsDifferences(const QJsonObject &before, const QJsonObject &after);

// Every field whose value differs between two configurations, the versions
// too; a backup's own member, which says where and when it was read, is no
// field.
QList<FieldChange> documentDifferences(const QJsonObject &a, const QJsonObject &b);
