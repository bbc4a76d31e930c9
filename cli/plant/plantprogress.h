// What a run on many Converters shows while it goes on, from every worker at
// once. On a terminal: a line per running Converter, redrawn in place under
// the lines of those already done. In a pipe or a file: one line per event,
// "ADDRESS: text", for logs and scripts.
#pragma once

#include "plant/converteroutcome.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QString>
#include <QTextStream>

#include <utility>

class PlantProgress
{
public:
    PlantProgress(QTextStream &stream, bool terminal, int targets);

    void started(const QHostAddress &converter);
    // A step worth a line of its own in a log.
    void event(const QHostAddress &converter, const QString &text);
    // How far an operation has come (bytes sent, ...): drawn on a terminal,
    // no line in a log.
    void status(const QHostAddress &converter, const QString &text);
    void finished(const ConverterOutcome &outcome);

private:
    void setLine(const QHostAddress &converter, const QString &text);
    void redraw(bool evenIfRecent);
    void eraseBlock();
    QString countsLine() const;

    QMutex mutex;
    QTextStream &stream;
    const bool terminal;
    const int targets;
    int done = 0;
    // The running Converters' lines, in the order they started.
    QList<std::pair<QString, QString>> running;
    int drawnLines = 0;
    QElapsedTimer sinceDrawn;
};

// "no answer: no Converter answered ..." or just the outcome: the line a
// finished Converter leaves in the log and on the terminal.
QString outcomeLine(const ConverterOutcome &outcome);
