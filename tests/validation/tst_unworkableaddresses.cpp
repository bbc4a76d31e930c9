// Addresses the validation pass lets through but no network can use: which
// field each concern names, and the /31 and /32 edges.
#include "validation/unworkableaddresses.h"

#include <QTest>

class TestUnworkableAddresses : public QObject
{
    Q_OBJECT

private slots:
    void concerns_data();
    void concerns();
};

void TestUnworkableAddresses::concerns_data()
{
    // "field=value" changes to a working configuration.
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("concerns"); // "field: words of the concern"

    QTest::newRow("a working configuration") << QStringList() << QStringList();
    QTest::newRow("LAN1 at its network address")
        << QStringList{"lan1Ip=192.168.1.0"}
        << QStringList{"lan1Ip: 192.168.1.0 is the network address of the LAN1 subnet "
                       "192.168.1.0/24"};
    QTest::newRow("LAN2 at its broadcast address of a /30")
        << QStringList{"lan2Ip=10.0.0.3", "lan2Netmask=255.255.255.252", "refIp1=10.0.0.1"}
        << QStringList{"lan2Ip: 10.0.0.3 is the broadcast address of the LAN2 subnet 10.0.0.0/30"};
    QTest::newRow("a /31 link uses both its addresses")
        << QStringList{"lan2Ip=10.0.0.0", "lan2Netmask=255.255.255.254", "refIp1=10.0.0.1"}
        << QStringList();
    QTest::newRow("LAN1 gateway at the broadcast address")
        << QStringList{"lan1Gateway=192.168.1.255"}
        << QStringList{"lan1Gateway: 192.168.1.255 is the broadcast address"};
    QTest::newRow("LAN2 gateway is the Converter itself")
        << QStringList{"lan2Gateway=192.168.2.100"}
        << QStringList{"lan2Gateway: is the Converter's own LAN2 address"};
    QTest::newRow("LAN1 netmask /32")
        << QStringList{"lan1Netmask=255.255.255.255", "lan1Gateway=0.0.0.0"}
        << QStringList{"lan1Netmask: a /32 netmask"};
    QTest::newRow("LAN1 netmask /0")
        << QStringList{"lan1Netmask=0.0.0.0"} << QStringList{"lan1Netmask: a /0 netmask"};
    QTest::newRow("refractometer 2 at the broadcast address, one sensor")
        << QStringList{"refIp2=192.168.2.255"} << QStringList();
    QTest::newRow("refractometer 2 at the broadcast address, two sensors")
        << QStringList{"refIp2=192.168.2.255", "twoSensors=1"}
        << QStringList{"refIp2: 192.168.2.255 is the broadcast address"};
}

void TestUnworkableAddresses::concerns()
{
    QFETCH(QStringList, changes);
    QFETCH(QStringList, concerns);

    FormPassInput input;
    input.lan1Ip = "192.168.1.100";
    input.lan1Netmask = "255.255.255.0";
    input.lan1Gateway = "192.168.1.1";
    input.lan2Ip = "192.168.2.100";
    input.lan2Netmask = "255.255.255.0";
    input.lan2Gateway = "0.0.0.0";
    input.refIp1 = "192.168.2.11";
    input.refIp2 = "192.168.2.12";
    QString *const texts[] = {&input.lan1Ip, &input.lan1Netmask, &input.lan1Gateway,
                              &input.lan2Ip, &input.lan2Netmask, &input.lan2Gateway,
                              &input.refIp1, &input.refIp2};
    const char *const names[] = {"lan1Ip",      "lan1Netmask", "lan1Gateway", "lan2Ip",
                                 "lan2Netmask", "lan2Gateway", "refIp1",      "refIp2"};
    for (const QString &change : changes) {
        const QString field = change.section('=', 0, 0);
        input.twoSensors = input.twoSensors || field == "twoSensors";
        for (int i = 0; i < 8; ++i) {
            if (field == QLatin1String(names[i]))
                *texts[i] = change.section('=', 1);
        }
    }

    const QList<FieldFault> found = unworkableAddresses(input);
    QCOMPARE(found.size(), concerns.size());
    for (qsizetype i = 0; i < found.size(); ++i) {
        const QString text = found[i].field + ": " + found[i].rule;
        QVERIFY2(text.startsWith(concerns[i]), qPrintable(text));
    }
}

QTEST_APPLESS_MAIN(TestUnworkableAddresses)
#include "tst_unworkableaddresses.moc"
