// The bytes of an update file as they went out, kept as a digest.
// Before the Converter is told that the file is complete, the file is read
// once more and must give the same digest: a file rewritten in place while it
// was sent keeps its size, and would otherwise be installed as a mix of old
// and new bytes.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <optional>

// Cryptographic, so that no change to the file goes unseen, and the fastest
// of those Qt offers: it is computed twice over every byte of the update
// (BLAKE2b takes about 40 % of SHA-256's time here).
constexpr QCryptographicHash::Algorithm SentBytesAlgorithm = QCryptographicHash::Blake2b_256;

class SentBytesDigest
{
public:
    SentBytesDigest() : sent(SentBytesAlgorithm) {}

    // Forgets what was added, for the next transfer.
    void clear() { sent.reset(); }
    void add(const QByteArray &chunk);
    QByteArray digest() const { return sent.result(); }

    // Nothing when `fileName` holds exactly the bytes added so far; else why
    // not, naming the file. Reads the whole file at once.
    std::optional<QString> differenceFrom(const QString &fileName) const;

private:
    QCryptographicHash sent;
};
