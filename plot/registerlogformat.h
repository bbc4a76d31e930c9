// The register log's format, shared by its writer (registers --csv) and its
// reader (plot): an optional first line saying where the reads came from,
// then the header row, then one row per read.
#pragma once

#include <QString>
#include <QStringList>

// The fields every header row starts with, before one per register.
const QStringList &registerLogLeadingColumns();
// The column beside a value that holds its bytes in hexadecimal.
QString rawColumnName(const QString &valueColumn);

struct RegisterLogSource {
    QString converter; // "192.168.1.100:502"; empty when the log does not say
    QString unit;      // the Modbus unit identifier read
    QStringList types; // "int" or "float", one per register column
};

// The source line's fields: a marker that starts with '#', so CSV readers
// told to skip comments skip it, then key=value fields.
QStringList registerLogSourceFields(const RegisterLogSource &source);
// Whether a record is a source line (any record whose first field starts
// with '#'); fills *source with the keys it knows.
bool readRegisterLogSource(const QStringList &fields, RegisterLogSource *source);
