// What an update tells while it goes on: a bar and console lines for one
// Converter, a line among many for a run on many. Called on the thread that
// runs the update.
#pragma once

#include "link/convertersettings.h"

#include <QString>

class UpdateObserver
{
public:
    virtual ~UpdateObserver() = default;

    virtual void versionsRead(const StoredSettingsReply &) {}
    // FileTransferStart is acknowledged; the chunks follow.
    virtual void sendingStarted() {}
    virtual void chunkSent(qint64 sent) = 0;
    // Every chunk is acknowledged and the file still holds what was sent.
    virtual void fileSent() {}
    // The chunks are over, sent whole or not.
    virtual void sendingEnded() {}
    virtual void finishSent() {}
    // A failed attempt before Finish, started again from FileTransferStart.
    virtual void retrying(const QString &reason, int retry, int retries) = 0;
    virtual void restarted(const StoredSettingsReply &) {}
};
