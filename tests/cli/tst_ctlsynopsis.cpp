// The synopsis of each command is written once, in the command table; the
// command line page repeats it with the options, and this test keeps the
// two from drifting apart.
#include "program.h"

#include <QFile>
#include <QTest>

class TestCtlSynopsis : public QObject
{
    Q_OBJECT

private slots:
    void pageListsTheTableInItsOrder();
};

namespace {

// The lines of the page's first block of code that begin a command.
QStringList pageSynopses()
{
    QFile page(QStringLiteral(COMMAND_LINE_PAGE));
    if (!page.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", COMMAND_LINE_PAGE);
    const QStringList lines = QString::fromUtf8(page.readAll()).split(QLatin1Char('\n'));
    const qsizetype start = lines.indexOf(QStringLiteral("```"));
    QStringList synopses;
    for (qsizetype i = start + 1; start >= 0 && i < lines.size() && lines.at(i) != "```"; ++i)
        if (lines.at(i).startsWith(QLatin1String("quorvelctl ")))
            synopses << lines.at(i).mid(int(qstrlen("quorvelctl ")));
    return synopses;
}

} // namespace

void TestCtlSynopsis::pageListsTheTableInItsOrder()
{
    const QStringList table = commandSynopses();
    const QStringList page = pageSynopses();
    QCOMPARE(page.size(), table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        const QString &line = page.at(i);
        QVERIFY2(line == table.at(i) || line.startsWith(table.at(i) + QLatin1Char(' ')),
                 qPrintable(QStringLiteral("docs/command-line.md has \"%1\" where the table has "
                                           "\"%2\"")
                                .arg(line, table.at(i))));
    }
}

QTEST_APPLESS_MAIN(TestCtlSynopsis)
#include "tst_ctlsynopsis.moc"
