// Small register logs made up for the tests, in memory or as CSV text.
#pragma once

#include "plot/registerlog.h"

#include <QDateTime>

#include <cmath>
#include <functional>
#include <limits>

inline constexpr qint64 LogStartMs = 1797285600000; // 2026-12-14T22:00:00Z
inline const double FailedRead = std::numeric_limits<double>::quiet_NaN();

// value(row, column) gives each cell; NaN for a failed read.
inline RegisterLog generatedLog(const QStringList &names, int rows, qint64 stepMs,
                                const std::function<double(int, int)> &value)
{
    RegisterLog log;
    for (const QString &name : names)
        log.columns.append({name, {}});
    log.timesMs.reserve(size_t(rows));
    for (auto &column : log.columns)
        column.values.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        log.timesMs.push_back(LogStartMs + row * stepMs);
        log.responseMs.push_back(2.5 + (row % 7) * 0.25);
        for (qsizetype k = 0; k < names.size(); ++k)
            log.columns[k].values.push_back(value(row, int(k)));
        // As the logger writes it: a failed read leaves every value empty.
        log.failed.push_back(!names.isEmpty() && std::isnan(log.columns.first().values.back()));
    }
    return log;
}

// The same as the logger writes it.
inline QByteArray logCsv(const RegisterLog &log)
{
    QByteArray text = "timestamp,response_ms,status";
    for (const LogColumn &column : log.columns)
        text += ',' + column.name.toUtf8();
    text += "\r\n";
    for (size_t row = 0; row < log.timesMs.size(); ++row) {
        const bool failed = !log.columns.isEmpty() && std::isnan(log.columns.first().values[row]);
        text += QDateTime::fromMSecsSinceEpoch(log.timesMs[row], Qt::UTC)
                    .toString(Qt::ISODateWithMs)
                    .toUtf8();
        text += failed ? ",,timeout" : ',' + QByteArray::number(log.responseMs[row]) + ",ok";
        for (const LogColumn &column : log.columns)
            text += ',' + (failed ? QByteArray() : QByteArray::number(column.values[row], 'g', 9));
        text += "\r\n";
    }
    return text;
}
