/*
 * The constructor opens the file; each step() then feeds blocks to a running hash, which is
 * compared with the sent digest once a read returns 0. A failed open or a final verdict leaves the
 * file closed, and step() on a closed file gives Different, so a caller stops at the first result
 * other than Reading.
 */
#include "filerecheck.h"

#include "files/regularfile.h"
#include "sentbytesdigest.h"

namespace {
constexpr qint64 BlockSize = 64 * 1024;
} // namespace

FileRecheck::FileRecheck(const QString &fileName, const QByteArray &sentDigest)
    : fileName(fileName), sentDigest(sentDigest), hash(SentBytesAlgorithm)
{
    if (const auto problem = openRegularFile(file, fileName))
        why = *problem;
}

FileRecheck::State FileRecheck::step(qint64 bytes)
{
    if (!file.isOpen())
        return State::Different;
    QByteArray block(BlockSize, Qt::Uninitialized);
    for (qint64 done = 0; done < bytes;) {
        const qint64 count = file.read(block.data(), qMin(BlockSize, bytes - done));
        if (count < 0)
            return differs(QStringLiteral("%1: cannot read the file again to check it: %2")
                               .arg(fileName, file.errorString()));
        if (count == 0) {
            // Only a read of 0 bytes brings the verdict: a file of exactly `bytes` bytes gives
            // Reading first and its result on the next step.
            if (hash.result() != sentDigest)
                return differs(QStringLiteral("%1 changed while it was sent").arg(fileName));
            file.close();
            return State::Same;
        }
        hash.addData(QByteArrayView(block.constData(), count));
        done += count;
    }
    return State::Reading;
}

FileRecheck::State FileRecheck::differs(const QString &problem)
{
    why = problem;
    file.close();
    return State::Different;
}
