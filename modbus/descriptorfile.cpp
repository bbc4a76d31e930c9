#include "modbus/descriptorfile.h"

#include <QFile>
#include <QTextStream>

QString readDescriptorFileText(const QString &fileName)
{
    if (fileName.isEmpty())
        return QString();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&file);
    // Descriptor files are written with the engineer's own tools, so the local
    // encoding is the default; a byte-order mark still wins.
    stream.setEncoding(QStringConverter::System);
    stream.setAutoDetectUnicode(true);
    const QString text = stream.readAll();
    file.close();
    return text;
}
