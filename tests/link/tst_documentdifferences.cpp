// Two configuration documents compared field by field: what differs, in the
// document's own names and values, versions included and a backup's own
// member left aside.
#include "link/settingsdocument.h"

#include <QJsonDocument>
#include <QTest>

// Runs documentDifferences() over pairs of JSON objects and checks the text of the changes it
// returns. Each data row holds two documents and the exact lines expected, in order; the test
// function parses both, turns each FieldChange into text and compares the whole list. An empty
// list means the pair must count as equal.
class TestDocumentDifferences : public QObject
{
    Q_OBJECT

private slots:
    void differences_data();
    void differences();
};

void TestDocumentDifferences::differences_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QStringList>("lines");

    // Five rows use this document as one side and spell out the other in full, so a value changed
    // here must change in them too.
    const QByteArray line7 = R"({"softwareVersion": "2.3", "lan1Ip": "192.168.1.100",
                                 "slaveId": 7, "stationName": "line7", "sshEnable": true})";
    QTest::newRow("same") << line7 << line7 << QStringList{};
    QTest::newRow("one field")
        << line7
        << QByteArray(R"({"softwareVersion": "2.3", "lan1Ip": "192.168.1.100", "slaveId": 8,
                          "stationName": "line7", "sshEnable": true})")
        << QStringList{"slaveId: 7 -> 8"};
    // Expected lines are sorted by field name, not by place in the JSON: sshEnable comes before
    // stationName although the text has them the other way round.
    QTest::newRow("several")
        << line7
        << QByteArray(R"({"softwareVersion": "2.3", "lan1Ip": "192.168.1.110", "slaveId": 7,
                          "stationName": "line8", "sshEnable": false})")
        << QStringList{R"(lan1Ip: "192.168.1.100" -> "192.168.1.110")", "sshEnable: true -> false",
                       R"(stationName: "line7" -> "line8")"};
    // (none) stands without quotes, while string values keep theirs, so a missing field can't be
    // mistaken for a string.
    QTest::newRow("a field one side lacks")
        << line7
        << QByteArray(R"({"softwareVersion": "2.3", "lan1Ip": "192.168.1.100", "slaveId": 7,
                          "stationName": "line7"})")
        << QStringList{"sshEnable: true -> (none)"};
    QTest::newRow("versions")
        << QByteArray(R"({"softwareVersion": "2.2", "factoryResetVersion": "1.0", "slaveId": 7})")
        << QByteArray(R"({"softwareVersion": "2.3", "factoryResetVersion": "1.1", "slaveId": 7})")
        << QStringList{R"(factoryResetVersion: "1.0" -> "1.1")",
                       R"(softwareVersion: "2.2" -> "2.3")"};
    // Here the first side lacks the fields. lan1Ip and slaveId are equal, so three lines remain.
    QTest::newRow("different software, different fields")
        << QByteArray(R"({"softwareVersion": "1.2", "lan1Ip": "192.168.1.100", "slaveId": 7})")
        << line7
        << QStringList{R"(softwareVersion: "1.2" -> "2.3")", "sshEnable: (none) -> true",
                       R"(stationName: (none) -> "line7")"};
    QTest::newRow("backup member ignored")
        << QByteArray(R"({"slaveId": 7, "backup": {"time": "2026-12-15T02:00:00Z"}})")
        << QByteArray(R"({"slaveId": 7, "backup": {"time": "2026-12-16T02:00:00Z"}})")
        << QStringList{};
    // Without the exception for backup, this would give a line ending in (none).
    QTest::newRow("backup member on one side")
        << QByteArray(R"({"slaveId": 7, "backup": {"address": "192.168.1.100"}})")
        << QByteArray(R"({"slaveId": 7})") << QStringList{};
}

void TestDocumentDifferences::differences()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QStringList, lines);
    QStringList shown;
    // Malformed JSON parses to an empty object, so a typo in a row shows up as missing fields.
    for (const FieldChange &change : documentDifferences(QJsonDocument::fromJson(a).object(),
                                                         QJsonDocument::fromJson(b).object()))
        shown << change.text();
    QCOMPARE(shown, lines);
}

QTEST_APPLESS_MAIN(TestDocumentDifferences)
#include "tst_documentdifferences.moc"
