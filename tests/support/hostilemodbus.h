// The hostile Modbus server's cases, one table that the window's read and
// `quorvelctl registers` both run: replies repeated, late, of another
// request, unit or function, or too short for their own fields. Its
// registers hold their own numbers, so any value from a wrong reply shows.
#pragma once

#include "scriptedmodbuspeer.h"

#include <QString>
#include <QTest>
#include <QtEndian>

Q_DECLARE_METATYPE(ScriptedModbusPeer::Script)

namespace HostileModbus {

// Descriptor k shows this, read high word first, high byte first.
inline qint32 pairValue(int k) { return (2 * k) << 16 | (2 * k + 1); }

// The honest reply: the request's header, function 3, and register r
// holding r.
inline QByteArray countingReply(const QByteArray &request)
{
    const int start = qFromBigEndian<quint16>(request.constData() + 8);
    const int quantity = qFromBigEndian<quint16>(request.constData() + 10);
    QByteArray data;
    for (int r = start; r < start + quantity; ++r)
        data.append(char(r >> 8)).append(char(r & 0xff));
    QByteArray frame = request.left(4);
    frame.append(char(0)).append(char(3 + data.size()));
    frame.append(request[6]).append(char(3)).append(char(data.size()));
    return frame + data;
}

// The honest reply with one byte changed.
inline ScriptedModbusPeer::Script changedAt(int offset, char value)
{
    return [offset, value](const QByteArray &request) {
        QByteArray frame = countingReply(request);
        frame[offset] = value;
        return QList<QByteArray>{frame};
    };
}

// The request's own transaction identifier before the given bytes.
inline ScriptedModbusPeer::Script echoedTransaction(const QByteArray &restHex)
{
    return [restHex](const QByteArray &request) {
        return QList<QByteArray>{request.left(2) + QByteArray::fromHex(restHex)};
    };
}

// N integer descriptors "R0", "R1", ... at addresses 0, 2, 4, ..., each
// showing -1 until read.
inline QByteArray integerDescriptors(int count)
{
    QByteArray file = "[";
    for (int k = 0; k < count; ++k)
        file += QStringLiteral(
                    "{\"register\":{\"address\":%1,\"source\":\"R%2\",\"value\":-1,\"type\":0}},")
                    .arg(2 * k)
                    .arg(k)
                    .toUtf8();
    return file + "]";
}

// The columns: how the peer answers, how many descriptors are read, how many
// leading descriptors must show their value and how many may (the others
// keep what they showed), and the status `quorvelctl registers` reports.
inline void addCases()
{
    QTest::addColumn<ScriptedModbusPeer::Script>("script");
    QTest::addColumn<bool>("holdOpen");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("descriptors");
    QTest::addColumn<int>("mustRead");
    QTest::addColumn<int>("mayRead");
    QTest::addColumn<QString>("status");

    const ScriptedModbusPeer::Script twice = [](const QByteArray &request) {
        const QByteArray reply = countingReply(request);
        return QList<QByteArray>{reply, reply};
    };
    QTest::newRow("every reply twice, 30 ms apart, 70 descriptors")
        << twice << true << 0 << 70 << 70 << 70 << "ok";
    QTest::newRow("wrong transaction id")
        << changedAt(1, 0x55) << false << 0 << 3 << 0 << 0 << "short reply";
    QTest::newRow("function code 4")
        << changedAt(7, 4) << false << 0 << 3 << 0 << 0 << "short reply";
    QTest::newRow("another unit") << changedAt(6, 9) << false << 0 << 3 << 0 << 0 << "short reply";
    QTest::newRow("byte count of another quantity")
        << changedAt(8, 4) << false << 0 << 3 << 0 << 0 << "short reply";
    QTest::newRow("6 bytes, length field 0")
        << echoedTransaction("00000000") << false << 0 << 3 << 0 << 0 << "short reply";
    QTest::newRow("7 bytes, length field 1")
        << echoedTransaction("0000000100") << false << 0 << 3 << 0 << 0 << "short reply";
    QTest::newRow("length field ends before the data")
        << echoedTransaction("0000000300030c") << false << 0 << 3 << 0 << 0 << "short reply";
    QTest::newRow("exception 2") << echoedTransaction("00000003008302") << false << 0 << 3 << 0 << 0
                                 << "exception 2 (illegal data address)";
    QTest::newRow("200 descriptors, each reply 2.8 s late")
        << ScriptedModbusPeer::Script(
               [](const QByteArray &request) { return QList<QByteArray>{countingReply(request)}; })
        << true << 2800 << 200 << 0 << 62 << "timeout";
}

// The current row of the table.
struct Case {
    ScriptedModbusPeer::Script script;
    bool holdOpen;
    int delayMs;
    int descriptors;
    int mustRead;
    int mayRead;
    QString status;
};

inline Case currentCase()
{
    QFETCH(ScriptedModbusPeer::Script, script);
    QFETCH(bool, holdOpen);
    QFETCH(int, delayMs);
    QFETCH(int, descriptors);
    QFETCH(int, mustRead);
    QFETCH(int, mayRead);
    QFETCH(QString, status);
    return {script, holdOpen, delayMs, descriptors, mustRead, mayRead, status};
}

} // namespace HostileModbus
