// Asks the engineer for a file to open. Tests install a scripted answer in
// place of the modal dialog, and can check the caption and filter it was given.
#pragma once

#include <QString>

#include <functional>

class QWidget;

using OpenFileNameProvider =
    std::function<QString(QWidget *parent, const QString &caption, const QString &directory,
                          const QString &filter)>;

QString askOpenFileName(QWidget *parent, const QString &caption, const QString &directory,
                        const QString &filter);

// An empty provider restores the real dialog.
void setOpenFileNameProvider(OpenFileNameProvider provider);
