// Keeps a trend picture of a register log up to date while the log grows:
// every tenth read it draws the log file again and replaces the picture in
// one step, so an image viewer left open on it always shows a whole picture.
#pragma once

#include "trendscene.h"

#include <QString>

class LogPictureRefresher
{
public:
    static constexpr int ReadsPerRefresh = 10;

    LogPictureRefresher(const QString &logFile, const QString &pictureFile,
                        const TrendOptions &options = {});

    // Call after each read has been written (and flushed) to the log. False
    // with a reason when a due picture could not be drawn or written.
    bool readLogged(QString *error);
    // At the end of the log: draws the reads logged since the last picture,
    // if there are any.
    bool finish(QString *error);

private:
    // Draws the picture now, for the reads since the last refresh.
    bool refresh(QString *error);

    QString m_logFile;
    QString m_pictureFile;
    TrendOptions m_options;
    int m_readsSinceRefresh = 0;
};
