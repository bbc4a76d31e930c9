// What `quorvelctl registers` is given: its options, the descriptor file
// read and checked once before the first read, and the run they describe.
#pragma once

#include "commandparser.h"
#include "registers/bytepositionname.h"
#include "registers/registersrun.h"

#include "plot/logpicturerefresher.h"

#include "link/peercontract.h"

// The options of registers besides the shared ones, declared once for the
// parser and for reading the run.
struct RegistersOptions {
    const QCommandLineOption every{
        QStringLiteral("every"),
        QStringLiteral("Read every S seconds (at least 0.1); without it, read once."),
        QStringLiteral("S")};
    const QCommandLineOption count{QStringLiteral("count"),
                                   QStringLiteral("Stop after N reads (default: 1 without --every, "
                                                  "else until Ctrl-C)."),
                                   QStringLiteral("N")};
    const QCommandLineOption csv{QStringLiteral("csv"),
                                 QStringLiteral("Write a CSV log to FILE (- for standard output), "
                                                "flushed after every row."),
                                 QStringLiteral("FILE")};
    const QCommandLineOption append{QStringLiteral("append"),
                                    QStringLiteral("Add to an existing --csv FILE whose header "
                                                   "is this run's.")};
    const QCommandLineOption overwrite{QStringLiteral("overwrite"),
                                       QStringLiteral("Replace an existing --csv FILE.")};
    const QCommandLineOption raw{QStringLiteral("raw"),
                                 QStringLiteral(
                                     "In the CSV log, add each value's four bytes in hex.")};
    const QCommandLineOption order{QStringLiteral("order"),
                                   QStringLiteral(
                                       "Word and byte order: auto (default; the Converter's stored "
                                       "setting, asked over the command link), %1.")
                                       .arg(bytePositionNames().join(QStringLiteral(", "))),
                                   QStringLiteral("ORDER"), QStringLiteral("auto")};
    const QCommandLineOption plot{QStringLiteral("plot"),
                                  QStringLiteral(
                                      "Keep a trend picture of the CSV log (a .png or .svg), "
                                      "redrawn every %1 reads.")
                                      .arg(LogPictureRefresher::ReadsPerRefresh),
                                  QStringLiteral("PICTURE")};
    const QCommandLineOption port{QStringLiteral("port"),
                                  QStringLiteral("The Modbus TCP port (default 502)."),
                                  QStringLiteral("PORT"), QString::number(Peer::ModbusPort)};
    const QCommandLineOption unit{QStringLiteral("unit"),
                                  QStringLiteral(
                                      "The Modbus unit identifier, 0 to 255 (default 0)."),
                                  QStringLiteral("ID"), QStringLiteral("0")};
};

void describeRegisters(CommandParser &command, const RegistersOptions &options);

// The run the arguments describe, or bad input when they describe none.
Result<RegistersRun> readRegistersRun(const CommandParser &command,
                                      const RegistersOptions &options);

// Entry k is read from registers 2k and 2k+1 whatever its address says; an
// address that says otherwise is named once, so no one takes it for the
// register it was read from.
QStringList misleadingAddresses(const QString &fileName,
                                const QList<RegisterDescriptor> &descriptors);
