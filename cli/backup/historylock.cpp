#include "backup/historylock.h"

#include <QDateTime>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString holder()
{
    return QStringLiteral("pid %1 on %2 since %3")
        .arg(QString::number(::getpid()), QSysInfo::machineHostName(),
             QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
}

// Who holds the lock, as that run wrote it; a run that has only just taken
// it may not have written yet.
QString heldBy(const QString &lockFile)
{
    QFile file(lockFile);
    const QString text =
        file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.read(1024)).trimmed() : QString();
    return text.isEmpty() ? QStringLiteral("a run that is just starting") : text;
}

// Why `lockFile` cannot be used: the system's reason for `what`.
Failure fileFailure(const QString &lockFile, const char *what, int reason)
{
    return {ExitRefused,
            QStringLiteral("%1: %2: %3")
                .arg(lockFile, QLatin1String(what), QString::fromLocal8Bit(std::strerror(reason)))};
}

} // namespace

Result<std::unique_ptr<HistoryLock>> HistoryLock::take(const QString &lockFile)
{
    const QByteArray path = QFile::encodeName(lockFile);
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return fileFailure(lockFile, "cannot open", errno);
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        ::close(descriptor);
        if (reason != EWOULDBLOCK)
            return fileFailure(lockFile, "cannot lock", reason);
        return Failure{ExitRefused, QStringLiteral("another backup run is writing it: %1")
                                        .arg(heldBy(lockFile))};
    }
    const QByteArray text = holder().toUtf8() + '\n';
    if (::ftruncate(descriptor, 0) != 0
        || ::pwrite(descriptor, text.constData(), size_t(text.size()), 0) != text.size()) {
        const int reason = errno;
        ::close(descriptor);
        return fileFailure(lockFile, "cannot write", reason);
    }
    return std::unique_ptr<HistoryLock>(new HistoryLock(descriptor));
}

HistoryLock::~HistoryLock()
{
    // Closing releases the lock; the file stays, naming the last run.
    ::close(descriptor);
}
