// The stage of one row of the hostile update table, the same for every
// client of the transfer: a proxied Converter in a temporary directory of its
// own, holding a previous software, and the row's file in a folder "chosen"
// there.
#pragma once

#include "tests/support/hostileupdates.h"
#include "tests/support/proxiedconverter.h"

#include <QTemporaryDir>

#include <memory>

class HostileUpdateStage
{
public:
    HostileUpdateStage(const HostileUpdate &row, const QString &converterAddress)
        : row(row), converter(directory.path(), converterAddress)
    {}

    // The Converter started, holding `previous`, and the row's file made;
    // false with the reason in `failure`.
    bool set(const QByteArray &previous)
    {
        if (!directory.isValid() || !QDir(directory.path()).mkdir("chosen"))
            failure = QStringLiteral("no temporary directory");
        else if (!converter.start())
            failure = converter.failure;
        else if (!converter.storeFile(previous))
            failure = QStringLiteral("cannot store the previous software");
        else
            file = std::make_unique<HostileFile>(row, QDir(directory.filePath("chosen")));
        return file != nullptr;
    }

    // From here on the Converter's end behaves as the row says, and its
    // requests are kept; a client that connects first is not counted.
    void play() { converter.playHostilePeer(row, *file); }

    const HostileUpdate &row;
    QTemporaryDir directory;
    ProxiedConverter converter;
    std::unique_ptr<HostileFile> file;
    QString failure;
};
