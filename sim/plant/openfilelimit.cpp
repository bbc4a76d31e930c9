/*
 * Best effort: if either call fails, the limit stays as it was and nothing is reported.
 */
#include "plant/openfilelimit.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

void raiseOpenFileLimit()
{
#ifndef _WIN32
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
#endif
}
