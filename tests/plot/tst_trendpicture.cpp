// Trend pictures drawn from generated logs: the line's pixels where the
// values say, gaps for failed reads, spikes kept among a million reads,
// labels that never overlap, and an SVG with one line per panel.
#include "generatedlog.h"
#include "plot/trendpicture.h"

#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

namespace {
using ValueAt = std::function<double(int, int)>;

// The line's colours are saturated; the frame, grid and text are grey.
bool isLinePixel(QRgb pixel) { return std::abs(qBlue(pixel) - qRed(pixel)) > 60; }

// The rows of one pixel column inside a panel where the line is drawn.
QList<int> lineRows(const QImage &image, const TrendPanel &panel, int x)
{
    QList<int> rows;
    for (int y = int(panel.plot.top()) + 1; y < int(panel.plot.bottom()); ++y) {
        if (isLinePixel(image.pixel(x, y)))
            rows.append(y);
    }
    return rows;
}

// Whether the line passes within a pixel of where a value at a time belongs.
bool lineReaches(const QImage &image, const TrendScene &scene, int panelIndex, qint64 ms,
                 double value)
{
    const TrendPanel &panel = scene.panels.at(panelIndex);
    const int x = std::min(int(trendX(panel, scene.span, ms)), int(panel.plot.right()) - 1);
    const double y = trendY(panel, value);
    const QList<int> rows = lineRows(image, panel, x);
    return std::any_of(rows.begin(), rows.end(),
                       [y](int row) { return std::abs(row + 0.5 - y) <= 1.0; });
}

bool overlap(const TrendText &a, const TrendText &b)
{
    return a.rect.adjusted(-1, 0, 1, 0).intersects(b.rect);
}
} // namespace

class tst_TrendPicture : public QObject
{
    Q_OBJECT

private slots:
    void lineWhereValuesSay_data();
    void lineWhereValuesSay();
    void failedReadIsAGap();
    void spikeSurvivesAMillionReads();
    void labelsApartAndInside_data();
    void labelsApartAndInside();
    void svgHasOneLinePerPanel();
};

void tst_TrendPicture::lineWhereValuesSay_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<ValueAt>("valueAt");
    QTest::addColumn<QList<int>>("checkedRows");

    const ValueAt ramp = [](int row, int column) { return column == 0 ? row * 0.5 : 100.0 - row; };
    const ValueAt step = [](int row, int column) {
        return row < 30 ? 3.0 + column : 13.0 + column;
    };
    QTest::newRow("ramps, 1600x900") << QSize(1600, 900) << ramp << QList<int>{0, 7, 33, 59};
    QTest::newRow("ramps, 800x600") << QSize(800, 600) << ramp << QList<int>{1, 20, 45, 60};
    QTest::newRow("steps on either side of the step")
        << QSize(1600, 900) << step << QList<int>{5, 29, 30, 55};
}

void tst_TrendPicture::lineWhereValuesSay()
{
    QFETCH(ValueAt, valueAt);
    const RegisterLog log = generatedLog({"Rising", "Falling"}, 61, 1000, valueAt);
    TrendOptions options;
    QFETCH(QSize, size);
    options.size = size;
    const TrendScene scene = buildTrendScene(log, options);
    const QImage image = paintTrendImage(scene);
    QFETCH(QList<int>, checkedRows);
    for (int row : checkedRows) {
        for (int column = 0; column < 2; ++column) {
            QVERIFY2(lineReaches(image, scene, column, log.timesMs[size_t(row)],
                                 valueAt(row, column)),
                     qPrintable(QStringLiteral("row %1, column %2").arg(row).arg(column)));
        }
    }
}

void tst_TrendPicture::failedReadIsAGap()
{
    const RegisterLog log = generatedLog({"Level"}, 61, 1000,
                                         [](int row, int) { return row == 30 ? FailedRead : 5.0; });
    const TrendScene scene = buildTrendScene(log, {});
    const QImage image = paintTrendImage(scene);
    const TrendPanel &panel = scene.panels.first();
    const auto drawnAt = [&](double seconds) {
        return !lineRows(image, panel,
                         int(trendX(panel, scene.span, LogStartMs + qint64(seconds * 1000))))
                    .isEmpty();
    };
    QVERIFY(drawnAt(28.5));
    QVERIFY(!drawnAt(29.5));
    QVERIFY(!drawnAt(30));
    QVERIFY(!drawnAt(30.5));
    QVERIFY(drawnAt(31.5));
}

void tst_TrendPicture::spikeSurvivesAMillionReads()
{
    constexpr int Rows = 1'000'000;
    constexpr int SpikeRow = 654'321;
    const RegisterLog log = generatedLog({"Wave"}, Rows, 100, [](int row, int) {
        return row == SpikeRow ? 40.0 : std::sin(row * 0.001);
    });
    const TrendScene scene = buildTrendScene(log, {});
    const QImage image = paintTrendImage(scene);
    QVERIFY(lineReaches(image, scene, 0, log.timesMs[SpikeRow], 40.0));
    QVERIFY(lineReaches(image, scene, 0, log.timesMs[SpikeRow], std::sin(SpikeRow * 0.001)));
    const bool maxShown =
        std::any_of(scene.texts.begin(), scene.texts.end(),
                    [](const TrendText &text) { return text.text.endsWith("max 40"); });
    QVERIFY(maxShown);
}

void tst_TrendPicture::labelsApartAndInside_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qint64>("stepMs");
    QTest::addColumn<int>("columns");

    for (const QSize size : {QSize(1600, 900), QSize(800, 600)}) {
        const QString name = QStringLiteral("%1x%2, ").arg(size.width()).arg(size.height());
        QTest::newRow(qPrintable(name + "a minute, 3 registers")) << size << qint64(100) << 3;
        QTest::newRow(qPrintable(name + "a night, 3 registers")) << size << qint64(50'000) << 3;
        QTest::newRow(qPrintable(name + "a week, 6 registers")) << size << qint64(1'000'000) << 6;
    }
}

void tst_TrendPicture::labelsApartAndInside()
{
    QFETCH(int, columns);
    QStringList names;
    for (int k = 0; k < columns; ++k)
        names << QStringLiteral("Refractometer %1 concentration").arg(k + 1);
    QFETCH(qint64, stepMs);
    const RegisterLog log = generatedLog(names, 600, stepMs, [](int row, int column) {
        return 1000.0 * column + std::sin(row * 0.05) * 12.345;
    });
    TrendOptions options;
    QFETCH(QSize, size);
    options.size = size;
    options.latency = true;
    const TrendScene scene = buildTrendScene(log, options);
    QCOMPARE(scene.panels.size(), columns + 1);
    const QRectF picture(QPointF(), options.size);
    for (qsizetype i = 0; i < scene.texts.size(); ++i) {
        const TrendText &text = scene.texts[i];
        QVERIFY2(picture.contains(text.rect), qPrintable(text.text));
        for (qsizetype j = i + 1; j < scene.texts.size(); ++j)
            QVERIFY2(!overlap(text, scene.texts[j]),
                     qPrintable(text.text + " / " + scene.texts[j].text));
    }
}

void tst_TrendPicture::svgHasOneLinePerPanel()
{
    const RegisterLog log = generatedLog({"A", "B", "C"}, 500, 1000, [](int row, int column) {
        return row % 50 == 7 ? FailedRead : row * column;
    });
    TrendOptions options;
    options.latency = true;
    const TrendScene scene = buildTrendScene(log, options);
    QXmlStreamReader svg(renderTrendSvg(log, options));
    QStringList groupStrokes; // a path is drawn with the stroke of its group
    int linePaths = 0;
    while (!svg.atEnd()) {
        const QXmlStreamReader::TokenType token = svg.readNext();
        if (token == QXmlStreamReader::StartElement && svg.name() == QLatin1String("g"))
            groupStrokes.append(svg.attributes().value("stroke").toString());
        else if (token == QXmlStreamReader::EndElement && svg.name() == QLatin1String("g"))
            groupStrokes.removeLast();
        else if (token == QXmlStreamReader::StartElement && svg.name() == QLatin1String("path"))
            linePaths += isLinePixel(QColor(groupStrokes.last()).rgb());
    }
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
    QCOMPARE(linePaths, scene.panels.size());
}

QTEST_MAIN(tst_TrendPicture)
#include "tst_trendpicture.moc"
