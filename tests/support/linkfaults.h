// One table of faults on the command link, run against every client of it
// (the window and quorvelctl): at each step of a file transfer and of a
// settings write, the Converter's reply is lost, or comes after the client
// has given up on its step.
#pragma once

#include "link/peercontract.h"

#include <QByteArray>
#include <QTest>

#include <vector>

struct LinkFault {
    const char *name;
    bool transfer; // else a settings write
    Peer::Kind replyKind;
    int occurrence; // which reply of that kind
    bool late;      // else lost

    // A FinishAck leaves the Converter only after it has committed.
    bool converterCommits() const { return replyKind == Peer::FinishAck; }
};

inline const std::vector<LinkFault> &linkFaults()
{
    // The transfers send transferContent(): chunks of 500, 500 and 1 bytes.
    static const std::vector<LinkFault> faults = {
        {"FileTransferStartAck lost", true, Peer::FileTransferStartAck, 1, false},
        {"FileTransferStartAck late", true, Peer::FileTransferStartAck, 1, true},
        {"first FileDataAck lost", true, Peer::FileDataAck, 1, false},
        {"first FileDataAck late", true, Peer::FileDataAck, 1, true},
        {"last FileDataAck lost", true, Peer::FileDataAck, 3, false},
        {"last FileDataAck late, which would end the file", true, Peer::FileDataAck, 3, true},
        {"FileTransferEndAck lost", true, Peer::FileTransferEndAck, 1, false},
        {"FileTransferEndAck late, which would send Finish", true, Peer::FileTransferEndAck, 1,
         true},
        {"FinishAck of a transfer lost", true, Peer::FinishAck, 1, false},
        {"FinishAck of a transfer late", true, Peer::FinishAck, 1, true},
        {"NewSettingsAck lost", false, Peer::NewSettingsAck, 1, false},
        {"NewSettingsAck late, which would send Finish", false, Peer::NewSettingsAck, 1, true},
        {"FinishAck of a write lost", false, Peer::FinishAck, 1, false},
        {"FinishAck of a write late", false, Peer::FinishAck, 1, true},
    };
    return faults;
}

// The table as QtTest rows of one column, "row": an index into linkFaults().
inline void addLinkFaultRows()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < int(linkFaults().size()); ++row)
        QTest::newRow(linkFaults().at(row).name) << row;
}

// A file of `size` bytes whose chunks all differ.
inline QByteArray transferContent(int size = 1001, char seed = 'a')
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7);
    return bytes;
}
