// Takes update files (FileTransferStart, FileData, FileTransferEnd) and hands
// a file received to its end to the Finish exchange, which replaces the
// target. A start begins a new operation, which drops any work still pending.
#pragma once

#include "commanddispatcher.h"
#include "commitservice.h"
#include "filereceiver.h"

class FileTransferService
{
public:
    // Received files are stored in this directory, under their target's name.
    explicit FileTransferService(const QString &directory);

    void registerWith(CommandDispatcher &dispatcher, CommitService &commits);

private:
    HandlerResult onStart(const QByteArray &request);
    HandlerResult onData(const QByteArray &request);
    HandlerResult onEnd(const QByteArray &request);
    CommitOutcome commitReceived();

    FileReceiver receiver;
    QString target;
    // Set by registerWith.
    CommitService *commits = nullptr;
};
