#include "sentbytesdigest.h"

#include "regularfile.h"

void SentBytesDigest::add(const QByteArray &chunk) { sent.addData(chunk); }

std::optional<QString> SentBytesDigest::differenceFrom(const QString &fileName)
{
    QFile file;
    if (auto problem = openRegularFile(file, fileName))
        return problem;
    QCryptographicHash now(QCryptographicHash::Sha256);
    if (!now.addData(&file))
        return QStringLiteral("%1: cannot read the file again to check it: %2")
            .arg(fileName, file.errorString());
    if (now.result() != sent.result())
        return QStringLiteral("%1 changed while it was sent").arg(fileName);
    return std::nullopt;
}
