// The cache's rules on one Converter's record, without a network: when it is
// down and shows no value, and that no read is decoded in an order the
// Converter has not confirmed since its last failure or reconnect.
#include "monitor/converterstate.h"

#include "link/settingsrecord.h"

#include <QTest>

namespace {

constexpr qint64 PeriodMs = 1000;
constexpr qint64 StaleAfterMs = ConverterState::DownAfterFailures * PeriodMs;

// Every read returns these bytes. Decoded as an integer in each order:
// high word and byte first 0x00010203, low word and byte first 0x03020100.
const QByteArray Pair = QByteArray::fromHex("00010203");

IdentityAnswer answered(bool lowWordFirst, bool lowByteFirst)
{
    StoredRecord stored;
    stored.software = {2, 3};
    stored.record.wordOrder = lowWordFirst ? 1 : 0;
    stored.record.byteOrder = lowByteFirst ? 1 : 0;
    return {IdentityAnswer::Answered, encodeStoredRecord(stored), {}};
}

// Plays `events`, one a period: "I:HH" / "I:LL" an identity answered in that
// order (word, byte: High or Low first), "S" a silent identity read, "P" the
// command port taken, "R" a good read, "F" a read that timed out, "C" a
// reconnect. Gives the time of the last event.
qint64 play(ConverterState &state, const QString &events)
{
    const MonitorLog quiet = [](const QString &) {};
    // An integer descriptor.
    const QList<RegisterDescriptor> descriptors{{QStringLiteral("R0"), 0, 0, false, 0}};
    qint64 nowMs = 0;
    for (const QString &event : events.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        nowMs += PeriodMs;
        if (event.startsWith(QLatin1String("I:")))
            state.takeIdentity(answered(event.at(2) == 'L', event.at(3) == 'L'), nowMs, quiet);
        else if (event == QLatin1String("S"))
            state.takeIdentity({IdentityAnswer::Silent, {}, {}}, nowMs, quiet);
        else if (event == QLatin1String("P"))
            state.takeIdentity({IdentityAnswer::PortTaken, {}, QStringLiteral("in use")}, nowMs,
                               quiet);
        else if (event == QLatin1String("C"))
            state.noteReconnect();
        else if (event == QLatin1String("R"))
            state.takeRead({{}, 0.01, false, {Pair}}, descriptors, nowMs, quiet);
        else if (event == QLatin1String("F"))
            state.takeRead({QStringLiteral("timeout"), 1, false, {}}, descriptors, nowMs, quiet);
        else
            qFatal("no such event: %s", qPrintable(event));
    }
    return nowMs;
}

} // namespace

class TestConverterState : public QObject
{
    Q_OBJECT

private slots:
    void downAfterThreeFailedPeriods_data();
    void downAfterThreeFailedPeriods();
    void decodedOnlyInTheLastAnsweredOrder_data();
    void decodedOnlyInTheLastAnsweredOrder();
};

void TestConverterState::downAfterThreeFailedPeriods_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<qint64>("laterMs"); // the snapshot this long after the last event
    QTest::addColumn<bool>("up");

    QTest::newRow("never read") << "" << qint64(0) << false;
    QTest::newRow("identity, never a good read") << "I:HH F F" << qint64(0) << false;
    QTest::newRow("a good read") << "I:HH R" << qint64(0) << true;
    QTest::newRow("two failed reads since") << "I:HH R F F" << qint64(0) << true;
    QTest::newRow("three failed reads since") << "I:HH R F F F" << qint64(0) << false;
    QTest::newRow("three reads not decoded since") << "I:HH R C R R R" << qint64(0) << false;
    QTest::newRow("down, then answered again") << "I:HH R F F F I:HH R" << qint64(0) << true;
    QTest::newRow("silent for three periods") << "I:HH R" << StaleAfterMs << true;
    QTest::newRow("silent for longer") << "I:HH R" << StaleAfterMs + 1 << false;
}

void TestConverterState::downAfterThreeFailedPeriods()
{
    QFETCH(QString, events);
    QFETCH(qint64, laterMs);
    QFETCH(bool, up);

    ConverterState state(QHostAddress(QStringLiteral("127.0.103.1")));
    const qint64 lastMs = play(state, events);
    const ConverterSnapshot shown = state.snapshot(lastMs + laterMs, StaleAfterMs);
    QCOMPARE(shown.up, up);
    QCOMPARE(shown.values.size(), up ? 1 : 0);
}

void TestConverterState::decodedOnlyInTheLastAnsweredOrder_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("lastFailure");
    QTest::addColumn<quint64>("orderChanges");

    const double high = 0x00010203;
    const double low = 0x03020100;
    QTest::newRow("its first order") << "I:HH R" << high << "" << quint64(0);
    QTest::newRow("no identity yet") << "R" << -1.0 << "order_unknown" << quint64(0);
    QTest::newRow("identity silent") << "S R" << -1.0 << "order_unknown" << quint64(0);
    QTest::newRow("changed, read after a failure") << "I:HH R F I:LL R" << low << "" << quint64(1);
    QTest::newRow("changed, read after a reconnect")
        << "I:HH R C I:LL R" << low << "" << quint64(1);
    QTest::newRow("changed and back") << "I:HH R C I:LL R C I:HH R" << high << "" << quint64(2);
    QTest::newRow("the same order again") << "I:HH R F I:HH R" << high << "" << quint64(0);
    // The value shown is the earlier read's; the later one is not decoded.
    QTest::newRow("a reconnect, no identity since")
        << "I:LL R C R" << low << "order_unknown" << quint64(0);
    QTest::newRow("a failure, identity silent since")
        << "I:LL R F S R" << low << "order_unknown" << quint64(0);
    QTest::newRow("a failure, command port taken since")
        << "I:LL R F P R" << low << "order_unknown" << quint64(0);
}

void TestConverterState::decodedOnlyInTheLastAnsweredOrder()
{
    QFETCH(QString, events);
    QFETCH(double, value);
    QFETCH(QString, lastFailure);
    QFETCH(quint64, orderChanges);

    ConverterState state(QHostAddress(QStringLiteral("127.0.103.1")));
    const ConverterSnapshot shown = state.snapshot(play(state, events), StaleAfterMs);
    QCOMPARE(shown.values.value(0, -1), value);
    QCOMPARE(shown.lastFailure, lastFailure);
    QCOMPARE(shown.orderChanges, orderChanges);
}

QTEST_GUILESS_MAIN(TestConverterState)
#include "tst_converterstate.moc"
