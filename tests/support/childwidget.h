// The named child of a window under test, or a fatal failure naming it: a
// renamed widget stops the test at once instead of crashing it later.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

template <typename T = QWidget> T *childOrFail(const QObject &parent, const QString &name)
{
    T *found = parent.findChild<T *>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}
