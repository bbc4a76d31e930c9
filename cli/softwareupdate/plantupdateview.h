// An update of one Converter among many, as its line of the run's progress:
// a line per step in a log, the bytes sent on the terminal's running line.
#pragma once

#include "plant/plantprogress.h"

#include "linkclient/updateobserver.h"

class PlantUpdateView : public UpdateObserver
{
public:
    PlantUpdateView(PlantProgress &progress, const QHostAddress &converter, qint64 size)
        : progress(progress), converter(converter), size(size)
    {}

    void versionsRead(const StoredSettingsReply &versions) override;
    void sendingStarted() override;
    void chunkSent(qint64 sent) override;
    void fileSent() override;
    void finishSent() override;
    void retrying(const QString &reason, int retry, int retries) override;
    void restarted(const StoredSettingsReply &versions) override;

private:
    PlantProgress &progress;
    const QHostAddress converter;
    const qint64 size;
    // The line changes once per percent: the workers share the progress's
    // lock, and a 2 MB file is 4000 chunks.
    int shownPercent = -1;
};
