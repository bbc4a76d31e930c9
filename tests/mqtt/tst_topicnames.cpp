// How Converters and registers are named in topics: the plant's names where
// they can stand, the address wherever a name would be ambiguous.
#include "mqtt/topicnames.h"

#include <QTest>

namespace {

// "station@address": a Converter with that station ("@address" alone: no
// identity read yet).
QList<ConverterSnapshot> plantOf(const QStringList &entries)
{
    QList<ConverterSnapshot> plant;
    for (const QString &entry : entries) {
        ConverterSnapshot converter;
        converter.address = QHostAddress(entry.section(QLatin1Char('@'), 1));
        if (!entry.startsWith(QLatin1Char('@'))) {
            converter.identity = ConverterIdentity{};
            converter.identity->station = entry.section(QLatin1Char('@'), 0, 0);
        }
        plant.append(converter);
    }
    return plant;
}

} // namespace

class TestTopicNames : public QObject
{
    Q_OBJECT

private slots:
    void converterLevels_data();
    void converterLevels();
    void registerLevels_data();
    void registerLevels();
};

void TestTopicNames::converterLevels_data()
{
    QTest::addColumn<QStringList>("plant");
    QTest::addColumn<QStringList>("levels");

    QTest::newRow("stations where set") << QStringList{"line-1@10.0.0.1", "@10.0.0.2", "@10.0.0.3"}
                                        << QStringList{"line-1", "10.0.0.2", "10.0.0.3"};
    QTest::newRow("an empty station")
        << QStringList{"@10.0.0.1", "@10.0.0.2"} << QStringList{"10.0.0.1", "10.0.0.2"};
    QTest::newRow("a station twice, a third unique")
        << QStringList{"tank@10.0.0.1", "tank@10.0.0.2", "pump@10.0.0.3"}
        << QStringList{"10.0.0.1", "10.0.0.2", "pump"};
    QTest::newRow("wildcards and separators")
        << QStringList{"a/b@10.0.0.1", "a+@10.0.0.2", "#@10.0.0.3", "$SYS@10.0.0.4"}
        << QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"};
    QTest::newRow("a control character") << QStringList{"a\tb@10.0.0.1"} << QStringList{"10.0.0.1"};
    QTest::newRow("the monitor's own level")
        << QStringList{"monitor@10.0.0.1"} << QStringList{"10.0.0.1"};
    QTest::newRow("another target's address as station")
        << QStringList{"10.0.0.2@10.0.0.1", "@10.0.0.2"} << QStringList{"10.0.0.1", "10.0.0.2"};
    QTest::newRow("its own address as station")
        << QStringList{"10.0.0.1@10.0.0.1"} << QStringList{"10.0.0.1"};
    QTest::newRow("too long") << QStringList{QString(256, 'x') + "@10.0.0.1"}
                              << QStringList{"10.0.0.1"};
    QTest::newRow("dots, dashes, unicode")
        << QStringList{"cell.3-tank@10.0.0.1", QString::fromUtf8("kessel-ä@10.0.0.2")}
        << QStringList{"cell.3-tank", QString::fromUtf8("kessel-ä")};
}

void TestTopicNames::converterLevels()
{
    QFETCH(QStringList, plant);
    QFETCH(QStringList, levels);
    QCOMPARE(converterTopicLevels(plantOf(plant)), levels);
}

void TestTopicNames::registerLevels_data()
{
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QStringList>("levels");

    QTest::newRow("their sources")
        << QStringList{"Level", "Temperature"} << QStringList{"Level", "Temperature"};
    QTest::newRow("a source twice") << QStringList{"R", "R", "Q"} << QStringList{"0", "2", "Q"};
    QTest::newRow("the Converter's own topics")
        << QStringList{"info", "status", "Info"} << QStringList{"0", "2", "Info"};
    QTest::newRow("not levels") << QStringList{"", "a/b", "x#"} << QStringList{"0", "2", "4"};
    QTest::newRow("another register's address") << QStringList{"2", "a/b"} << QStringList{"0", "2"};
}

// The descriptors stand at addresses 0, 2, 4, ...
void TestTopicNames::registerLevels()
{
    QFETCH(QStringList, sources);
    QFETCH(QStringList, levels);
    QList<RegisterDescriptor> descriptors;
    for (const QString &source : sources)
        descriptors.append({source, qint32(2 * descriptors.size()), 0, false, 0});
    QCOMPARE(registerTopicLevels(descriptors), levels);
}

QTEST_APPLESS_MAIN(TestTopicNames)
#include "tst_topicnames.moc"
