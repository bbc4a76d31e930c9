/*
 * Judges each read against the bytes still unsent; only a Chunk changes the count.
 */
#include "filesendcount.h"

FileSendCount::Read FileSendCount::judge(qint64 bytesRead)
{
    if (bytesRead < 0)
        return Read::Failed;
    if (bytesRead == 0)
        return unsent() == 0 ? Read::End : Read::Shrunk;
    // With 40 bytes unsent, a read of 41 is Grown and stays uncounted.
    if (bytesRead > unsent())
        return Read::Grown;
    sent += bytesRead;
    return Read::Chunk;
}
