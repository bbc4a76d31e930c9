#include "monitor/alertrules.h"

#include "monitor/yamltext.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// One series per Converter with its station: the identity shown now while
// it is up, otherwise the one last shown within a day.
const QString StationOf = QStringLiteral(
    "group by (job, instance, converter, station) (quorvel_converter_info or on (job, instance, "
    "converter) topk by (job, instance, converter) (1, "
    "last_over_time(quorvel_converter_info[1d])))");

// `expression` with the Converter's station as a label; without it for a
// Converter whose identity was never shown, so that it alerts all the same.
QString withStation(const QString &expression)
{
    return QStringLiteral("(%1) * on (job, instance, converter) group_left (station) %2 or on "
                          "(job, instance, converter) (%1)")
        .arg(expression, StationOf);
}

// The Converter as the annotations name it.
const QString Who = QStringLiteral(
    "Converter {{ $labels.converter }}{{ with $labels.station }} (station {{ . }}){{ end }}");

struct AlertRule {
    const char *name;
    QString expression;
    const char *pendingFor; // empty: at once
    const char *severity;
    const char *summary;     // after Who
    const char *description; // after Who
};

QJsonObject ruleObject(const AlertRule &rule)
{
    QJsonObject object{
        {QStringLiteral("alert"), QLatin1String(rule.name)},
        {QStringLiteral("expr"), rule.expression},
        {QStringLiteral("labels"), QJsonObject{{QStringLiteral("severity"), rule.severity}}},
        {QStringLiteral("annotations"),
         QJsonObject{{QStringLiteral("summary"), Who + QLatin1String(rule.summary)},
                     {QStringLiteral("description"), Who + QLatin1String(rule.description)}}}};
    if (*rule.pendingFor)
        object.insert(QStringLiteral("for"), QLatin1String(rule.pendingFor));
    return object;
}

// Each Converter not on the software most of the plant runs; in a tie for
// the most, every Converter of the tied versions.
const QString UnlikeThePlant = QStringLiteral(
    "quorvel_converter_info and on (software_version) (count by (software_version) "
    "(quorvel_converter_info) < on () group_left () max(count by (software_version) "
    "(quorvel_converter_info))) or quorvel_converter_info and on () (count(count by "
    "(software_version) (quorvel_converter_info) == on () group_left () max(count by "
    "(software_version) (quorvel_converter_info))) > 1)");

QJsonArray rules()
{
    // clang-format off
    const AlertRule all[] = {
        {"QuorvelConverterDown", withStation(QStringLiteral("quorvel_converter_up == 0")), "5m",
         "critical", " is down",
         " has answered no register read for 5 minutes; its values are not shown meanwhile."},
        {"QuorvelRegisterReadsFailing",
         withStation(QStringLiteral("increase(quorvel_read_failures_total[5m]) > 0")), "5m",
         "warning", ": register reads failing ({{ $labels.reason }})",
         " has failed register reads with reason {{ $labels.reason }} for 5 minutes."},
        {"QuorvelByteOrderChanged",
         withStation(QStringLiteral("increase(quorvel_byte_order_changes_total[1h]) > 0")), "",
         "warning", " changed its word and byte order",
         " reported another word and byte order within the last hour; its values are decoded "
         "in the new one, and whatever else reads it must use it too."},
        {"QuorvelConfigurationDrifted",
         withStation(QStringLiteral("quorvel_config_drift_fields > 0")), "5m", "warning",
         ": configuration drifted",
         " holds a configuration that differs from its expected one in {{ $value }} field(s); "
         "the monitor's log names them."},
        {"QuorvelSoftwareVersionsDiffer", UnlikeThePlant, "30m", "warning",
         " runs other software than the plant",
         " runs software {{ $labels.software_version }}, which no more of the plant's "
         "Converters run than another version."},
        {"QuorvelIdentityNotRead",
         withStation(QStringLiteral("increase(quorvel_identity_read_failures_total[5m]) > 0")),
         "5m", "warning", ": identity not read ({{ $labels.reason }})",
         " has had its identity unread for 5 minutes: {{ if eq $labels.reason \"port_taken\" }}"
         "another program holds the command port (UDP 50026){{ else }}no answer over the command "
         "link{{ end }}."},
    };
    // clang-format on
    QJsonArray array;
    for (const AlertRule &rule : all)
        array.append(ruleObject(rule));
    return array;
}

} // namespace

QByteArray monitorAlertRules()
{
    return yamlText(
        QJsonObject{{QStringLiteral("groups"),
                     QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("quorvel")},
                                            {QStringLiteral("rules"), rules()}}}}});
}
