// How an operation on a Converter ended, one number per kind of outcome. The
// numbers are quorvelctl's exit codes, so that a script can tell them apart;
// what each means in words belongs to the program that reports them.
#pragma once

enum ExitCode : int {
    ExitDone = 0,
    ExitNoAnswer = 1,
    ExitBadInput = 2,
    ExitRefused = 3,
    ExitReadBackDiffers = 4,
    // Never retried and never reported as done: the Converter may or may not
    // have installed the work.
    ExitMayBeInstalled = 5,
    ExitCommittedUnchecked = 6,
    // Two configurations compared and found to differ: an answer, not a
    // failure, so apart from a Converter that did not answer.
    ExitConfigurationsDiffer = 7,
    // 128 + SIGINT, as shells report it.
    ExitInterrupted = 130,
};
