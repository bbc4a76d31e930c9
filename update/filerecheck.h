// Reads an update file once more, a part at a time, and tells whether it
// still holds the bytes that were sent (by their digest). In parts,
// so that the window keeps painting while a large file is read again.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

class FileRecheck
{
public:
    FileRecheck(const QString &fileName, const QByteArray &sentDigest);

    enum class State {
        Reading,   // more is left to read
        Same,      // the file holds exactly the bytes sent
        Different, // problem() says how
    };
    // Reads up to `bytes` more of the file.
    State step(qint64 bytes);
    QString problem() const { return why; }

private:
    State differs(const QString &problem);

    QString fileName;
    QByteArray sentDigest;
    QFile file;
    QCryptographicHash hash;
    QString why;
};
