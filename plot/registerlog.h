// A register log as read back from its CSV file: one time per read, the
// response time, and one series of values per register column. A value that
// was not read is NaN, so a failed read stays a gap wherever it is drawn.
#pragma once

#include "registerlogformat.h"

#include <QString>
#include <QStringList>

#include <vector>

struct LogColumn {
    QString name;
    std::vector<double> values;
    bool integer = false; // the log's source line says "int"
};

struct RegisterLog {
    std::vector<qint64> timesMs; // UTC milliseconds since the epoch, one per read
    std::vector<double> responseMs;
    std::vector<bool> failed; // the read's status was not "ok"
    QList<LogColumn> columns;
    RegisterLogSource source;

    qsizetype readCount() const { return qsizetype(timesMs.size()); }
    QStringList columnNames() const;
};

struct RegisterLogError {
    int line = 0;
    QString message;
};

// Reads the whole text of a log. On a malformed text returns false and names
// the line (1-based) where the offending record starts.
bool parseRegisterLog(const QByteArray &text, RegisterLog *log, RegisterLogError *error);
