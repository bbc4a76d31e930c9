// Shows how far an update has come: on a terminal a bar with bytes, rate and
// time left, redrawn in place; otherwise one line per 10 %, for logs.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

class TransferProgressView
{
public:
    TransferProgressView(QTextStream &stream, bool terminal, qint64 size);

    void show(qint64 sent);
    // The whole file is sent: 100 %, as the end message goes out.
    void showEnd();
    // Ends the bar's line, so that the next message starts on its own.
    void finish();

private:
    void draw(qint64 sent, int percent);
    QString barLine(qint64 sent, int percent) const;

    QTextStream &stream;
    bool terminal;
    qint64 size;
    int lastDecile = -1;
    qint64 lastDrawMs = -1;
    QElapsedTimer clock;
};
