// /metrics of a large plant is serialized in slices at once: joined, they
// must give each family once, with every Converter's lines in the targets'
// order, as /probe shows each Converter alone.
#include "monitor/metricstext.h"

#include <QTest>

namespace {

ConverterSnapshot converter(int n, const QList<RegisterDescriptor> &descriptors)
{
    ConverterSnapshot shown;
    shown.address = QHostAddress((127u << 24) | (106u << 8) | quint32(n));
    shown.reads = quint64(n);
    // Every third one down, every fifth with failures: families whose
    // samples some slices lack.
    shown.up = n % 3 != 0;
    if (n % 5 == 0)
        shown.failures[QStringLiteral("timeout")] = quint64(n);
    if (shown.up)
        for (qsizetype k = 0; k < descriptors.size(); ++k)
            shown.values.append(n + double(k) / 8);
    return shown;
}

// The sample lines of the Converters' families, not of the monitor's own.
QByteArrayList sampleLines(const QByteArray &text)
{
    QByteArrayList lines;
    for (const QByteArray &line : text.split('\n'))
        if (!line.startsWith('#') && !line.startsWith("quorvel_monitor_") && !line.isEmpty())
            lines.append(line);
    return lines;
}

} // namespace

class TestMetricsText : public QObject
{
    Q_OBJECT

private slots:
    void slicesJoinInTargetOrder();
};

void TestMetricsText::slicesJoinInTargetOrder()
{
    const QList<RegisterDescriptor> descriptors{{QStringLiteral("V0"), 0, 0, false, 1},
                                                {QStringLiteral("V1"), 2, 0, false, 0}};
    QList<ConverterSnapshot> plant;
    for (int n = 1; n <= 1001; ++n)
        plant.append(converter(n, descriptors));

    const QByteArray whole = monitorMetricsText(plant, descriptors);
    // Each family's lines of every Converter, family by family.
    QByteArrayList expected;
    QList<QByteArrayList> alone;
    for (const ConverterSnapshot &shown : plant)
        alone.append(sampleLines(converterMetricsText(shown, descriptors)));
    // The families in the order the whole text gives them, each once.
    QByteArrayList families;
    for (const QByteArray &line : whole.split('\n'))
        if (line.startsWith("# TYPE quorvel_") && !line.startsWith("# TYPE quorvel_monitor_")) {
            const QByteArray name = line.split(' ').at(2);
            QVERIFY2(!families.contains(name), name.constData());
            families.append(name);
        }
    for (const QByteArray &family : families)
        for (const QByteArrayList &lines : alone)
            for (const QByteArray &line : lines)
                if (line.startsWith(family + '{'))
                    expected.append(line);
    QCOMPARE(sampleLines(whole), expected);
}

QTEST_GUILESS_MAIN(TestMetricsText)
#include "tst_metricstext.moc"
