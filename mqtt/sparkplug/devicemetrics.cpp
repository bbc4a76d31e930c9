/*
 * Turns a Converter's snapshot into the metric list that births and data messages share.
 * isDevice() is the gate: it must hold before deviceMetrics() is called. The list keeps a fixed
 * order, registers first and identity after, because the profile compares an old and a new list
 * position by position.
 */
#include "mqtt/sparkplug/devicemetrics.h"

#include <QSet>

const char RebirthMetric[] = "Node Control/Rebirth";

namespace {

// The descriptor file's type 1 is a 32-bit float, every other a 32-bit
// signed integer.
constexpr qint32 FloatType = 1;

// A register's metric name: its source, made unique by its position when an
// earlier register (or none at all) has the same.
QStringList registerNames(const QList<RegisterDescriptor> &descriptors)
{
    QStringList names;
    QSet<QString> taken;
    for (qsizetype k = 0; k < descriptors.size(); ++k) {
        QString name = QStringLiteral("Registers/") + descriptors.at(k).source;
        // Sources "P", "" and "P" give "Registers/P", "Registers/ [1]" and "Registers/P [2]"; the
        // number is the position in the descriptor list, so moving a descriptor can rename its
        // metric.
        if (descriptors.at(k).source.isEmpty() || taken.contains(name))
            name += QStringLiteral(" [%1]").arg(k);
        taken.insert(name);
        names.append(name);
    }
    return names;
}

// The casts choose the variant's alternative, and so the datatype that is sent. The integer cast
// drops a fraction (2.9 becomes 2) and needs a value within the range of qint32.
SparkplugMetric registerMetric(const QString &name, const RegisterDescriptor &descriptor,
                               double value)
{
    if (descriptor.type == FloatType)
        return {name, float(value)};
    return {name, qint32(value)};
}

SparkplugMetric identityMetric(const char *name, const QString &value)
{
    return {QStringLiteral("Identity/") + QLatin1String(name), value};
}

} // namespace

bool isDevice(const ConverterSnapshot &converter, const PlantView &plant)
{
    // Without the test for empty descriptors, a Converter with no values would pass the size
    // comparison as 0 == 0.
    return converter.up && converter.identity && !plant.descriptors.isEmpty()
           && converter.values.size() == plant.descriptors.size();
}

// Reads the identity and one value per descriptor unchecked, relying on isDevice().
QList<SparkplugMetric> deviceMetrics(const ConverterSnapshot &converter, const PlantView &plant)
{
    QList<SparkplugMetric> metrics;
    const QStringList names = registerNames(plant.descriptors);
    for (qsizetype k = 0; k < plant.descriptors.size(); ++k)
        metrics.append(
            registerMetric(names.at(k), plant.descriptors.at(k), converter.values.at(k)));
    const ConverterIdentity &identity = *converter.identity;
    metrics.append({identityMetric("Address", converter.address.toString()),
                    identityMetric("Station", identity.station),
                    identityMetric("Mode", identity.mode),
                    identityMetric("LAN1 Address", identity.lan1Address),
                    identityMetric("Software Version", identity.softwareVersion),
                    identityMetric("Factory Reset Version", identity.factoryResetVersion),
                    identityMetric("Word Order", identity.wordOrder),
                    identityMetric("Byte Order", identity.byteOrder),
                    identityMetric("Descriptor File", plant.descriptorFile)});
    return metrics;
}

QList<SparkplugMetric> nodeDeathMetrics(int bdSeq)
{
    // Without the cast the int would select Int32 instead of Int64.
    return {{QStringLiteral("bdSeq"), qint64(bdSeq)}};
}

QList<SparkplugMetric> nodeMetrics(int bdSeq)
{
    return nodeDeathMetrics(bdSeq) << SparkplugMetric{QLatin1String(RebirthMetric), false};
}
