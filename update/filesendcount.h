// Whether the file being sent is still the file that was chosen. A transfer
// may end only when exactly the size read at open has been sent and the file
// then ends: a file that another program shrinks or grows meanwhile would
// otherwise reach the Converter cut short or with a foreign tail, and be
// installed as if whole.
#pragma once

#include <QtGlobal>

class FileSendCount
{
public:
    explicit FileSendCount(qint64 sizeAtOpen = 0) : sizeAtOpen(sizeAtOpen) {}

    enum class Read {
        Chunk,  // bytes of the file, counted as sent
        End,    // the file ended at exactly its size
        Failed, // the read itself failed
        Shrunk, // the file ended before its size
        Grown,  // the file goes on past its size
    };
    // Judges what one read of the file gave: the number of bytes read, 0 at
    // the end of the file, negative when the read failed.
    Read judge(qint64 bytesRead);

    qint64 size() const { return sizeAtOpen; }
    qint64 unsent() const { return sizeAtOpen - sent; }

private:
    qint64 sizeAtOpen;
    qint64 sent = 0;
};
