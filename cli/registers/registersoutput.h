// Where the reads of `quorvelctl registers` go: the CSV log when there is
// one, with its trend picture, and the stream of the table, the JSON lines
// and the summary.
#pragma once

#include "commandparser.h"
#include "registers/descriptorread.h"
#include "registers/registerlogwriter.h"
#include "registers/registersrun.h"

#include <QFile>
#include <QTextStream>

#include <memory>

// Where the reads go: the CSV log when there is one, and the stream that
// carries the table, the JSON lines and the summary.
struct RegistersOutput {
    std::unique_ptr<QFile> logFile;
    RegisterLogSource source; // the log's first line
    std::unique_ptr<RegisterLogWriter> log;
    QTextStream *report = nullptr;
};

// Opens the CSV log, if any, and chooses the report's stream; false after
// the reason when the log cannot be used.
bool openRegistersOutput(const RegistersRun &run, RegistersOutput &output, Console &console);

// The read as a log row, a JSON line or a table; false when the log cannot
// be written.
bool showRead(const RegistersRun &run, RegistersOutput &output, const RegisterRead &read,
              Console &console);

// A picture that cannot be drawn is reported, and the log goes on: the
// night's reads matter more than their picture.
void refreshPicture(LogPictureRefresher *picture, bool (LogPictureRefresher::*step)(QString *),
                    Console &console);
