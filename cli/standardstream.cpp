/*
 * Maps the file name "-" to the process's standard streams and tells whether standard error is a
 * terminal, going through C runtime descriptors.
 */
#include "standardstream.h"

#include <QFile>

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {
// The C runtime's descriptors; Windows spells the POSIX calls with an underscore.
#ifdef Q_OS_WIN
int descriptorOf(FILE *stream) { return ::_fileno(stream); }
bool isTerminal(int descriptor) { return ::_isatty(descriptor) != 0; }
#else
int descriptorOf(FILE *stream) { return ::fileno(stream); }
bool isTerminal(int descriptor) { return ::isatty(descriptor) != 0; }
#endif
} // namespace

// Only the exact text "-" counts, so "./-" still reaches a file of that name.
bool namesStandardStream(const QString &fileName) { return fileName == QLatin1String("-"); }

QString inputName(const QString &fileName)
{
    return namesStandardStream(fileName) ? QStringLiteral("standard input") : fileName;
}

bool openStandardOutput(QFile &file)
{
    // DontCloseHandle keeps the process's standard output open when the QFile is closed or
    // destroyed.
    return file.open(descriptorOf(stdout), QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
}

bool isStandardOutput(const QFile &file) { return file.handle() == descriptorOf(stdout); }

bool standardErrorIsTerminal() { return isTerminal(descriptorOf(stderr)); }
