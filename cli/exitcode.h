// The exit codes of quorvelctl, one per kind of outcome, so that a script can
// tell them apart.
#pragma once

enum ExitCode : int {
    // Done, and verified where the command verifies.
    ExitDone = 0,
    // No Converter answered, a step timed out, or the command port is taken.
    ExitNoAnswer = 1,
    // Bad usage or an invalid file: nothing was sent.
    ExitBadInput = 2,
    // The Converter refused, or a write failed.
    ExitRefused = 3,
    // The read-back differs from what was written.
    ExitReadBackDiffers = 4,
    // Finish went out and no FinishAck came: the work may or may not be
    // installed, so it is never retried and never reported as done.
    ExitMayBeInstalled = 5,
    // The Converter confirmed the commit but did not answer afterwards, so
    // the outcome could not be checked.
    ExitCommittedUnchecked = 6,
    // Interrupted by Ctrl-C or SIGTERM (128 + SIGINT, as shells report it).
    ExitInterrupted = 130,
};
