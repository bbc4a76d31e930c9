#include "commitservice.h"

#include "link/commanddatagram.h"

#include <QStringList>

void CommitService::addCommitStep(CommitStep step)
{
    steps.append(std::move(step));
}

void CommitService::registerWith(CommandDispatcher &dispatcher)
{
    dispatcher.setHandler(Peer::Finish, [this](const QByteArray &request) { return onFinish(request); });
}

HandlerResult CommitService::onFinish(const QByteArray &request)
{
    if (!carriesFinishTag(request))
        return {QStringLiteral("ignored: wrong length or finish tag"), std::nullopt};
    QStringList notes;
    bool ok = true;
    for (const CommitStep &step : steps) {
        const CommitOutcome outcome = step();
        ok = ok && outcome.ok;
        if (!outcome.note.isEmpty())
            notes << outcome.note;
    }
    if (notes.isEmpty())
        notes << QStringLiteral("nothing pending");
    // A failed commit is not acknowledged: the assistant must not report
    // "Updated" for a configuration that was not stored.
    return {notes.join(QStringLiteral("; ")),
            ok ? std::optional<QByteArray>(finishDatagram(Peer::FinishAck)) : std::nullopt};
}
