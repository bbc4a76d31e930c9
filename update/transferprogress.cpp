/*
 * Turns the bytes left into a bar value: 500 of 1000 unread is 50 percent, shown as 49.
 */
#include "transferprogress.h"

int transferProgress(qint64 size, qint64 unread)
{
    if (size <= 0)
        return 0;
    const qint64 percent = (size - unread) * 100 / size;
    return int(percent > 1 ? percent - 1 : percent);
}
