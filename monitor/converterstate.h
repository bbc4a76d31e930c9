// One Converter's record in the monitor's cache, and the rules that keep it
// honest: values are decoded only in an order the Converter confirmed since
// its last failed read or reconnect, and a Converter that has not answered
// for three periods shows no value at all.
#pragma once

#include "monitor/convertersnapshot.h"
#include "monitor/identitybroker.h"
#include "monitor/modbuslink.h"

#include "modbus/registerdescriptor.h"

#include <QDateTime>
#include <QJsonObject>

#include <functional>

using MonitorLog = std::function<void(const QString &line)>;

class ConverterState
{
public:
    // The identity is read again this long after the last answer.
    static constexpr qint64 IdentityRefreshMs = 10 * 60 * 1000;
    // Failed periods after which a Converter is down.
    static constexpr int DownAfterFailures = 3;

    explicit ConverterState(const QHostAddress &address) { shown.address = address; }
    const QHostAddress &address() const { return shown.address; }

    // Before the first read, ten minutes after the last answer, and after a
    // failed read or a reconnect.
    bool identityDue(qint64 nowMs) const;
    // Takes an identity read's answer; false unless the Converter answered.
    bool takeIdentity(const IdentityAnswer &answer, qint64 nowMs, const MonitorLog &log);
    // A read needs its identity again when it connected anew.
    void noteReconnect() { identityPending = true; }
    // Takes a read: a good one is decoded, in the confirmed order only.
    void takeRead(const ModbusReadOutcome &outcome, const QList<RegisterDescriptor> &descriptors,
                  qint64 nowMs, const MonitorLog &log);

    // The configuration it is expected to hold from now on, if any; compared
    // at once with the last one read, and with every identity read after.
    void expect(const std::optional<QJsonObject> &configuration, const MonitorLog &log);

    // The descriptors changed: no value is shown until the next good read.
    void forgetValues() { shown.values.clear(); }

    // The record as shown at `nowMs`: down, without values, once the last
    // good read is older than `staleAfterMs` or three reads failed since.
    ConverterSnapshot snapshot(qint64 nowMs, qint64 staleAfterMs) const;

private:
    void countFailure(const QString &reason, const MonitorLog &log);
    void compareWithExpected(const MonitorLog &log);
    QString who() const { return shown.address.toString(); }

    ConverterSnapshot shown;
    bool identityPending = true;
    qint64 identityAtMs = 0;
    bool portTakenSaid = false;
    int failuresInARow = 0;
    qint64 lastSuccessMs = -1;
    std::optional<QJsonObject> expected;
    QByteArray lastStoredSettings; // the last identity's reply
};

// A register pair's four bytes, in `order`, as the number `type` says.
double registerValue(const QByteArray &pair, const BytePosition &order, qint32 type);
