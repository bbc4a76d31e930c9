// Which reply the settings write or file transfer in progress is waiting for.
// The Converter's acknowledgements name no request, so a reply counts only in
// the step that waits for it: one that comes before its request, after its
// step has timed out or after the operation has failed is late or stray, and
// acting on it would send requests for an operation that is already over
// (a transfer resumed from a closed file, a Finish after a failure).
#pragma once

#include "link/peercontract.h"

#include <QByteArray>

#include <optional>

class AwaitedReply
{
public:
    // A request has gone out: from now on its reply is the one awaited. A
    // request without a reply of its own (SettingsRequest) changes nothing.
    // NewSettings and FileTransferStart begin a new operation, which no
    // longer takes the answer to an earlier Finish.
    void sent(Peer::Kind request);

    enum class Verdict {
        Taken,     // answers the step that is waiting, which is now over
        Ignored,   // belongs to no step in progress: late, early or stray
        OutOfStep, // a transfer's acknowledgement that its transfer did not wait for
    };
    // What `reply` (one of the four acknowledgements, not FinishAck) is. A
    // second copy of a reply is taken only once the next request has gone
    // out. While a transfer runs, until its Finish, an acknowledgement of one
    // of its kinds that is not awaited shows that the one-to-one pairing of
    // requests and acknowledgements is lost (acknowledgements name nothing):
    // an earlier copy may already have been taken for a chunk the Converter
    // never got, so the transfer must not be committed.
    Verdict take(Peer::Kind reply);

    // The operation has failed (no answer in time, the file could not be
    // read whole): nothing it sent is awaited any more. A Finish already
    // sent stays outstanding, because its FinishAck is the Converter's word
    // that it has committed.
    void abandon();

    enum class FinishAnswer {
        NotOutstanding, // no Finish waits for an answer: changes nothing
        WrongTag,       // the Finish is still unanswered
        Committed,      // the Converter has committed what it received
    };
    FinishAnswer takeFinishAck(const QByteArray &datagram);

private:
    std::optional<Peer::Kind> awaitedReply;
    bool finishSent = false;
    // From FileTransferStart until its Finish or its failure.
    bool transferRunning = false;
};
