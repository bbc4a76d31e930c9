#include "deploy/deploytargets.h"

#include "addressargument.h"

#include "link/fieldbusmode.h"
#include "link/settingsdocument.h"
#include "link/settingsjson.h"

#include <QHash>

namespace {

const QString Lan1Ip = QStringLiteral("lan1Ip");
const QString StationName = QStringLiteral("stationName");
const QString Mode = QStringLiteral("mode");

QJsonObject rowDocument(const QJsonObject &templateDocument, const DeployRow &row)
{
    QJsonObject document = templateDocument;
    for (auto value = row.values.begin(); value != row.values.end(); ++value)
        document.insert(value.key(), value.value());
    return document;
}

// The mode as the configuration reads it, whichever way the document writes
// it: "PROFINET" or its code 5.
bool inProfinetMode(const QJsonObject &document)
{
    const SettingsRecord defaults;
    QStringList errors;
    const std::optional<SettingsDocument> read =
        settingsFromJsonObject({{Mode, document.value(Mode)}}, &defaults, &errors);
    return read && FieldBusMode(read->record.mode) == FieldBusMode::Profinet;
}

// A fault of a row's document that the template has on its own, in a field
// the row leaves as the template has it: the template's to mend, not the row's.
bool isTemplates(const FieldFault &fault, const QList<FieldFault> &templateFaults,
                 const DeployRow &row)
{
    return templateFaults.contains(fault) && !row.values.contains(fault.field);
}

// The faults between rows, each at the later row of a pair.
class CrossCheck
{
public:
    explicit CrossCheck(const QList<DeployRow> &rows)
    {
        for (const DeployRow &row : rows)
            reachedAt.insert(row.address.toString(), row.line);
    }

    QStringList faults(const DeployRow &row, const QJsonObject &document)
    {
        QStringList found;
        const std::optional<QHostAddress> lan1 =
            converterAddress(document.value(Lan1Ip).toString());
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
        if (inProfinetMode(document) && !station.isEmpty())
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

std::optional<QList<DeployTarget>> deployTargets(const DeploySources &sources,
                                                 const QJsonObject &templateDocument,
                                                 const QList<DeployRow> &rows, QStringList *errors)
{
    const QList<FieldFault> templateFaults = documentFaults(templateDocument);
    QStringList templates;
    QStringList rowFaults;
    CrossCheck crossCheck(rows);
    QList<DeployTarget> targets;
    for (const DeployRow &row : rows) {
        const QJsonObject document = rowDocument(templateDocument, row);
        QStringList faults;
        for (const FieldFault &fault : documentFaults(document)) {
            const QString text = faultText(fault);
            if (!isTemplates(fault, templateFaults, row))
                faults << text;
            else if (!templates.contains(text))
                templates << text;
        }
        faults << crossCheck.faults(row, document);
        for (const QString &fault : faults)
            rowFaults << QStringLiteral("%1:%2: %3").arg(sources.table).arg(row.line).arg(fault);
        targets.append({row.address, document, row.values.keys()});
    }
    for (const QString &fault : templates)
        errors->append(QStringLiteral("%1: %2").arg(sources.templateName, fault));
    errors->append(rowFaults);
    if (!templates.isEmpty() || !rowFaults.isEmpty())
        return std::nullopt;
    return targets;
}
