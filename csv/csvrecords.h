// The records of a CSV text as spreadsheets write it: fields separated by
// commas, a quoted field holding commas, line breaks and doubled quotes, and
// the spaces around each field, inside its quotes too, left out.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct CsvRecord {
    // Where the record begins, counted from 1.
    int line = 0;
    QStringList fields;
};

// Every record, blank lines and lines beginning with # left out; a record
// that cannot be read is left out too, with "LINE: reason" in *errors.
QList<CsvRecord> csvRecords(const QString &text, QStringList *errors);
