// The window against converter-sim through a proxy that loses, holds back and
// repeats datagrams at random: a few hundred short transfers and settings
// writes.
// After each, the window's word and the simulator's store agree: "Updated"
// and exactly the chosen file or name stored, or "UPDATE FAILED!" and the
// previous one intact, with nothing sent after the failure.
// QUORVEL_SOAK_SEED=<n> repeats the random choices of a run (the timing of
// the machine cannot be repeated).
#include "openfiledialog.h"
#include "tests/support/ownedloopback.h"
#include "tests/support/proxiedconverter.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {
const QString Converter = OwnedLoopback::converterOf(OwnedLoopback::Program::TransferSoak);
constexpr int Operations = 200;
constexpr int MaxFileSize = 1200;
// The fate of each datagram, in thousandths: lost, held back around the
// one-second step (mostly beyond it, some racing the command timer), held
// back a little. Each operation that fails costs a second, which bounds the
// rates for a run well under a minute.
constexpr int LostPerMille = 4;
constexpr int LatePerMille = 5;
constexpr int HeldPerMille = 100;
constexpr int LateFromMs = Peer::CommandTimeoutMs - 100;
constexpr int LateToMs = Peer::CommandTimeoutMs + 300;
constexpr int HeldToMs = 40;
// One operation in DuplicatingOneIn has its replies repeated, a third of
// them, and loses none: a repeated acknowledgement and a lost request cancel
// out, which no assistant can see without chunk numbers.
constexpr int DuplicatingOneIn = 8;
constexpr int RepeatedPerMille = 300;

const QString Updated = QStringLiteral("Updated");
const QString Failed = QStringLiteral("UPDATE FAILED!");

quint32 chosenSeed()
{
    bool given = false;
    const uint seed = qEnvironmentVariable("QUORVEL_SOAK_SEED").toUInt(&given);
    return given ? seed : QRandomGenerator::global()->generate();
}
} // namespace

class TestTransferSoak : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void windowAndConverterAgree();

private:
    quint32 seed = chosenSeed();
    QString operation;
};

void TestTransferSoak::cleanup()
{
    setOpenFileNameProvider({});
    QLoggingCategory::setFilterRules(QString());
    if (QTest::currentTestFailed())
        qWarning("soak seed %u, failed at %s; QUORVEL_SOAK_SEED=%u repeats its choices", seed,
                 qPrintable(operation), seed);
}

void TestTransferSoak::windowAndConverterAgree()
{
    QRandomGenerator random(seed);
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString chosen = directory.filePath("Converter");
    setOpenFileNameProvider(
        [chosen](QWidget *, const QString &, const QString &, const QString &) { return chosen; });
    ProxiedConverter converter(directory.path(), Converter);
    QVERIFY2(converter.start(), qPrintable(converter.failure));
    WindowUnderTest w;
    // The window's many traces would drown the report of a failure.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

    bool sentAfterFailure = false;
    int sentByWindow = 0;
    int lost = 0;
    int late = 0;
    int repeated = 0;
    bool duplicating = false;
    converter.proxy.setPolicy([&](LinkProxy::Direction direction, const QByteArray &datagram) {
        if (direction == LinkProxy::Direction::ToConverter) {
            ++sentByWindow;
            sentAfterFailure = sentAfterFailure || w.text("lbStatus") == Failed;
        }
        // A lost FinishAck is the one loss no assistant can see through: the
        // Converter has committed and nobody says so. It is held back, never lost.
        const bool finishAck = direction == LinkProxy::Direction::ToAssistant
                               && quint8(datagram.at(0)) == Peer::FinishAck;
        const int roll = int(random.bounded(1000));
        if (duplicating) {
            const bool repeat =
                direction == LinkProxy::Direction::ToAssistant && roll < RepeatedPerMille;
            repeated += repeat;
            return LinkProxy::Fate{false, 0, repeat ? 2 : 1};
        }
        if (roll < LostPerMille && !finishAck) {
            ++lost;
            return LinkProxy::Fate{true, 0};
        }
        if (roll < LostPerMille + LatePerMille) {
            ++late;
            return LinkProxy::Fate{false, int(random.bounded(LateFromMs, LateToMs))};
        }
        if (roll < LostPerMille + LatePerMille + HeldPerMille)
            return LinkProxy::Fate{false, int(random.bounded(1, HeldToMs))};
        return LinkProxy::Fate();
    });

    QByteArray storedFile = converter.storedFile();
    QString storedName = converter.storedStationName();
    int updated = 0;
    for (int i = 0; i < Operations; ++i) {
        // Connect, again when its request or answer went missing; then let
        // any answer to an earlier attempt arrive before the operation.
        operation = QStringLiteral("operation %1, connecting").arg(i);
        int attempts = 0;
        while (!converter.connectWindow(w, 300)) {
            QVERIFY2(++attempts < 20, qPrintable(operation));
        }
        if (attempts > 0) {
            QVERIFY2(converter.settled(), qPrintable(operation));
            QVERIFY2(w.text("lbStatus").startsWith("SW version: "), qPrintable(operation));
        }

        duplicating = random.bounded(DuplicatingOneIn) == 0;
        const bool transfer = random.bounded(3) != 0;
        QByteArray bytes(int(random.bounded(MaxFileSize + 1)), Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(random.bounded(256));
        const QString name = QStringLiteral("soak-%1").arg(i);
        if (transfer) {
            operation =
                QStringLiteral("operation %1, a transfer of %2 bytes").arg(i).arg(bytes.size());
            QFile file(chosen);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
            file.close();
            QVERIFY(QMetaObject::invokeMethod(&w.window, "startUpdate"));
        } else {
            operation = QStringLiteral("operation %1, a write of the name %2").arg(i).arg(name);
            w.edit("leProfinetStationName")->setText(name);
            w.setConfiguration();
        }

        QVERIFY2(
            runUntil([&] { return w.text("lbStatus") == Updated || w.text("lbStatus") == Failed; },
                     10000),
            qPrintable(operation + ": no outcome, status " + w.text("lbStatus")));
        const int sentByOutcome = sentByWindow;
        QVERIFY2(converter.settled(), qPrintable(operation));
        duplicating = false;
        QVERIFY2(w.drained(), qPrintable(operation));
        const QString outcome = w.text("lbStatus");
        QVERIFY2(outcome == Updated || outcome == Failed, qPrintable(operation + ": " + outcome));
        // Whatever comes late, an ended operation sends nothing more.
        QVERIFY2(!sentAfterFailure && sentByWindow == sentByOutcome,
                 qPrintable(operation + ": sent after the outcome"));
        if (outcome == Updated) {
            ++updated;
            if (transfer)
                storedFile = bytes;
            else
                storedName = name;
        }
        QVERIFY2(converter.storedFile() == storedFile,
                 qPrintable(operation + ", " + outcome + ": stored file"));
        QVERIFY2(converter.storedStationName() == storedName,
                 qPrintable(operation + ", " + outcome + ": stored name "
                            + converter.storedStationName()));
    }
    const QByteArray summary =
        QStringLiteral("%1 operations: %2 updated, %3 failed; %4 datagrams lost, %5 held back "
                       "around the step, %6 replies repeated")
            .arg(Operations)
            .arg(updated)
            .arg(Operations - updated)
            .arg(lost)
            .arg(late)
            .arg(repeated)
            .toUtf8();
    qInfo("%s", summary.constData());
    // A proxy that spoiled nothing, or everything, tested only one of the two paths.
    operation = QStringLiteral("the whole run");
    QVERIFY2(updated > 0 && updated < Operations, summary.constData());
}

QTEST_MAIN(TestTransferSoak)
#include "tst_transfersoak.moc"
