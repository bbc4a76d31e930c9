// The bytes of an update file as they went out, kept as a SHA-256 digest.
// Before the Converter is told that the file is complete, the file is read
// once more and must give the same digest: a file rewritten in place while it
// was sent keeps its size, and would otherwise be installed as a mix of old
// and new bytes.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <optional>

class SentBytesDigest
{
public:
    SentBytesDigest() : sent(QCryptographicHash::Sha256) {}

    // Forgets what was added, for the next transfer.
    void clear() { sent.reset(); }
    void add(const QByteArray &chunk);

    // Nothing when `fileName` holds exactly the bytes added so far; else why
    // not, naming the file.
    std::optional<QString> differenceFrom(const QString &fileName);

private:
    QCryptographicHash sent;
};
