// The Finish exchange. A Finish with the right tag commits only the operation
// that has just been acknowledged in full (a settings write, a received file)
// and is answered with FinishAck only when that commit succeeded. Every new
// operation first drops whatever an earlier one left pending, so the work of
// a failed operation is never committed by a later Finish.
#pragma once

#include "commanddispatcher.h"

#include <QList>

struct CommitOutcome {
    bool ok;
    QString note;
};

class CommitService
{
public:
    using CommitStep = std::function<CommitOutcome()>;
    using DiscardStep = std::function<void()>;

    // How a service drops the work it holds uncommitted.
    void addDiscardStep(DiscardStep step);
    // A new operation (SettingsRequest, NewSettings, FileTransferStart)
    // begins: every service drops its pending work, nothing is ready.
    void beginOperation();
    // The operation just acknowledged in full; the next Finish commits it.
    void readyToCommit(CommitStep step);

    void registerWith(CommandDispatcher &dispatcher);

private:
    HandlerResult onFinish(const QByteArray &request);

    QList<DiscardStep> discardSteps;
    CommitStep ready;
};
