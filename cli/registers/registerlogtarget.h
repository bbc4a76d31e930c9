// Where a register log goes: standard output, a new file, or a file that
// exists already, which is kept unless asked otherwise, since it may hold
// last night's reads.
#pragma once

#include "plot/registerlogformat.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// What a run does with a log file that exists already.
enum class ExistingLog {
    Refuse,
    Append,
    Overwrite
};

struct OpenedLog {
    std::unique_ptr<QFile> file;
    // Nothing of the log is there yet: the run writes the header first.
    bool needsHeader = true;
    // The bytes of a last row that a crash cut short, dropped before appending.
    qint64 droppedBytes = 0;
};

// Opens `name` ("-": standard output) for a run that reads from `source`
// and whose header row has `header`. Appending checks that the log holds
// reads of the same Converter, unit and register types under the same
// header and goes on after its last complete line, so a row cut by a crash
// does not run into the next. Nothing, with the message in *error, when the
// log is refused or cannot be opened.
std::optional<OpenedLog> openRegisterLog(const QString &name, ExistingLog existing,
                                         const RegisterLogSource &source, const QStringList &header,
                                         QString *error);

// How the header line of a log differs from a run's header fields; empty
// when they agree.
QString headerDifference(const QByteArray &logHeader, const QStringList &header);
