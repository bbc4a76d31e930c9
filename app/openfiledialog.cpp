/*
 * Gets a file name from the installed provider or, when none is set, from Qt's modal dialog, which
 * returns an empty string if the user cancels.
 */
#include "openfiledialog.h"

#include <QFileDialog>

namespace {
OpenFileNameProvider &provider()
{
    static OpenFileNameProvider instance;
    return instance;
}
} // namespace

QString askOpenFileName(QWidget *parent, const QString &caption, const QString &directory,
                        const QString &filter)
{
    if (provider())
        return provider()(parent, caption, directory, filter);
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

void setOpenFileNameProvider(OpenFileNameProvider replacement)
{
    provider() = std::move(replacement);
}
