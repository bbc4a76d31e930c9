#include "standardstream.h"

#include <QFile>

#include <unistd.h>

bool namesStandardStream(const QString &fileName) { return fileName == QLatin1String("-"); }

QString inputName(const QString &fileName)
{
    return namesStandardStream(fileName) ? QStringLiteral("standard input") : fileName;
}

bool openStandardOutput(QFile &file)
{
    return file.open(STDOUT_FILENO, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
}

std::optional<QByteArray> readWholeInput(const QString &fileName, QString *error)
{
    QFile file(fileName);
    const bool opened = namesStandardStream(fileName) ? file.open(stdin, QIODevice::ReadOnly)
                                                      : file.open(QIODevice::ReadOnly);
    if (!opened) {
        *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return std::nullopt;
    }
    return content;
}
