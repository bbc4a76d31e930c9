/*
 * Redraws the picture of a register log while that log grows: readLogged counts reads and passes
 * each ReadsPerRefresh-th one on to refresh, which parses the whole file anew and paints it.
 */
#include "logpicturerefresher.h"

#include "trendpicture.h"

#include <QFile>

LogPictureRefresher::LogPictureRefresher(const QString &logFile, const QString &pictureFile,
                                         const TrendOptions &options)
    : m_logFile(logFile), m_pictureFile(pictureFile), m_options(options)
{
}

bool LogPictureRefresher::readLogged(QString *error)
{
    if (++m_readsSinceRefresh < ReadsPerRefresh)
        return true;
    return refresh(error);
}

bool LogPictureRefresher::refresh(QString *error)
{
    // Reset before anything can fail, so after a failed refresh readLogged waits for a full round
    // of reads before the next try.
    m_readsSinceRefresh = 0;
    QFile file(m_logFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(m_logFile, file.errorString());
        return false;
    }
    RegisterLog log;
    RegisterLogError logError;
    if (!parseRegisterLog(file.readAll(), &log, &logError)) {
        *error = QStringLiteral("%1:%2: %3").arg(m_logFile).arg(logError.line).arg(logError.message);
        return false;
    }
    if (log.readCount() == 0)
        return true;
    return writeTrendPicture(log, m_options, m_pictureFile, error);
}
