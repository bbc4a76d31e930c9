// The simulated Converter's side of an update transfer: it stores the chunks
// of a file in a temporary file next to its target and replaces the target
// only when the complete file is committed. Only the two update targets are
// accepted, mapped into one directory, so no datagram chooses where to write.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QSaveFile;

class FileReceiver
{
public:
    explicit FileReceiver(const QString &directory);
    ~FileReceiver();
    FileReceiver(const FileReceiver &) = delete;
    FileReceiver &operator=(const FileReceiver &) = delete;

    // Each step returns whether it was accepted, that is whether the
    // Converter acknowledges it.
    // A new start discards any transfer not yet committed.
    bool start(const QByteArray &datagram);
    bool append(const QByteArray &datagram);
    bool end();
    enum class Commit {
        NothingPending,
        Committed,
        Unfinished,
        Failed
    };
    // Replaces the target with the file whose end has been received. A
    // transfer still waiting for its end is left as it is, uncommitted.
    Commit commit();

    // Drops the transfer not yet committed; the target stays as it was.
    void discard();

    // Where a target path of the Converter is stored; empty for any other path.
    QString storedFileName(const QByteArray &targetPath) const;

private:
    QString directory;
    std::unique_ptr<QSaveFile> pending;
    qint64 received = 0;
    bool complete = false;
};
