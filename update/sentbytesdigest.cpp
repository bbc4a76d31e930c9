/*
 * Hashes chunks as they are added and has FileRecheck compare the result with the file.
 */
#include "sentbytesdigest.h"

#include "filerecheck.h"

#include <limits>

void SentBytesDigest::add(const QByteArray &chunk) { sent.addData(chunk); }

std::optional<QString> SentBytesDigest::differenceFrom(const QString &fileName) const
{
    FileRecheck recheck(fileName, digest());
    // With this limit one step() runs to the end or a failure.
    if (recheck.step(std::numeric_limits<qint64>::max()) == FileRecheck::State::Same)
        return std::nullopt;
    return recheck.problem();
}
