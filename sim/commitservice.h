// The Finish exchange: a Finish with the right tag commits every piece of
// pending work (a settings write, a received file) and is answered with
// FinishAck. Services hand in their commit step with addCommitStep.
#pragma once

#include "commanddispatcher.h"

#include <QList>

struct CommitOutcome {
    bool ok;
    QString note; // empty when the step had nothing to commit
};

class CommitService
{
public:
    using CommitStep = std::function<CommitOutcome()>;

    void addCommitStep(CommitStep step);
    void registerWith(CommandDispatcher &dispatcher);

private:
    HandlerResult onFinish(const QByteArray &request);

    QList<CommitStep> steps;
};
