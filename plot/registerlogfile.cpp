#include "registerlogfile.h"

#include "files/regularfile.h"

#include <QFile>

bool readRegisterLogFile(const QString &fileName, RegisterLog *log, QString *error)
{
    QFile file;
    if (const std::optional<QString> problem = openRegularFile(file, fileName)) {
        *error = *problem;
        return false;
    }
    // Read, not mapped: a log that another program shortens under a mapping
    // ends the reader with SIGBUS. Rows appended meanwhile are left for the
    // next read; a log that shrinks is an error.
    const qint64 size = file.size();
    QByteArray text(qsizetype(size), Qt::Uninitialized);
    const qint64 got = file.read(text.data(), size);
    if (got != size) {
        *error = got < 0 ? QStringLiteral("%1: %2").arg(fileName, file.errorString())
                         : QStringLiteral("%1: the file shrank from %2 to %3 bytes while it was "
                                          "read; it is being changed")
                               .arg(fileName)
                               .arg(size)
                               .arg(got);
        return false;
    }
    RegisterLogError logError;
    if (!parseRegisterLog(text, log, &logError)) {
        *error = QStringLiteral("%1:%2: %3").arg(fileName).arg(logError.line).arg(logError.message);
        return false;
    }
    return true;
}
