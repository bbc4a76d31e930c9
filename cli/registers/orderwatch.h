// With --order auto, the Converter's word and byte order as a run of
// `quorvelctl registers` knows it: asked again whenever the Converter may
// have changed it, and a read decoded only in an order it has confirmed.
#pragma once

#include "commandparser.h"
#include "registers/descriptorread.h"
#include "registers/registersrun.h"

// What a log knows of the Converter's order with --order auto.
struct OrderWatch {
    // Not confirmed since the Converter may have changed it: at the start,
    // after a failed read, after a new connection.
    bool pending = true;
    // Confirmed once: a later confirmation that differs is a change.
    bool known = false;
    // The last ask got no answer, which was said on the error stream.
    bool unanswered = false;
};

// A Converter restarts after a new configuration, possibly with another
// order: after a failed read or a new connection the order is asked again,
// and a read is decoded only in an order the Converter has confirmed since.
// It is asked only of a read that carries values: during an outage asking
// would hold every row up by a timeout and decode nothing. False while the
// order is not confirmed; a change is noted on the error stream.
bool confirmOrder(RegistersRun &run, const RegisterRead &read, OrderWatch &watch, Console &console);
