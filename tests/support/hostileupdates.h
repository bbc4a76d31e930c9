// One table of hostile update files and peers, run against every client of
// the transfer (the window and quorvelctl update). Each row says what the
// engineer chose and how the Converter's end behaves, and what each client
// must make of it; in every row but the window's empty file the Converter
// ends up with nothing committed.
#pragma once

#include "linkfaults.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

struct HostileUpdate {
    enum class File {
        Executable,             // a 1001-byte file named Converter
        Empty,                  // a 0-byte file named Converter
        RewrittenWhileSent,     // Executable, rewritten in place at the same size
        JsonBackup,             // a configuration backup, settings.json
        FactoryResetToolNamed,  // a file named ConvFactRes, sent as the software
        SoftwareAsFactoryReset, // Converter, sent with --factory-reset
        Fifo,                   // a FIFO named Converter, nobody writing
        FifoWithWriter,         // the same with a writer that keeps it open
        DevZero,                // Converter, a link to /dev/zero
        ProcVersion,            // Converter, a link to /proc/version (size 0, not empty)
    };
    enum class Peer {
        Honest,
        DuplicatedAcks,            // every FileDataAck arrives twice
        DuplicatedAcksOneDataLost, // the same, and the second FileData never arrives
    };
    enum class Window {
        NotOffered, // the window's file dialog lists only files named Converter
        Refused,    // nothing sent, the status names the file
        Failed,     // "UPDATE FAILED!" before FileTransferEnd
        Updated,
    };

    const char *name;
    File file;
    Peer peer;
    Window window;
    int exitCode; // of quorvelctl update
    const char *message;

    bool factoryReset() const { return file == File::SoftwareAsFactoryReset; }
};

inline const std::vector<HostileUpdate> &hostileUpdates()
{
    using F = HostileUpdate::File;
    using P = HostileUpdate::Peer;
    using W = HostileUpdate::Window;
    static const std::vector<HostileUpdate> rows = {
        // The window sends an empty file as it always did; the command refuses it.
        {"an empty file", F::Empty, P::Honest, W::Updated, 2, "is empty"},
        {"a file rewritten in place while it is sent", F::RewrittenWhileSent, P::Honest, W::Failed,
         3, "changed while it was sent"},
        {"every FileDataAck twice", F::Executable, P::DuplicatedAcks, W::Failed, 3, "out of step"},
        {"every FileDataAck twice and one FileData lost", F::Executable,
         P::DuplicatedAcksOneDataLost, W::Failed, 3, "out of step"},
        {"a JSON backup as the software", F::JsonBackup, P::Honest, W::NotOffered, 2,
         "is named Converter"},
        {"ConvFactRes as the software", F::FactoryResetToolNamed, P::Honest, W::NotOffered, 2,
         "is named Converter"},
        {"Converter as the factory-reset tool", F::SoftwareAsFactoryReset, P::Honest, W::NotOffered,
         2, "is named ConvFactRes"},
        {"a FIFO", F::Fifo, P::Honest, W::Refused, 2, "is a FIFO, not a regular file"},
        {"a FIFO with a writer", F::FifoWithWriter, P::Honest, W::Refused, 2,
         "is a FIFO, not a regular file"},
        {"/dev/zero", F::DevZero, P::Honest, W::Refused, 2, "is a device, not a regular file"},
        // Reports size 0 but has content: the window finds that it grew.
        {"/proc/version", F::ProcVersion, P::Honest, W::Failed, 2, "is empty"},
    };
    return rows;
}

// The table as QtTest rows of one column, "row": an index into hostileUpdates().
inline void addHostileUpdateRows(bool windowOnly)
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < int(hostileUpdates().size()); ++row)
        if (!windowOnly || hostileUpdates().at(row).window != HostileUpdate::Window::NotOffered)
            QTest::newRow(hostileUpdates().at(row).name) << row;
}

// Makes the row's file in `directory` and gives the path to choose. A FIFO's
// writer stays open until the file is made anew or the test ends.
class HostileFile
{
public:
    HostileFile(const HostileUpdate &row, const QDir &directory) : row(row)
    {
        path = directory.filePath(fileName());
        switch (row.file) {
        case HostileUpdate::File::Empty:
            write({});
            break;
        case HostileUpdate::File::Fifo:
        case HostileUpdate::File::FifoWithWriter:
            if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
                qFatal("cannot make a FIFO at %s", qPrintable(path));
            // Read and write, so that opening does not wait for a reader.
            if (row.file == HostileUpdate::File::FifoWithWriter)
                writer = ::open(QFile::encodeName(path).constData(), O_RDWR);
            break;
        case HostileUpdate::File::DevZero:
        case HostileUpdate::File::ProcVersion:
            if (!QFile::link(row.file == HostileUpdate::File::DevZero ? "/dev/zero"
                                                                      : "/proc/version",
                             path))
                qFatal("cannot link %s", qPrintable(path));
            break;
        default:
            write(transferContent());
        }
    }
    ~HostileFile()
    {
        if (writer >= 0)
            ::close(writer);
    }
    HostileFile(const HostileFile &) = delete;
    HostileFile &operator=(const HostileFile &) = delete;

    // For RewrittenWhileSent, once some of it has gone out: the same size,
    // other bytes.
    void rewriteInPlace() const
    {
        QFile file(path);
        const QByteArray other = transferContent(1001, 'z');
        if (!file.open(QIODevice::ReadWrite) || file.write(other) != other.size())
            qFatal("cannot rewrite %s", qPrintable(path));
    }

    QString path;

private:
    QString fileName() const
    {
        switch (row.file) {
        case HostileUpdate::File::JsonBackup:
            return QStringLiteral("settings.json");
        case HostileUpdate::File::FactoryResetToolNamed:
            return QStringLiteral("ConvFactRes");
        default:
            return QStringLiteral("Converter");
        }
    }
    void write(const QByteArray &bytes) const
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }

    const HostileUpdate &row;
    int writer = -1;
};
