// The table of a deploy: a CSV header "address,FIELD,..." naming the
// document fields that differ per Converter, then one row per Converter,
// reached now at its address. A cell is read as a value of its field:
// addresses and the station name as text, numbers in plain decimal digits,
// a flag as true or false, a named field by its name or its code.
#pragma once

#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct DeployRow {
    int line = 0;
    QHostAddress address;
    // The row's fields, as the document writes them.
    QJsonObject values;
};

// The rows, or nothing with every fault in *errors as "NAME:LINE: reason"
// (NAME is how the table is named, LINE counts from 1): a header without
// address first, a column that is no field of the template or given twice,
// a row with another count of fields, an address that is none or is given
// twice, a value its field's type cannot take, or no row at all.
std::optional<QList<DeployRow>> readDeployTable(const QString &name, const QString &text,
                                                const QJsonObject &templateDocument,
                                                QStringList *errors);
