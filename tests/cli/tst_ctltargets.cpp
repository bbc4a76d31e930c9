// The targets of scan and of the commands on many Converters: addresses and
// ranges, what a range leaves out and what a name asks for.
#include "plant/scantargets.h"

#include <QTest>

// Checks how a list of target strings becomes the addresses to ask. Qt Test runs targetAddresses
// once for each row that targetAddresses_data adds. A row that parses pins the count, the first
// and last address, those left out and those asked by name, so it fixes the order of the result as
// well as its content. A row with an error text is checked for the refusal and its message alone.
class TestCtlTargets : public QObject
{
    Q_OBJECT

private slots:
    void targetAddresses_data();
    void targetAddresses();
};

void TestCtlTargets::targetAddresses_data()
{
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QStringList>("leftOut");
    QTest::addColumn<QStringList>("named"); // asked, and not only by a range
    QTest::addColumn<QString>("error");

    const QString none;
    QTest::newRow("single address")
        << QStringList{"127.0.0.2"} << 1 << "127.0.0.2"
        << "127.0.0.2" << QStringList() << QStringList{"127.0.0.2"} << none;
    // An octal reading of 010 would give 8; the row demands 10.
    QTest::newRow("leading zeros are decimal")
        << QStringList{"127.0.0.010"} << 1 << "127.0.0.10"
        << "127.0.0.10" << QStringList() << QStringList{"127.0.0.10"} << none;
    // The address before the slash need not start the block: .5/29 lies in .0 to .7, and without
    // the two ends six hosts remain.
    QTest::newRow("/29 leaves out network and broadcast, and says so")
        << QStringList{"127.0.0.5/29"} << 6 << "127.0.0.1"
        << "127.0.0.6" << QStringList{"127.0.0.0", "127.0.0.7"} << QStringList() << none;
    QTest::newRow("/31 keeps both") << QStringList{"127.0.0.4/31"} << 2 << "127.0.0.4"
                                    << "127.0.0.5" << QStringList() << QStringList() << none;
    QTest::newRow("/32 is an address on its own")
        << QStringList{"127.0.0.5/32"} << 1 << "127.0.0.5"
        << "127.0.0.5" << QStringList() << QStringList{"127.0.0.5"} << none;
    // 1024 addresses from 4.0 to 7.255, less the two ends, give 1022.
    QTest::newRow("/22 is the widest")
        << QStringList{"127.0.4.0/22"} << 1022 << "127.0.4.1"
        << "127.0.7.254" << QStringList{"127.0.4.0", "127.0.7.255"} << QStringList() << none;
    // .2 comes first because it was given first; the /30 then adds just .1, which is therefore the
    // last.
    QTest::newRow("repeats counted once, named wins over a range")
        << QStringList{"127.0.0.2", "127.0.0.0/30"} << 2 << "127.0.0.2"
        << "127.0.0.1" << QStringList{"127.0.0.0", "127.0.0.3"} << QStringList{"127.0.0.2"} << none;
    // The /29 yields .9 to .14. Naming .15 adds a seventh address and takes it off the left-out
    // list, while .8 stays there.
    QTest::newRow("a broadcast address named on its own is asked, not left out")
        << QStringList{"127.0.0.8/29", "127.0.0.15"} << 7 << "127.0.0.9"
        << "127.0.0.15" << QStringList{"127.0.0.8"} << QStringList{"127.0.0.15"} << none;
    // .8 is the network address of the /29 but a host of the /28, so it is asked. The /28 adds .1
    // to .8 after .9 to .14, which makes 14 with .8 last; .15 ends both ranges and is listed once.
    QTest::newRow("a host of a wider range is not left out by a narrower one")
        << QStringList{"127.0.0.8/29", "127.0.0.0/28"} << 14 << "127.0.0.9"
        << "127.0.0.8" << QStringList{"127.0.0.15", "127.0.0.0"} << QStringList() << none;
    QTest::newRow("the same range twice leaves each out once")
        << QStringList{"127.0.0.0/30", "127.0.0.0/30"} << 2 << "127.0.0.1"
        << "127.0.0.2" << QStringList{"127.0.0.0", "127.0.0.3"} << QStringList() << none;
    // From here on the rows expect a refusal. The test returns before it compares the count and
    // the addresses, so those values are placeholders.
    QTest::newRow("/21 is too wide") << QStringList{"127.0.0.0/21"} << 0 << none << none
                                     << QStringList() << QStringList() << "/22 to /32";
    QTest::newRow("prefix no number") << QStringList{"127.0.0.0/x"} << 0 << none << none
                                      << QStringList() << QStringList() << "/22 to /32";
    QTest::newRow("a slash with no prefix") << QStringList{"127.0.0.5/"} << 0 << none << none
                                            << QStringList() << QStringList() << "/22 to /32";
    // The NUL is inside the string, so a parser that stopped there would see a valid /30 and drop
    // the rest unnoticed.
    QTest::newRow("a NUL ends no prefix")
        << QStringList{QStringLiteral("127.0.0.0/30") + QChar(0) + QStringLiteral(" 10.9.9.9/22")}
        << 0 << none << none << QStringList() << QStringList() << "/22 to /32";
    // Leading zeros are accepted in an address group but not in a prefix.
    QTest::newRow("three digits") << QStringList{"127.0.0.0/024"} << 0 << none << none
                                  << QStringList() << QStringList() << "/22 to /32";
    // Qt's own number conversion accepts a plus sign and leading spaces, so this row and the next
    // need a stricter check than that.
    QTest::newRow("a sign") << QStringList{"127.0.0.0/+24"} << 0 << none << none << QStringList()
                            << QStringList() << "/22 to /32";
    QTest::newRow("a space after the slash") << QStringList{"127.0.0.0/ 24"} << 0 << none << none
                                             << QStringList() << QStringList() << "/22 to /32";
    // The classic short form would read this as 127.0.0.1.
    QTest::newRow("three groups") << QStringList{"127.0.1"} << 0 << none << none << QStringList()
                                  << QStringList() << "not an IPv4 address";
    QTest::newRow("host name") << QStringList{"localhost"} << 0 << none << none << QStringList()
                               << QStringList() << "not an IPv4 address";
}

void TestCtlTargets::targetAddresses()
{
    QFETCH(QStringList, targets);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QStringList, leftOut);
    QFETCH(QStringList, named);
    QFETCH(QString, error);

    // The leading :: is needed: inside the class the plain name means this test slot, not the
    // function under test.
    const Result<TargetAddresses> found = ::targetAddresses(targets);
    const QString message = found ? QString() : found.failure().message;
    if (!error.isEmpty()) {
        QVERIFY(!found);
        QVERIFY2(message.contains(error), qPrintable(message));
        return;
    }
    QVERIFY2(found, qPrintable(message));
    QCOMPARE(found->addresses.size(), count);
    QCOMPARE(found->addresses.first().toString(), first);
    QCOMPARE(found->addresses.last().toString(), last);
    QStringList left;
    for (const LeftOutAddress &address : found->leftOut)
        left << address.address.toString();
    QCOMPARE(left, leftOut);
    // Collected in the order of the addresses, so the named column must list them in that order
    // too.
    QStringList notOnlyInRanges;
    for (const QHostAddress &address : found->addresses)
        if (!found->onlyInRanges(address))
            notOnlyInRanges << address.toString();
    QCOMPARE(notOnlyInRanges, named);
}

QTEST_APPLESS_MAIN(TestCtlTargets)
#include "tst_ctltargets.moc"
