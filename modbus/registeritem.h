// A cell of the register table: shown and selectable, never editable.
#pragma once

#include <QTableWidgetItem>

inline QTableWidgetItem *newRegisterItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}
