// One settings write or file transfer on the command link, step by step: each
// request waits for its own acknowledgement, and only in its own step, so a
// late or stray reply never moves the operation on.
#pragma once

#include "linkclient/commandlink.h"

#include "link/awaitedreply.h"

#include <optional>

class LinkOperation
{
public:
    LinkOperation(CommandLink &link, const QHostAddress &converter, int timeoutMs);

    // Sends a request and waits for its acknowledgement; false when none came
    // in time or an acknowledgement came out of step, after which nothing of
    // this operation is awaited any more.
    bool exchange(const QByteArray &request);
    // Whether the last exchange failed on an acknowledgement that its
    // transfer did not wait for, rather than on the time limit.
    bool failedOutOfStep() const { return outOfStep; }

    // Finish, and the Converter's word that it has committed: nothing when
    // it came, else why the commit is unconfirmed. Once Finish has gone out
    // the Converter may have committed whatever its answer: a FinishAck
    // without the finish tag confirms nothing and denies nothing, as no
    // FinishAck at all.
    std::optional<QString> finish();

private:
    bool fromConverter(const LinkReply &reply) const;

    CommandLink &link;
    QHostAddress converter;
    int timeoutMs;
    AwaitedReply awaited;
    bool outOfStep = false;
};
