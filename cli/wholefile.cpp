/*
 * QSaveFile writes to a temporary file that replaces the target only in commit(); a short write
 * never gets there.
 */
#include "wholefile.h"

#include <QSaveFile>

Result<void> writeWholeFile(const QString &fileName, const QByteArray &content)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return {};
    return Failure{ExitRefused,
                   QStringLiteral("%1: cannot write: %2").arg(fileName, file.errorString())};
}
