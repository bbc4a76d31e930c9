// /metrics' shared text: one build serves every scrape of a period, and a
// change of what may not lag (the key) or the end of the period is seen by
// the next scrape. Builds count up, so each text says which build made it.
#include "monitor/metricscache.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

struct CountedSource {
    std::atomic<int> builds = 0;
    std::atomic<int> key = 0;

    MetricsCache cache(std::chrono::milliseconds period, std::chrono::milliseconds buildTime = 0ms)
    {
        return MetricsCache(
            [this] { return QByteArray::number(key); },
            [this, buildTime] {
                std::this_thread::sleep_for(buildTime);
                return MetricsCache::Shown{QByteArray::number(key), QByteArray::number(++builds)};
            },
            period);
    }
};

} // namespace

class TestMetricsCache : public QObject
{
    Q_OBJECT

private slots:
    void secondScrape_data();
    void secondScrape();
    void concurrentScrapesShareABuild();
};

void TestMetricsCache::secondScrape_data()
{
    QTest::addColumn<int>("periodMs");
    QTest::addColumn<bool>("keyChanges");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<QByteArray>("second");

    QTest::newRow("within the period: the same bytes") << 60000 << false << 0 << QByteArray("1");
    QTest::newRow("a target's up changed: built at once") << 60000 << true << 0 << QByteArray("2");
    QTest::newRow("a period later: built again") << 50 << false << 80 << QByteArray("2");
}

void TestMetricsCache::secondScrape()
{
    QFETCH(int, periodMs);
    QFETCH(bool, keyChanges);
    QFETCH(int, waitMs);
    QFETCH(QByteArray, second);

    CountedSource source;
    MetricsCache cache = source.cache(std::chrono::milliseconds(periodMs));
    QCOMPARE(cache.text(), QByteArray("1"));
    if (keyChanges)
        ++source.key;
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    QCOMPARE(cache.text(), second);
}

void TestMetricsCache::concurrentScrapesShareABuild()
{
    CountedSource source;
    MetricsCache cache = source.cache(60s, 200ms);
    std::vector<std::thread> scrapes;
    std::atomic<int> empty = 0;
    for (int k = 0; k < 16; ++k)
        scrapes.emplace_back([&] {
            if (cache.text().isEmpty())
                ++empty;
        });
    for (std::thread &scrape : scrapes)
        scrape.join();
    QCOMPARE(empty.load(), 0);
    // A scrape that came while the first build ran waits for one more.
    QVERIFY2(source.builds <= 2, qPrintable(QString::number(source.builds)));
}

QTEST_GUILESS_MAIN(TestMetricsCache)
#include "tst_metricscache.moc"
