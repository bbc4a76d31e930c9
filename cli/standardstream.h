// "-" names standard input or standard output wherever a command takes a
// file, as engineers expect of command-line tools.
#pragma once

#include <QFile>
#include <QString>

bool namesStandardStream(const QString &fileName);

// How messages name the file: "standard input" for "-".
QString inputName(const QString &fileName);

// Opens `file` on standard output, wherever that points: a pipe, a terminal
// or a file. Nothing seeks, since a pipe or a terminal cannot.
bool openStandardOutput(QFile &file);

// Whether `file` was opened on standard output.
bool isStandardOutput(const QFile &file);

// Whether standard error is a terminal, where a line may be drawn again.
bool standardErrorIsTerminal();
