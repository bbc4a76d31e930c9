// What the quorvelctl tests share: a temporary directory and simulated
// Converters on loopback addresses, each with its own state file there.
#pragma once

#include "tests/support/ownedloopback.h"
#include "tests/support/simprocess.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// Runs simulated Converters for a test and gives it files to exchange with them, all inside one
// temporary directory. State and files paths are derived from the address, so simulators on
// different addresses stay apart, and a second start on the same address reuses the same paths.
// Set-up failures end the program through qFatal, so callers need no checks.
class CtlFixture
{
public:
    CtlFixture()
    {
        if (!dir.isValid())
            qFatal("no temporary directory");
    }

    // A simulator on `address`; extra arguments select faults or a version.
    SimProcess &startSim(const QString &address, const QStringList &extra = {})
    {
        sims.push_back(std::make_unique<SimProcess>(QStringList{"--bind", address, "--state",
                                                                statePath(address), "--files",
                                                                filesDir(address), "--quiet"}
                                                    + extra));
        if (!sims.back()->waitUntilListening())
            qFatal("converter-sim did not start on %s (is another simulator there?): %s",
                   qPrintable(address), qPrintable(sims.back()->errorOutput));
        return *sims.back();
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    QString statePath(const QString &address) const { return path(stateName(address)); }
    static QString stateName(const QString &address)
    {
        return QStringLiteral("state-%1.json").arg(address);
    }
    QString filesDir(const QString &address) const
    {
        return path(QStringLiteral("files-%1").arg(address));
    }

    void writeFile(const QString &name, const QByteArray &content) const
    {
        QFile file(path(name));
        // WriteOnly truncates, so an existing file is replaced; a short write counts as a failure.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(name));
    }
    QByteArray readFile(const QString &name) const
    {
        QFile file(path(name));
        // A file that cannot be opened reads as empty, just like an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir;
    // Declared after the directory and so destroyed before it. The pointers keep references from
    // startSim() valid when the vector grows.
    std::vector<std::unique_ptr<SimProcess>> sims;
};
