// Software and factory-reset tool updates from the window to converter-sim,
// over real loopback sockets.
#include "link/peercontract.h"
#include "mainwindow.h"
#include "openfiledialog.h"
#include "tests/support/ownedloopback.h"
#include "tests/support/simprocess.h"

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

namespace {
const QString Caption = QStringLiteral("Select Converter SW-Update file");
const QString Converter = OwnedLoopback::converterOf(OwnedLoopback::Program::UpdateTransfer);

QByteArray content(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator{quint32(size)};
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

bool writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The descriptor through which this process has `fileName` open, or -1.
int openDescriptorOf(const QString &fileName)
{
    const QString wanted = QFileInfo(fileName).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &entry :
         descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(descriptors.filePath(entry)).symLinkTarget() == wanted)
            return entry.toInt();
    }
    return -1;
}

// What the engineer sees of a transfer.
struct Outcome {
    QString status;
    bool connectEnabled;
};
} // namespace

Q_DECLARE_METATYPE(QList<int>)

class TestUpdateTransfer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storesTheChosenFile_data();
    void storesTheChosenFile();
    void progressOfThreeChunks();
    void cancelledDialogChangesNothing();
    void converterFaults_data();
    void converterFaults();
    void fileChangedWhileSending_data();
    void fileChangedWhileSending();
    void repaintsWhileSending();

private:
    bool startSim(const QStringList &options = {});
    // How many requests of this kind ("FileData") the simulator has logged.
    int received(const QString &kind) const;
    void chooseFile(const QString &fileName);
    Outcome outcome() const;
    QString status() const { return window->findChild<QLabel *>("lbStatus")->text(); }
    QProgressBar *progressBar() const { return window->findChild<QProgressBar *>("pbUpdate"); }

    std::unique_ptr<QTemporaryDir> directory;
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<MainWindow> window;
    QString offeredCaption;
    QString offeredFilter;
};

void TestUpdateTransfer::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
    offeredCaption.clear();
    offeredFilter.clear();
}

void TestUpdateTransfer::cleanup()
{
    setOpenFileNameProvider({});
    window.reset();
    sim.reset();
    directory.reset();
}

// Starts the simulator on the test's address and a window connected to it;
// false with the simulator's words in sim->errorOutput.
bool TestUpdateTransfer::startSim(const QStringList &options)
{
    sim = std::make_unique<SimProcess>(QStringList{"--bind", Converter, "--state",
                                                   directory->filePath("state.json"), "--files",
                                                   directory->path()}
                                       + options);
    if (!sim->waitUntilListening())
        return false;
    window = std::make_unique<MainWindow>();
    window->findChild<QLineEdit *>("leCurrentLan1Ip")->setText(Converter);
    QTest::mouseClick(window->findChild<QPushButton *>("btnConnect"), Qt::LeftButton);
    return QTest::qWaitFor([this] { return status().startsWith("SW version: "); });
}

int TestUpdateTransfer::received(const QString &kind) const
{
    return int(sim->errorOutput.count("converter-sim: <- " + kind + ","));
}

void TestUpdateTransfer::chooseFile(const QString &fileName)
{
    setOpenFileNameProvider([this, fileName](QWidget *, const QString &caption, const QString &,
                                             const QString &filter) {
        offeredCaption = caption;
        offeredFilter = filter;
        return fileName;
    });
}

Outcome TestUpdateTransfer::outcome() const
{
    return {status(), window->findChild<QPushButton *>("btnConnect")->isEnabled()};
}

void TestUpdateTransfer::storesTheChosenFile_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("sendingText");
    QTest::addColumn<QString>("storedAs");
    QTest::addColumn<int>("chunks");

    const QString software = "Converter";
    const QString updatingSoftware = "Updating SW...";
    QTest::newRow("empty file: no FileData") << QByteArray("startUpdate") << qint64(0) << software
                                             << updatingSoftware << "Converter_new" << 0;
    QTest::newRow("one byte") << QByteArray("startUpdate") << qint64(1) << software
                              << updatingSoftware << "Converter_new" << 1;
    QTest::newRow("500 bytes: one full chunk")
        << QByteArray("startUpdate") << qint64(500) << software << updatingSoftware
        << "Converter_new" << 1;
    QTest::newRow("501 bytes: 500 and 1") << QByteArray("startUpdate") << qint64(501) << software
                                          << updatingSoftware << "Converter_new" << 2;
    QTest::newRow("factory-reset tool")
        << QByteArray("startUpdateConvFactRes") << qint64(1001) << "ConvFactRes"
        << "Updating factory reset tool..."
        << "ConvFactRes_new" << 3;
}

void TestUpdateTransfer::storesTheChosenFile()
{
    QFETCH(QByteArray, slot);
    QFETCH(qint64, size);
    QFETCH(QString, filter);
    QFETCH(QString, sendingText);
    QFETCH(QString, storedAs);
    QFETCH(int, chunks);

    QVERIFY2(startSim(), qPrintable(sim->errorOutput));
    const QByteArray bytes = content(size);
    const QString chosen = directory->filePath(filter);
    QVERIFY(writeFile(chosen, bytes));
    chooseFile(chosen);

    QVERIFY(QMetaObject::invokeMethod(window.get(), slot.constData()));
    QCOMPARE(offeredCaption, Caption);
    QCOMPARE(offeredFilter, filter);
    QCOMPARE(status(), sendingText);
    QCOMPARE(progressBar()->isVisibleTo(window.get()), true);
    QCOMPARE(outcome().connectEnabled, false);

    QTRY_COMPARE(status(), QString("Updated"));
    QCOMPARE(outcome().connectEnabled, true);
    QCOMPARE(progressBar()->value(), 100);
    QCOMPARE(readFile(directory->filePath(storedAs)), bytes);
    QTRY_COMPARE(received("FileData"), chunks);
    QTRY_COMPARE(received("FileTransferEnd"), 1);
}

void TestUpdateTransfer::progressOfThreeChunks()
{
    QVERIFY2(startSim(), qPrintable(sim->errorOutput));
    const QString chosen = directory->filePath("Converter");
    QVERIFY(writeFile(chosen, content(1001)));
    chooseFile(chosen);
    QSignalSpy shown(progressBar(), &QProgressBar::valueChanged);

    QVERIFY(QMetaObject::invokeMethod(window.get(), "startUpdate"));
    QTRY_COMPARE(status(), QString("Updated"));
    QList<int> values;
    for (const QList<QVariant> &change : shown)
        values << change.at(0).toInt();
    // 1 at the start, 48, 98 and 99 after the chunks of 500, 500 and 1 bytes,
    // 100 with the end message; FinishAck sets 100 again, which is no change.
    QCOMPARE(values, (QList<int>{1, 48, 98, 99, 100}));
    QCOMPARE(progressBar()->value(), 100);
}

void TestUpdateTransfer::cancelledDialogChangesNothing()
{
    QVERIFY2(startSim(), qPrintable(sim->errorOutput));
    chooseFile(QString());
    const QString connectedStatus = status();

    QVERIFY(QMetaObject::invokeMethod(window.get(), "startUpdate"));
    QCOMPARE(status(), connectedStatus);
    QVERIFY(window->findChild<QPushButton *>("btnUpdate")->isEnabled());
    QCOMPARE(received("FileTransferStart"), 0);
}

void TestUpdateTransfer::converterFaults_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("withinMs");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("connectEnabled");
    QTest::addColumn<bool>("replaced");

    const QString failed = "UPDATE FAILED!";
    // A step is given one second; the bounds allow some scheduling slack.
    QTest::newRow("no FileTransferStartAck")
        << QStringList{"--drop", "FileTransferStart"} << 1001 << 1500 << failed << true << false;
    QTest::newRow("no FileDataAck")
        << QStringList{"--drop", "FileData"} << 1001 << 1500 << failed << true << false;
    QTest::newRow("no FileTransferEndAck")
        << QStringList{"--drop", "FileTransferEnd"} << 1001 << 1500 << failed << true << false;
    // The Converter committed; only its answer was lost.
    QTest::newRow("no FinishAck") << QStringList{"--drop", "Finish"} << 1001 << 1500 << failed
                                  << true << true;
    QTest::newRow("FinishAck with a wrong tag: the timer stops, nothing more")
        << QStringList{"--wrong-tag"} << 1001 << 1500 << "Updating SW..." << false << true;
    // Each reply restarts the full second: six steps of 400 ms each pass.
    QTest::newRow("slow replies, each within the second")
        << QStringList{"--delay", "400"} << 1001 << 6 * 400 + 1000 << "Updated" << true << true;
    // Eight chunks: the whole transfer takes 3.3 s, far past one second.
    QTest::newRow("slow replies, a transfer of several seconds")
        << QStringList{"--delay", "300"} << 3501 << 11 * 300 + 1000 << "Updated" << true << true;
    // A second copy of an ack shows that acks and chunks no longer pair: the
    // transfer ends before Finish.
    QTest::newRow("duplicated FileDataAck")
        << QStringList{"--duplicate", "FileData"} << 1001 << 1500 << failed << true << false;
}

void TestUpdateTransfer::converterFaults()
{
    QFETCH(QStringList, faults);
    QFETCH(int, size);
    QFETCH(int, withinMs);
    QFETCH(QString, status);
    QFETCH(bool, connectEnabled);
    QFETCH(bool, replaced);

    QVERIFY2(startSim(faults), qPrintable(sim->errorOutput));
    const QString target = directory->filePath("Converter_new");
    QVERIFY(writeFile(target, "old"));
    const QByteArray bytes = content(size);
    const QString chosen = directory->filePath("Converter");
    QVERIFY(writeFile(chosen, bytes));
    chooseFile(chosen);

    QVERIFY(QMetaObject::invokeMethod(window.get(), "startUpdate"));
    QTRY_COMPARE_WITH_TIMEOUT(this->status(), status, withinMs);
    QTRY_COMPARE(received("Finish") > 0, replaced);
    // Once the command timer could have fired again, nothing has changed:
    // the outcome is final.
    QTest::qWait(Peer::CommandTimeoutMs + 200);
    QCOMPARE(outcome().status, status);
    QCOMPARE(outcome().connectEnabled, connectEnabled);
    QCOMPARE(readFile(target), replaced ? bytes : QByteArray("old"));
}

void TestUpdateTransfer::fileChangedWhileSending_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("trace");

    // Once the first chunk is out, the next read from the disk fails as an
    // I/O error would: the descriptor is swapped for one on a directory.
    QTest::newRow("a read fails") << "unreadable"
                                  << "File READ FAILED";
    // Another program cuts the file short or appends to it.
    QTest::newRow("the file shrinks") << "shrunk"
                                      << "File SIZE CHANGED";
    QTest::newRow("the file grows") << "grown"
                                    << "File SIZE CHANGED";
}

// Only the file as it was chosen may be committed: one that cannot be read
// to its end, or whose end is no longer where it was, ends the transfer as a
// failure, with neither the end message nor Finish sent.
void TestUpdateTransfer::fileChangedWhileSending()
{
    QFETCH(QString, change);
    QFETCH(QString, trace);

    QVERIFY2(startSim(), qPrintable(sim->errorOutput));
    const QString target = directory->filePath("Converter_new");
    QVERIFY(writeFile(target, "old"));
    const QString chosen = directory->filePath("Converter");
    const qint64 size = 100000;
    QVERIFY(writeFile(chosen, content(size)));
    chooseFile(chosen);

    bool changed = false;
    connect(progressBar(), &QProgressBar::valueChanged, this, [&] {
        const int descriptor = openDescriptorOf(chosen);
        if (changed || descriptor < 0)
            return;
        changed = true;
        if (change == "unreadable") {
            const int unreadable = ::open(qPrintable(directory->path()), O_RDONLY | O_DIRECTORY);
            QVERIFY(unreadable >= 0 && ::dup2(unreadable, descriptor) == descriptor);
            ::close(unreadable);
        } else {
            QVERIFY(QFile::resize(chosen, change == "shrunk" ? size / 10 : size + 1));
        }
    });
    QTest::ignoreMessage(QtDebugMsg, qPrintable(trace));

    QVERIFY(QMetaObject::invokeMethod(window.get(), "startUpdate"));
    QTRY_COMPARE(status(), QString("UPDATE FAILED!"));
    QVERIFY(changed);
    QCOMPARE(outcome().connectEnabled, true);
    QTRY_VERIFY(received("FileData") > 0);
    QCOMPARE(received("FileTransferEnd"), 0);
    QCOMPARE(received("Finish"), 0);
    QCOMPARE(readFile(target), QByteArray("old"));
    QCOMPARE(openDescriptorOf(chosen), -1);
}

// Each chunk goes out from the handler of the previous acknowledgement, so the
// window repaints while a file is sent rather than freezing until the end.
void TestUpdateTransfer::repaintsWhileSending()
{
    QVERIFY2(startSim({"--quiet"}), qPrintable(sim->errorOutput));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QString chosen = directory->filePath("Converter");
    QVERIFY(writeFile(chosen, content(1000000)));
    chooseFile(chosen);

    int paintsWhileSending = 0;
    class PaintCounter : public QObject
    {
    public:
        explicit PaintCounter(int &count) : count(count) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::Paint;
            return false;
        }
        int &count;
    } counter(paintsWhileSending);
    progressBar()->installEventFilter(&counter);

    QVERIFY(QMetaObject::invokeMethod(window.get(), "startUpdate"));
    QTRY_VERIFY_WITH_TIMEOUT(paintsWhileSending >= 10 || status() != "Updating SW...", 30000);
    QCOMPARE(status(), QString("Updating SW..."));
    progressBar()->removeEventFilter(&counter);
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString("Updated"), 30000);
}

QTEST_MAIN(TestUpdateTransfer)
#include "tst_updatetransfer.moc"
