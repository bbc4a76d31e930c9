// The exchange that closes a settings write or a file transfer: Finish with
// the finish tag, and the Converter's FinishAck.
#pragma once

#include "commandlinkclient.h"

enum class FinishOutcome {
    Committed,
    // No FinishAck within the timeout.
    NoAnswer,
    // A FinishAck without the finish tag: nothing is confirmed.
    WrongTag,
};

FinishOutcome finishAndWait(CommandLinkClient &link, const QHostAddress &converter, int timeoutMs);
