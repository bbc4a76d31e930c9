/*
 * Writes through QSaveFile's temporary file, which replaces the target only when commit()
 * succeeds; a short write counts as failure.
 */
#include "wholefile.h"

#include <QSaveFile>

bool writeWholeFile(const QString &fileName, const QByteArray &content, QString *error)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    *error = file.errorString();
    return false;
}
