/*
 * Prints, for one Converter after another, what its outcome holds in JSON details: the changes,
 * then the warnings, then the fields its software lacks. The printers only read the outcomes and
 * share nothing but the stream. A part without entries prints nothing, so an outcome without
 * details leaves no trace.
 */
#include "deploy/deploydetails.h"

#include "link/settingsdocument.h"

#include "link/softwareversion.h"

#include <QJsonArray>

namespace {

// A missing key reads as an empty array and so gives an empty list.
QStringList texts(const QJsonObject &details, const char *key)
{
    QStringList list;
    for (const QJsonValue &value : details.value(QLatin1String(key)).toArray())
        list << value.toString();
    return list;
}

FieldChange changeOf(const QJsonObject &json)
{
    // JSON has no undefined value, so a side without a value arrives as null. It is turned back
    // into Undefined before FieldChange makes its text; an absent key is Undefined already.
    const auto value = [&json](const char *key) {
        const QJsonValue v = json.value(QLatin1String(key));
        return v.isNull() ? QJsonValue(QJsonValue::Undefined) : v;
    };
    return {json.value(QStringLiteral("field")).toString(), value("from"), value("to")};
}

void printChanges(QTextStream &out, const ConverterOutcome &outcome)
{
    const QJsonArray changes = outcome.details.value(QStringLiteral("changes")).toArray();
    if (changes.isEmpty())
        return;
    out << QStringLiteral("%1: changes (field: old -> new):\n").arg(outcome.address.toString());
    for (const QJsonValue &change : changes)
        out << QStringLiteral("  %1\n").arg(changeOf(change.toObject()).text());
}

void printWarnings(QTextStream &out, const ConverterOutcome &outcome)
{
    for (const QJsonValue &warning : outcome.details.value(QStringLiteral("warnings")).toArray()) {
        const QJsonObject fault = warning.toObject();
        out << QStringLiteral("%1: warning: %2\n")
                   .arg(outcome.address.toString(),
                        faultText({fault.value(QStringLiteral("field")).toString(),
                                   fault.value(QStringLiteral("warning")).toString()}));
    }
}

// The fields the software lacks: those of the template, as set tells them,
// and those the row gives, which refuse the row or are dropped from it.
void printLeftOut(QTextStream &out, const ConverterOutcome &outcome)
{
    const QStringList dropped = texts(outcome.details, "dropped");
    QStringList ignored = texts(outcome.details, "ignored");
    // A field in both lists is told once, as dropped. With stationName and wordOrder ignored and
    // wordOrder dropped, the first line names stationName and the second wordOrder.
    ignored.removeIf([&dropped](const QString &field) { return dropped.contains(field); });
    if (ignored.isEmpty() && dropped.isEmpty())
        return;
    // Dereferences `before` without a test: an outcome that lists such fields must also hold the
    // reply from which the software was known. The return above spares outcomes without a reply.
    const QString software = Peer::versionText(outcome.before->software);
    const QString address = outcome.address.toString();
    if (!ignored.isEmpty())
        out << QStringLiteral("%1: software %2 does not carry %3: neither written nor read back\n")
                   .arg(address, software, ignored.join(QStringLiteral(", ")));
    if (!dropped.isEmpty())
        out << QStringLiteral("%1: software %2 cannot store the row's %3\n")
                   .arg(address, software, dropped.join(QStringLiteral(", ")));
}

} // namespace

void printDeployDetails(QTextStream &out, const QList<ConverterOutcome> &outcomes)
{
    for (const ConverterOutcome &outcome : outcomes) {
        printChanges(out, outcome);
        printWarnings(out, outcome);
        printLeftOut(out, outcome);
    }
}
