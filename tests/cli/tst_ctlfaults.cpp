// quorvelctl update and set against the shared table of command-link faults,
// through a proxy in front of converter-sim: a lost or late reply at any step
// ends the command with exit code 1 and nothing sent after it; the Converter's
// stored file and configuration change only when it answered Finish, and then
// the command says the work may not be installed.
#include "ctlrun.h"
#include "exitcode.h"

#include "tests/update/proxiedconverter.h"

#include "link/serviceaccesscode.h"

#include <QTemporaryDir>

namespace {
constexpr int TimeoutMs = 400;
// Past the command's timeout, so that it has given up first.
constexpr int LateMs = TimeoutMs + 300;
const QString Converter = QStringLiteral("127.0.0.1");
const QString Timeout = QString::number(TimeoutMs);
} // namespace

class TestCtlFaults : public QObject
{
    Q_OBJECT

private slots:
    void linkFault_data() { addLinkFaultRows(); }
    void linkFault();

private:
    // A document of the Converter's configuration with another station name.
    static QString writeSettings(const QTemporaryDir &directory, const QString &stationName);
};

QString TestCtlFaults::writeSettings(const QTemporaryDir &directory, const QString &stationName)
{
    const QString fileName = directory.filePath("settings.json");
    if (runCtl({"get", Converter, "-o", fileName, "--timeout", Timeout}).exitCode != 0)
        return QString();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite))
        return QString();
    QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    document.insert("stationName", stationName);
    file.resize(0);
    file.write(QJsonDocument(document).toJson());
    return fileName;
}

void TestCtlFaults::linkFault()
{
    QFETCH(int, row);
    const LinkFault &fault = linkFaults().at(row);
    const bool committed = fault.converterCommits();

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    ProxiedConverter converter(directory.path());
    QVERIFY(converter.start());
    QFile previous(directory.filePath("Converter_new"));
    QVERIFY(previous.open(QIODevice::WriteOnly) && previous.write("old") == 3);
    previous.close();
    const QString factoryName = converter.storedStationName();
    const QByteArray bytes = transferContent();
    QStringList arguments;
    if (fault.transfer) {
        const QString executable = directory.filePath("Converter");
        QFile file(executable);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        arguments =
            QStringList{"update", Converter, executable, "--service-code", serviceAccessCode()};
    } else {
        const QString settings = writeSettings(directory, "faulty-write");
        QVERIFY(!settings.isEmpty());
        arguments = QStringList{"set", Converter, settings, "--no-verify"};
    }

    converter.injectFault(fault, LateMs);
    const CtlResult result = runCtl(arguments + QStringList{"--timeout", Timeout});
    QVERIFY(converter.settled());

    // A write whose FinishAck did not come may be stored: set says so with
    // its own code.
    QCOMPARE(result.exitCode, committed && !fault.transfer ? int(ExitMayBeInstalled) : 1);
    QCOMPARE(converter.requestsAfterFault, 0);
    QVERIFY2(result.err.contains(committed ? "may not be" : "within " + Timeout + " ms"),
             qPrintable(result.err));
    QCOMPARE(converter.storedFile(), committed && fault.transfer ? bytes : QByteArray("old"));
    QCOMPARE(converter.storedStationName(),
             committed && !fault.transfer ? "faulty-write" : factoryName);
}

QTEST_GUILESS_MAIN(TestCtlFaults)
#include "tst_ctlfaults.moc"
