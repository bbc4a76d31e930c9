// A cell of the register table: shown and selectable, never editable.
#pragma once

#include <QTableWidgetItem>

// The column of the register table that the reads fill.
constexpr int RegisterValueColumn = 2;

inline QTableWidgetItem *newRegisterItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}
