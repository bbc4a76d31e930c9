/*
 * Loads a register log file into log by handing its bytes to parseRegisterLog, and puts the file
 * name and line number in front of a parse error.
 */
#include "registerlogfile.h"

#include <QFile>

bool readRegisterLogFile(const QString &fileName, RegisterLog *log, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    // Mapped rather than copied: a night's log at a fast rate is tens of MB.
    const qint64 size = file.size();
    uchar *mapped = size > 0 ? file.map(0, size) : nullptr;
    // Borrows the mapped bytes without copying, so file must live until parsing ends. An empty
    // file is not mapped and goes through readAll.
    const QByteArray text =
        mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(size))
               : file.readAll();
    RegisterLogError logError;
    if (!parseRegisterLog(text, log, &logError)) {
        *error = QStringLiteral("%1:%2: %3").arg(fileName).arg(logError.line).arg(logError.message);
        return false;
    }
    return true;
}
