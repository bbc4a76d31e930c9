// quorvelctl's input files at their caps and past them: /dev/zero, a FIFO, a
// file one byte too large and standard input fed any of them are refused at
// once, with the cap named and nothing sent; a file or a FIFO of exactly the
// cap is read and used. Binds the protocol's fixed ports.
#include "ctlrun.h"
#include "ctlsuite.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

#include <memory>

namespace {
const QString Converter = OwnedLoopback::host(61);
constexpr qint64 Megabyte = 1024 * 1024;
// A refusal takes milliseconds and reading /dev/zero to its end forever; a
// run still going after this is killed and fails its row.
constexpr int PromptMs = 20000;
// Reading and parsing a whole 16 MB descriptor file takes 0.1 s in the
// normal build but about 20 s under the sanitizers.
constexpr int WholeReadMs = 150000;

enum class Input {
    Template,
    Table,
    Configuration,
    Targets,
    Descriptors
};

struct InputKind {
    Input input;
    const char *name;
    int megabytes;
    bool standardInput; // whether "-" is taken
};

const InputKind Inputs[] = {
    {Input::Template, "deploy TEMPLATE", 1, true},
    {Input::Table, "deploy TABLE", 16, true},
    {Input::Configuration, "set FILE", 1, true},
    {Input::Targets, "backup --targets FILE", 16, true},
    {Input::Descriptors, "registers DESCRIPTORS", 16, false},
};

// Where the input comes from: named on the command line, or "-" with
// standard input redirected from it.
enum class Source {
    Device,
    Fifo,
    File
};

const char *sourceName(Source source)
{
    switch (source) {
    case Source::Device:
        return "/dev/zero";
    case Source::Fifo:
        return "FIFO";
    case Source::File:
        return "file";
    }
    return "";
}

QByteArray padded(QByteArray content, qint64 size)
{
    return content + QByteArray(qsizetype(size - content.size()), ' ');
}
// Each input, from each source, by name and where it is taken on standard
// input.
void addRows(const QList<Source> &sources)
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("standardInput");
    for (int kind = 0; kind < int(std::size(Inputs)); ++kind)
        for (const Source source : sources)
            for (const bool standardInput : {false, true})
                if (!standardInput || Inputs[kind].standardInput)
                    QTest::addRow("%s, %s%s", Inputs[kind].name, sourceName(source),
                                  standardInput ? " on standard input" : "")
                        << kind << int(source) << standardInput;
}

} // namespace

class TestCtlInputs : public CtlSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pastTheCapIsRefusedUnread_data();
    void pastTheCapIsRefusedUnread();
    void theCapItselfIsRead_data();
    void theCapItselfIsRead();

private:
    // The smallest input of its kind that makes its command change something
    // (slaveId 7 stored, a backup written, a register read); spaces pad it.
    QByteArray content(Input input) const;
    QStringList arguments(Input input, const QString &given) const;
    bool landed(Input input, const CtlResult &result) const;
    // Runs the row's command on an input of `size` bytes (the device ignores
    // it), given by name or on standard input.
    CtlResult run(qint64 size, int waitMs);

    std::unique_ptr<QProcess> fifoWriter;
    QJsonObject document; // the Converter's, with slaveId 7
    QString shownName;    // how the messages name the row's input
};

void TestCtlInputs::init()
{
    CtlSuite::init();
    fixture->startSim(Converter);
    const CtlResult got = runCtl({"get", Converter});
    QCOMPARE(got.exitCode, 0);
    document = jsonObject(got.out.toUtf8());
    document.insert("slaveId", 7);
    fixture->writeFile("template.json", QJsonDocument(document).toJson());
    fixture->writeFile("table.csv", content(Input::Table));
}

void TestCtlInputs::cleanup()
{
    if (fifoWriter) {
        fifoWriter->kill();
        fifoWriter->waitForFinished();
        fifoWriter.reset();
    }
    CtlSuite::cleanup();
}

QByteArray TestCtlInputs::content(Input input) const
{
    switch (input) {
    case Input::Template:
    case Input::Configuration:
        return QJsonDocument(document).toJson();
    case Input::Table:
        return QStringLiteral("address,slaveId\n%1,7\n#").arg(Converter).toUtf8();
    case Input::Targets:
        return QStringLiteral("%1\n#").arg(Converter).toUtf8();
    case Input::Descriptors:
        return R"({"register":{"address":0,"source":"Level","type":1}})";
    }
    return {};
}

QStringList TestCtlInputs::arguments(Input input, const QString &given) const
{
    switch (input) {
    case Input::Template:
        return {"deploy", given, fixture->path("table.csv")};
    case Input::Table:
        return {"deploy", fixture->path("template.json"), given};
    case Input::Configuration:
        return {"set", Converter, given};
    case Input::Targets:
        return {"backup", "--targets", given, "-o", fixture->path("backups")};
    case Input::Descriptors:
        return {"registers", Converter, given};
    }
    return {};
}

bool TestCtlInputs::landed(Input input, const CtlResult &result) const
{
    switch (input) {
    case Input::Template:
    case Input::Table:
    case Input::Configuration:
        return QFile::exists(fixture->statePath(Converter))
               && jsonObject(fixture->readFile(CtlFixture::stateName(Converter))).value("slaveId")
                      == 7;
    case Input::Targets:
        return !QDir(fixture->path("backups")).entryList(QDir::Files).isEmpty();
    case Input::Descriptors:
        // Reading leaves no trace in the Converter; the value shown is it.
        return result.out.contains(QLatin1String("Level"));
    }
    return false;
}

CtlResult TestCtlInputs::run(qint64 size, int waitMs)
{
    QFETCH(int, kind);
    QFETCH(int, source);
    QFETCH(bool, standardInput);
    const InputKind &row = Inputs[kind];
    QString from = QStringLiteral("/dev/zero");
    if (Source(source) != Source::Device) {
        fixture->writeFile("input", padded(content(row.input), size));
        from = fixture->path("input");
    }
    if (Source(source) == Source::Fifo) {
        const QString fifo = fixture->path("fifo");
        if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
            qFatal("cannot make a FIFO");
        fifoWriter = std::make_unique<QProcess>();
        const pid_t test = ::getpid();
        fifoWriter->setChildProcessModifier([test] { endWithParent(test); });
        fifoWriter->start("sh", {"-c", "exec cat \"$0\" > \"$1\"", from, fifo});
        from = fifo;
    }
    shownName = standardInput ? QStringLiteral("standard input") : from;
    if (standardInput)
        return runCtlReading(from, arguments(row.input, "-"), waitMs);
    return runCtl(arguments(row.input, from), waitMs);
}

void TestCtlInputs::pastTheCapIsRefusedUnread_data()
{
    addRows({Source::Device, Source::Fifo, Source::File});
}

void TestCtlInputs::pastTheCapIsRefusedUnread()
{
    QFETCH(int, kind);
    const InputKind &row = Inputs[kind];
    const CtlResult result = run(row.megabytes * Megabyte + 1, PromptMs);
    QVERIFY2(result.exitCode == 2, qPrintable(QStringLiteral("exit %1 after %2 ms: %3")
                                                  .arg(result.exitCode)
                                                  .arg(result.elapsedMs)
                                                  .arg(result.err)));
    const QString refusal =
        QStringLiteral("%1 is larger than %2 MB").arg(shownName).arg(row.megabytes);
    QVERIFY2(result.err.contains(refusal), qPrintable(result.err));
    QVERIFY(!landed(row.input, result));
}

void TestCtlInputs::theCapItselfIsRead_data() { addRows({Source::Fifo, Source::File}); }

void TestCtlInputs::theCapItselfIsRead()
{
    QFETCH(int, kind);
    const InputKind &row = Inputs[kind];
    const CtlResult result = run(row.megabytes * Megabyte, WholeReadMs);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY(landed(row.input, result));
}

QTEST_GUILESS_MAIN(TestCtlInputs)
#include "tst_ctlinputs.moc"
