#include "modbus/descriptorfile.h"

#include "modbus/registerblocks.h"

#include <QFile>
#include <QTextStream>

static_assert(qint64(RegisterBlocks::MaxDescriptors) * 512
              == qint64(DescriptorFileMostMegabytes) * 1024 * 1024);

namespace {
QString decoded(QTextStream &stream)
{
    // Descriptor files are written with the engineer's own tools, so the local
    // encoding is the default; a byte-order mark still wins.
    stream.setEncoding(QStringConverter::System);
    stream.setAutoDetectUnicode(true);
    return stream.readAll();
}
} // namespace

QString readDescriptorFileText(const QString &fileName)
{
    if (fileName.isEmpty())
        return QString();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&file);
    return decoded(stream);
}

QString descriptorFileText(const QByteArray &bytes)
{
    QTextStream stream(bytes);
    return decoded(stream);
}
