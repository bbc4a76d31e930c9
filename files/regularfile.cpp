/*
 * Opens a path for reading only when it names a regular file; an empty result means success and a
 * text says what went wrong. On Unix the path is opened first and the type read from the
 * descriptor, which the QFile then takes over; elsewhere QFileInfo looks at the path before the
 * open. The probe runs the same open on a local QFile, whose destructor closes it again.
 */
#include "regularfile.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

namespace {
#ifdef Q_OS_UNIX
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a directory");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a file");
}

QString notRegular(const QString &fileName, mode_t mode)
{
    return QStringLiteral("%1 is %2, not a regular file").arg(fileName, kindOf(mode));
}

// Does not call setFileName, unlike the variant for other platforms, so callers must not rely on
// file.fileName().
std::optional<QString> openDescriptor(QFile &file, const QString &fileName,
                                      QIODevice::OpenMode extraMode)
{
    // Non-blocking, so that a FIFO without a writer opens at once and shows
    // what it is.
    const int descriptor = ::open(QFile::encodeName(fileName).constData(),
                                  O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return QStringLiteral("%1: cannot open the file: %2")
            .arg(fileName, QString::fromLocal8Bit(std::strerror(errno)));
    // Zeroed so that the mode read below has a defined value even when fstat fails.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        const mode_t mode = status.st_mode;
        ::close(descriptor);
        return notRegular(fileName, mode);
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // AutoCloseHandle hands the descriptor to the QFile, which closes it from then on. When this
    // open fails, the descriptor still belongs to this function and has to be closed here.
    if (!file.open(descriptor, QIODevice::ReadOnly | extraMode, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return QStringLiteral("%1: cannot open the file: %2").arg(fileName, file.errorString());
    }
    return std::nullopt;
}
#else
std::optional<QString> openDescriptor(QFile &file, const QString &fileName,
                                      QIODevice::OpenMode extraMode)
{
    if (!QFileInfo(fileName).isFile())
        return QStringLiteral("%1 is not a regular file").arg(fileName);
    file.setFileName(fileName);
    if (!file.open(QIODevice::ReadOnly | extraMode))
        return QStringLiteral("%1: cannot open the file: %2").arg(fileName, file.errorString());
    return std::nullopt;
}
#endif
} // namespace

std::optional<QString> openRegularFile(QFile &file, const QString &fileName,
                                       QIODevice::OpenMode extraMode)
{
    // QFile::open fails on an object that is already open, so a reused one is closed first.
    file.close();
    return openDescriptor(file, fileName, extraMode);
}

std::optional<QString> regularFileProblem(const QString &fileName)
{
    QFile file;
    return openRegularFile(file, fileName);
}
