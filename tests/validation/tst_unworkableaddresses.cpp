// Addresses the validation pass lets through but no network can use: which
// field each concern names, and the /31 and /32 edges.
#include "editedformpassinput.h"
#include "validation/unworkableaddresses.h"

#include <QTest>

// A row edits a working configuration and lists the concerns unworkableAddresses should return, in
// order. These are legal values, so the faults carry advice and not a broken rule of the pass.
class TestUnworkableAddresses : public QObject
{
    Q_OBJECT

private slots:
    void concerns_data();
    void concerns();
};

void TestUnworkableAddresses::concerns_data()
{
    // Changes to a working configuration: LAN1 10.0.0.5/24, LAN2
    // 192.168.10.1/24, no gateways, refractometer 1 at 192.168.10.20.
    QTest::addColumn<QStringList>("edits");
    // Same notation as the edits: a name switches a choice on, and a leading "!" switches it off.
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QStringList>("concerns"); // "field: the concern's first words"

    QTest::newRow("a working configuration") << QStringList() << QStringList() << QStringList();
    QTest::newRow("LAN1 at its network address")
        << QStringList{"lan1Ip=10.0.0.0"} << QStringList()
        << QStringList{"lan1Ip: 10.0.0.0 is the network address of the LAN1 subnet 10.0.0.0/24"};
    QTest::newRow("LAN2 at the broadcast address of a /30, refractometer at its network")
        << QStringList{"lan2Ip=192.168.10.23", "lan2Netmask=255.255.255.252"} << QStringList()
        << QStringList{"lan2Ip: 192.168.10.23 is the broadcast address of the LAN2 subnet "
                       "192.168.10.20/30",
                       "refIp1: 192.168.10.20 is the network address"};
    QTest::newRow("a /31 link uses both its addresses")
        << QStringList{"lan2Ip=192.168.10.21", "lan2Netmask=255.255.255.254"} << QStringList()
        << QStringList();
    QTest::newRow("LAN1 gateway at the broadcast address")
        << QStringList{"lan1Gateway=10.0.0.255"} << QStringList()
        << QStringList{"lan1Gateway: 10.0.0.255 is the broadcast address"};
    QTest::newRow("LAN2 gateway is the Converter itself")
        << QStringList{"lan2Gateway=192.168.10.1"} << QStringList()
        << QStringList{"lan2Gateway: is the Converter's own LAN2 address"};
    QTest::newRow("LAN1 netmask /32") << QStringList{"lan1Netmask=255.255.255.255"} << QStringList()
                                      << QStringList{"lan1Netmask: a /32 netmask"};
    QTest::newRow("LAN1 netmask /0") << QStringList{"lan1Netmask=0.0.0.0"} << QStringList()
                                     << QStringList{"lan1Netmask: a /0 netmask"};
    // An unused second address raises no concern; the next row has the same text with two sensors
    // and does.
    QTest::newRow("refractometer 2 at the broadcast address, one sensor")
        << QStringList{"refIp2=192.168.10.255"} << QStringList() << QStringList();
    QTest::newRow("refractometer 2 at the broadcast address, two sensors")
        << QStringList{"refIp2=192.168.10.255"} << QStringList{"!oneSensor", "twoSensors"}
        << QStringList{"refIp2: 192.168.10.255 is the broadcast address"};
}

void TestUnworkableAddresses::concerns()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, choices);
    QFETCH(QStringList, concerns);

    const QList<FieldFault> found = unworkableAddresses(edited(edits, choices));
    // Stops the row when the counts differ, so the index below stays within both lists.
    QCOMPARE(found.size(), concerns.size());
    for (qsizetype i = 0; i < found.size(); ++i) {
        const QString text = found[i].field + ": " + found[i].rule;
        // Compares only the beginning, since the rows leave out the rest of the sentence; the
        // message shows the full text found.
        QVERIFY2(text.startsWith(concerns[i]), qPrintable(text));
    }
}

// No application object is created, because only plain values are examined.
QTEST_APPLESS_MAIN(TestUnworkableAddresses)
#include "tst_unworkableaddresses.moc"
