// What a run on many Converters shows while it goes on, from every worker at
// once. On a terminal: a line per running Converter, redrawn in place under
// the lines of those already done. In a pipe or a file: one line per event,
// "ADDRESS: text", for logs and scripts, and a line of how far each has come
// every tenth of its way or half minute, so that a log shows a slow run move.
#pragma once

#include "plant/converteroutcome.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QString>
#include <QTextStream>

class PlantProgress
{
public:
    // `logEveryMs`: the longest a running Converter goes without a line in
    // a log while its status moves.
    PlantProgress(QTextStream &stream, bool terminal, int targets, qint64 logEveryMs = 30000);

    void started(const QHostAddress &converter);
    // A step worth a line of its own in a log.
    void event(const QHostAddress &converter, const QString &text);
    // How far an operation has come (bytes sent, ...), `percent` of its way:
    // drawn on a terminal; a line in a log when it reached another tenth or
    // the Converter's last line is `logEveryMs` old.
    void status(const QHostAddress &converter, const QString &text, int percent);
    void finished(const ConverterOutcome &outcome);

private:
    struct Running {
        QString address;
        QString text;
        // Of the last line in a log: the tenth of the way it showed and when.
        int loggedTenth = 0;
        QElapsedTimer sinceLogged;
    };

    // The running Converter's entry; nothing once it finished.
    Running *runningAt(const QHostAddress &converter);
    // "ADDRESS: text" in a log.
    void log(const QHostAddress &converter, const QString &text);
    void setLine(const QHostAddress &converter, const QString &text);
    void redraw(bool evenIfRecent);
    void eraseBlock();
    QString countsLine() const;

    QMutex mutex;
    QTextStream &stream;
    const bool terminal;
    const int targets;
    const qint64 logEveryMs;
    int done = 0;
    // The running Converters' lines, in the order they started.
    QList<Running> running;
    int drawnLines = 0;
    QElapsedTimer sinceDrawn;
};

// "no answer: no Converter answered ..." or just the outcome: the line a
// finished Converter leaves in the log and on the terminal.
QString outcomeLine(const ConverterOutcome &outcome);
