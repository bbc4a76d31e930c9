// One metric of a Sparkplug birth or data message, as the profile compares
// it with what it published before and before it is encoded.
#pragma once

#include <QList>
#include <QString>

#include <variant>

struct SparkplugMetric {
    QString name;
    // The datatype follows the alternative: Int32, Float, Boolean, Int64,
    // String.
    std::variant<qint32, float, bool, qint64, QString> value;
};

// Same name, datatype and value; a NaN is the same as a NaN, so that a
// register that reads NaN is not reported as changed on every poll.
bool sameMetric(const SparkplugMetric &a, const SparkplugMetric &b);

// Same names and datatypes in the same order: a host that holds one list's
// birth can take the other's values as data.
bool sameDefinitions(const QList<SparkplugMetric> &a, const QList<SparkplugMetric> &b);
