/*
 * Merges each row into the template and checks the results before any target is handed out. Each
 * document is checked alone by documentFaults, then against the other rows by a CrossCheck, which
 * remembers what earlier rows took. The rows are gone through to the end even after a fault, and a
 * single fault withholds all the targets.
 */
#include "plant/deploytargets.h"

#include "addressargument.h"
#include "settings/settingsdocument.h"

#include <QHash>

namespace {

const QString Lan1Ip = QStringLiteral("lan1Ip");
const QString StationName = QStringLiteral("stationName");
const QString Mode = QStringLiteral("mode");

QJsonObject rowDocument(const QJsonObject &templateDocument, const DeployRow &row)
{
    // Works on a copy, so one row's values do not reach the next; fields the row does not name
    // keep the template's value.
    QJsonObject document = templateDocument;
    for (auto value = row.values.begin(); value != row.values.end(); ++value)
        document.insert(value.key(), value.value());
    return document;
}

QString faultText(const FieldFault &fault)
{
    return fault.field.isEmpty() ? fault.rule
                                 : QStringLiteral("%1: %2").arg(fault.field, fault.rule);
}

// The faults between rows, each at the later row of a pair.
class CrossCheck
{
public:
    explicit CrossCheck(const QList<DeployRow> &rows)
    {
        // All rows are taken in before the first check, so a row can also clash with the current
        // address of a row below it.
        for (const DeployRow &row : rows)
            reachedAt.insert(row.address.toString(), row.line);
    }

    QStringList faults(const DeployRow &row, const QJsonObject &document)
    {
        QStringList found;
        const std::optional<QHostAddress> lan1 =
            converterAddress(document.value(Lan1Ip).toString());
        // A lan1Ip that is no address takes part in no comparison between rows.
        if (lan1) {
            const QString text = lan1->toString();
            if (const int other = claim(lan1s, text, row.line))
                found << QStringLiteral("lan1Ip: %1 is line %2's LAN1 address too")
                             .arg(text)
                             .arg(other);
            const int reached = reachedAt.value(text);
            if (reached && reached != row.line)
                found << QStringLiteral("lan1Ip: %1 is where line %2's Converter is reached now")
                             .arg(text)
                             .arg(reached);
        }
        // A station name is a name on the network in PROFINET mode alone.
        const QString station = document.value(StationName).toString();
        if (document.value(Mode) == QLatin1String("PROFINET") && !station.isEmpty())
            if (const int other = claim(stations, station, row.line))
                found << QStringLiteral("stationName: \"%1\" is line %2's station name too")
                             .arg(station)
                             .arg(other);
        return found;
    }

private:
    // The line that took `key` before, or 0 when `line` is the first.
    static int claim(QHash<QString, int> &taken, const QString &key, int line)
    {
        const int before = taken.value(key);
        if (!before)
            taken.insert(key, line);
        return before;
    }

    QHash<QString, int> reachedAt;
    QHash<QString, int> lan1s;
    QHash<QString, int> stations;
};

} // namespace

std::optional<QList<DeployTarget>> deployTargets(const QString &name,
                                                 const QJsonObject &templateDocument,
                                                 const QList<DeployRow> &rows, QStringList *errors)
{
    const qsizetype faultsBefore = errors->size();
    CrossCheck crossCheck(rows);
    QList<DeployTarget> targets;
    for (const DeployRow &row : rows) {
        const QJsonObject document = rowDocument(templateDocument, row);
        QStringList faults;
        for (const FieldFault &fault : documentFaults(document))
            faults << faultText(fault);
        // Called once per row and in table order, because the check also records what the row
        // takes.
        faults << crossCheck.faults(row, document);
        for (const QString &fault : faults)
            errors->append(QStringLiteral("%1:%2: %3").arg(name).arg(row.line).arg(fault));
        // Added even when the row has faults; the whole list is then dropped below.
        targets.append({row.address, document});
    }
    if (errors->size() != faultsBefore)
        return std::nullopt;
    return targets;
}
