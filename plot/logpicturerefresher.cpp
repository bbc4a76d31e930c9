/*
 * Counts the logged reads and, when a picture is due, parses the whole log file again and draws it
 * from scratch.
 */
#include "logpicturerefresher.h"

#include "registerlogfile.h"
#include "trendpicture.h"

LogPictureRefresher::LogPictureRefresher(const QString &logFile, const QString &pictureFile,
                                         const TrendOptions &options)
    : m_logFile(logFile), m_pictureFile(pictureFile), m_options(options)
{}

bool LogPictureRefresher::readLogged(QString *error)
{
    if (++m_readsSinceRefresh < ReadsPerRefresh)
        return true;
    return refresh(error);
}

bool LogPictureRefresher::finish(QString *error)
{
    return m_readsSinceRefresh == 0 || refresh(error);
}

bool LogPictureRefresher::refresh(QString *error)
{
    // Reset before the work, so after a failure the next attempt waits for further reads.
    m_readsSinceRefresh = 0;
    RegisterLog log;
    if (!readRegisterLogFile(m_logFile, &log, error))
        return false;
    // A log without reads leaves the picture file alone and counts as success.
    if (log.readCount() == 0)
        return true;
    return trendPanelsFit(log, m_options, error)
           && writeTrendPicture(log, m_options, m_pictureFile, error);
}
