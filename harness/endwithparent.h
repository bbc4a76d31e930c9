// For a helper process that a test or a benchmark starts (converter-sim,
// in.tftpd): called in the child between fork and exec, it makes the child
// end with its starter, so that a crash leaves no server on the fixed ports.
// Only async-signal-safe calls, as the place it runs requires.
#pragma once

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

inline void endWithParent(pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The starter may have gone before the line above took effect.
    if (::getppid() != parent)
        ::_exit(127);
}
