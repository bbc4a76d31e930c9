#include "commitservice.h"

#include "link/commanddatagram.h"

void CommitService::addDiscardStep(DiscardStep step) { discardSteps.append(std::move(step)); }

void CommitService::beginOperation()
{
    ready = nullptr;
    for (const DiscardStep &discard : discardSteps)
        discard();
}

void CommitService::readyToCommit(CommitStep step) { ready = std::move(step); }

void CommitService::registerWith(CommandDispatcher &dispatcher)
{
    dispatcher.setHandler(Peer::Finish,
                          [this](const QByteArray &request) { return onFinish(request); });
}

HandlerResult CommitService::onFinish(const QByteArray &request)
{
    if (!carriesFinishTag(request))
        return {QStringLiteral("ignored: wrong length or finish tag"), std::nullopt};
    if (!ready)
        return {QStringLiteral("ignored: no operation acknowledged to commit"), std::nullopt};
    const CommitOutcome outcome = ready();
    // The operation ends here, committed or not; a second Finish finds
    // nothing to commit.
    beginOperation();
    // A failed commit is not acknowledged: the assistant must not report
    // "Updated" for work that was not stored.
    return {outcome.note,
            outcome.ok ? std::optional<QByteArray>(finishDatagram(Peer::FinishAck)) : std::nullopt};
}
