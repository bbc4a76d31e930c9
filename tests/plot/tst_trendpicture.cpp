// Trend pictures drawn from generated logs: the line's pixels where the
// values say, each pixel column's band and median, steps for whole numbers,
// gaps and marks for failed reads, spikes kept among a million reads, a
// title, limits, labels that never overlap, and an SVG with one line per panel.
#include "generatedlog.h"
#include "plot/trendpicture.h"

#include <QRegularExpression>
#include <QScopeGuard>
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
    // The scan leaves out the row at the plot's top edge and stops before its bottom edge, so it
    // looks at the inside of the panel.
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
    // A read at the very end of the span can map to the plot's right edge, one pixel past the last
    // drawn column. The limit moves it back onto that column.
    const int x = std::min(int(trendX(panel, scene.span, ms)), int(panel.plot.right()) - 1);
    const double y = trendY(panel, value);
    const QList<int> rows = lineRows(image, panel, x);
    // Pixel row n covers n to n + 1, so its centre n + 0.5 is compared with the exact height. One
    // matching pixel is enough, since a steep line fills many rows of the same column.
    return std::any_of(rows.begin(), rows.end(),
                       [y](int row) { return std::abs(row + 0.5 - y) <= 1.0; });
}

bool overlap(const TrendText &a, const TrendText &b)
{
    // Widening one box by a pixel on each side demands a gap of at least one pixel between
    // neighbours on a line. Nothing is added above or below, so stacked labels may touch.
    return a.rect.adjusted(-1, 0, 1, 0).intersects(b.rect);
}

bool hasText(const TrendScene &scene, const QString &wanted)
{
    return std::any_of(scene.texts.begin(), scene.texts.end(),
                       [&](const TrendText &text) { return text.text == wanted; });
}

// Whether a path runs only across and up or down, as steps do.
bool onlySteps(const QPainterPath &path)
{
    // Each element is compared with the one before it, hence the start at 1. A move to a new place
    // after a gap may go diagonally; a drawn segment must keep x or y exactly the same.
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element from = path.elementAt(i - 1);
        const QPainterPath::Element to = path.elementAt(i);
        if (to.isLineTo() && from.x != to.x && from.y != to.y)
            return false;
    }
    return true;
}

// The values of the reads that fall into one pixel column of a panel.
std::vector<double> columnValues(const RegisterLog &log, const TrendScene &scene, int column)
{
    // Works on the first panel and the first column of the log, so it suits logs with one
    // register. Values are taken as they are, failed reads included; the log of its one caller has
    // none.
    std::vector<double> values;
    const int columns = int(scene.panels.first().plot.width());
    for (size_t i = 0; i < log.timesMs.size(); ++i) {
        if (pixelColumnOf(log.timesMs[i], scene.span, columns) == column)
            values.push_back(log.columns.first().values[i]);
    }
    return values;
}
} // namespace

// Most tests build a log by formula, turn it into a scene and check the scene's geometry and
// texts. Those that check pixels paint the scene first and look the pixels up through the same
// scene, so both share one span and one set of panels.
class tst_TrendPicture : public QObject
{
    Q_OBJECT

private slots:
    void lineWhereValuesSay_data();
    void lineWhereValuesSay();
    void failedReadIsAGap();
    void failedReadsMarkedUnderTheAxis_data();
    void failedReadsMarkedUnderTheAxis();
    void bandAndMedianPerColumn();
    void spikeSurvivesAMillionReads();
    void wholeNumbersAsSteps_data();
    void wholeNumbersAsSteps();
    void statisticsShareOnePrecision_data();
    void statisticsShareOnePrecision();
    void titleNamesConverterSpanAndReads_data();
    void titleNamesConverterSpanAndReads();
    void limitsKeepAnOutlierInside();
    void labelsApartAndInside_data();
    void labelsApartAndInside();
    void svgHasOneLinePerPanel();
};

void tst_TrendPicture::lineWhereValuesSay_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<ValueAt>("valueAt");
    QTest::addColumn<QList<int>>("checkedRows");

    // Over 61 reads the first register climbs from 0 to 30 and the second falls from 100 to 40, so
    // swapped panels or an upside-down axis would miss the expected heights.
    const ValueAt ramp = [](int row, int column) { return column == 0 ? row * 0.5 : 100.0 - row; };
    const ValueAt step = [](int row, int column) {
        return row < 30 ? 3.0 + column : 13.0 + column;
    };
    QTest::newRow("ramps, 1600x900") << QSize(1600, 900) << ramp << QList<int>{0, 7, 33, 59};
    // Row 60 is the last of the 61 reads and lies at the right edge of the plot, the case that
    // lineReaches has to limit.
    QTest::newRow("ramps, 800x600") << QSize(800, 600) << ramp << QList<int>{1, 20, 45, 60};
    // The value jumps by 10 between rows 29 and 30. Checking both rows shows that the jump is not
    // drawn a read early or late.
    QTest::newRow("steps on either side of the step")
        << QSize(1600, 900) << step << QList<int>{5, 29, 30, 55};
}

void tst_TrendPicture::lineWhereValuesSay()
{
    QFETCH(ValueAt, valueAt);
    // 61 reads a second apart span exactly 60 seconds.
    const RegisterLog log = generatedLog({"Rising", "Falling"}, 61, 1000, valueAt);
    TrendOptions options;
    QFETCH(QSize, size);
    options.size = size;
    const TrendScene scene = buildTrendScene(log, options);
    const QImage image = paintTrendImage(scene);
    QFETCH(QList<int>, checkedRows);
    for (int row : checkedRows) {
        // The number serves as register and as panel index, so the panels must come in the order
        // of the log's columns.
        for (int column = 0; column < 2; ++column) {
            QVERIFY2(lineReaches(image, scene, column, log.timesMs[size_t(row)],
                                 valueAt(row, column)),
                     qPrintable(QStringLiteral("row %1, column %2").arg(row).arg(column)));
        }
    }
}

void tst_TrendPicture::failedReadIsAGap()
{
    // Just read 30 fails. Lines need a good read at both ends, so the segments from 29 to 30 and
    // from 30 to 31 must both be missing.
    const RegisterLog log = generatedLog({"Level"}, 61, 1000,
                                         [](int row, int) { return row == 30 ? FailedRead : 5.0; });
    const TrendScene scene = buildTrendScene(log, {});
    const QImage image = paintTrendImage(scene);
    const TrendPanel &panel = scene.panels.first();
    // Halfway between two reads there is no data point, so a coloured pixel there can come just
    // from the joining line. Seconds may be fractional: 28.5 becomes 28,500 ms after the start.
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

void tst_TrendPicture::failedReadsMarkedUnderTheAxis_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("failedRows");
    QTest::addColumn<int>("marks");
    QTest::addColumn<bool>("onePixelWide");

    // The width flag has no effect here, as there are no marks to loop over.
    QTest::newRow("none") << 1000 << QList<int>{} << 0 << true;
    QTest::newRow("one among a million, a pixel wide")
        << 1'000'000 << QList<int>{654'321} << 1 << true;
    // With a million reads, rows 10 and 11 fall into the same pixel column, so two failures must
    // give a single mark. The text still counts both.
    QTest::newRow("two in one column, one mark") << 1'000'000 << QList<int>{10, 11} << 1 << true;
    QTest::newRow("apart, a mark each") << 1'000'000 << QList<int>{1000, 500'000} << 2 << true;
    // With 61 reads, neighbours lie several pixels apart. Marks are joined by touching pixel
    // columns and not by consecutive reads, so three failures in a row stay three marks.
    QTest::newRow("few reads: a mark at each failed one")
        << 61 << QList<int>{10, 11, 12} << 3 << true;
    // Here the eight failed reads cover several adjoining pixel columns, which must merge into one
    // mark wider than a pixel.
    QTest::newRow("a run over neighbouring columns: one wider mark")
        << 3000 << QList<int>{1500, 1501, 1502, 1503, 1504, 1505, 1506, 1507} << 1 << false;
}

void tst_TrendPicture::failedReadsMarkedUnderTheAxis()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, failedRows);
    const RegisterLog log = generatedLog({"Level"}, rows, 100, [&](int row, int) {
        return failedRows.contains(row) ? FailedRead : std::sin(row * 0.01);
    });
    const TrendScene scene = buildTrendScene(log, {});
    const TrendPanel &panel = scene.panels.first();
    QFETCH(int, marks);
    QFETCH(bool, onePixelWide);
    QCOMPARE(scene.failureMarks.size(), marks);
    for (const QRectF &mark : scene.failureMarks) {
        // Comparing the two truth values checks both directions: a mark that should be wide fails
        // the test when it is one pixel wide.
        QCOMPARE(mark.width() == 1, onePixelWide);
        QVERIFY(mark.top() >= panel.plot.bottom());
    }
    for (int row : failedRows) {
        // Rounding down gives the left edge of the read's pixel column. The mark's right edge is
        // excluded below, so a mark one pixel wide covers its own column and not the next.
        const double x = std::floor(trendX(panel, scene.span, log.timesMs[size_t(row)]));
        QVERIFY2(std::any_of(scene.failureMarks.begin(), scene.failureMarks.end(),
                             [x](const QRectF &mark) {
                                 return mark.left() <= x && x < mark.right();
                             }),
                 qPrintable(QStringLiteral("no mark at row %1").arg(row)));
    }
    // The same text line begins with the time span, so just its end is compared.
    const QString count = QStringLiteral("%1 reads, %2 failed").arg(rows).arg(failedRows.size());
    QVERIFY2(std::any_of(scene.texts.begin(), scene.texts.end(),
                         [&](const TrendText &text) { return text.text.endsWith(count); }),
             qPrintable(count));
}

void tst_TrendPicture::bandAndMedianPerColumn()
{
    // Noise around a slow wave, many reads to a column.
    const RegisterLog log = generatedLog({"Noisy"}, 200'000, 100, [](int row, int) {
        // The second term is repeatable noise from 0 to 1.00 in steps of 0.01. The product is an
        // int: at row 199,999 it is about 1.58 billion and still fits, but beyond roughly 271,000
        // rows it would overflow.
        return std::sin(row * 1e-4) + (row * 7919 % 101) * 0.01;
    });
    const TrendScene scene = buildTrendScene(log, {});
    const TrendPanel &panel = scene.panels.first();
    // The first and last columns are included because rounding at the ends of the span would show
    // there first.
    for (int column : {0, 333, int(panel.plot.width()) - 1}) {
        std::vector<double> values = columnValues(log, scene, column);
        // Both results are iterators into values, which is not const. They are read before values
        // is handed to medianOf, so they hold whatever that call does to the order.
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        const PixelColumn &drawn = panel.columns[size_t(column)];
        QCOMPARE(drawn.min, *low);
        QCOMPARE(drawn.max, *high);
        QCOMPARE(drawn.median, *medianOf(values));
        const double x = panel.plot.left() + column + 0.5;
        // y grows downwards, so adding half a pixel to the maximum's height and taking half a
        // pixel from the minimum's both step into the band. Two pixels above the maximum must
        // already be outside, so a band that simply fills the panel fails.
        QVERIFY(panel.band.contains(QPointF(x, trendY(panel, drawn.max) + 0.5)));
        QVERIFY(panel.band.contains(QPointF(x, trendY(panel, drawn.min) - 0.5)));
        QVERIFY(!panel.band.contains(QPointF(x, trendY(panel, drawn.max) - 2)));
        // The median's line crosses the column at the median.
        const QRectF around(x - 0.5, trendY(panel, drawn.median) - 1, 1, 2);
        QVERIFY(panel.line.intersects(around));
    }
}

void tst_TrendPicture::spikeSurvivesAMillionReads()
{
    constexpr int Rows = 1'000'000;
    constexpr int SpikeRow = 654'321;
    // All other values lie between -1 and 1, so 40 is unmistakable. Thinning the reads by skipping
    // or averaging would lose it.
    const RegisterLog log = generatedLog({"Wave"}, Rows, 100, [](int row, int) {
        return row == SpikeRow ? 40.0 : std::sin(row * 0.001);
    });
    const TrendScene scene = buildTrendScene(log, {});
    const TrendPanel &panel = scene.panels.first();
    const int column = pixelColumnOf(log.timesMs[SpikeRow], scene.span, int(panel.plot.width()));
    // The maximum must be the exact value read, not one smoothed with its neighbours.
    QCOMPARE(panel.columns[size_t(column)].max, 40.0);
    QVERIFY(
        panel.band.contains(QPointF(panel.plot.left() + column + 0.5, trendY(panel, 40.0) + 0.5)));
    // The line follows the median, which one spike among many reads hardly moves. The spike shows
    // in the band, while the line stays down at the wave.
    QVERIFY(lineReaches(paintTrendImage(scene), scene, 0, log.timesMs[SpikeRow],
                        panel.columns[size_t(column)].median));
    const bool maxShown =
        std::any_of(scene.texts.begin(), scene.texts.end(),
                    [](const TrendText &text) { return text.text.endsWith("max 40.0"); });
    QVERIFY(maxShown);
}

void tst_TrendPicture::wholeNumbersAsSteps_data()
{
    QTest::addColumn<ValueAt>("valueAt");
    QTest::addColumn<bool>("declaredInteger");
    QTest::addColumn<bool>("steps");

    // The value is 1 for rows 0 to 6, 0 for rows 7 to 20, then 1 again from row 21.
    const ValueAt status = [](int row, int) { return row / 7 % 3 == 0 ? 1.0 : 0.0; };
    const ValueAt count = [](int row, int) { return double(row / 5); };
    const ValueAt measured = [](int row, int) { return 40 + std::sin(row * 0.2); };
    // The log does not declare the register as integer here; whole values alone must be enough to
    // get steps.
    QTest::newRow("a status read as whole numbers") << status << false << true;
    QTest::newRow("a rising count") << count << false << true;
    QTest::newRow("declared int by the log") << status << true << true;
    QTest::newRow("a measured value: straight lines") << measured << false << false;
}

void tst_TrendPicture::wholeNumbersAsSteps()
{
    QFETCH(ValueAt, valueAt);
    RegisterLog log = generatedLog({"Status"}, 120, 1000, valueAt);
    QFETCH(bool, declaredInteger);
    // Set after the log is generated and before the scene is built, since the scene is what reads
    // it.
    log.columns.first().integer = declaredInteger;
    const TrendScene scene = buildTrendScene(log, {});
    const TrendPanel &panel = scene.panels.first();
    QFETCH(bool, steps);
    QCOMPARE(panel.integer, steps);
    QCOMPARE(onlySteps(panel.line), steps);
    if (!steps)
        return;
    // Tick labels left of the plot: whole numbers only.
    static const QRegularExpression whole(QStringLiteral("^-?\\d+$"));
    // A text that ends left of the plot is taken to be a tick label. A label such as 0.5 between
    // two states would fail the pattern.
    for (const TrendText &text : scene.texts) {
        if (text.rect.right() <= panel.plot.left())
            QVERIFY2(whole.match(text.text).hasMatch(), qPrintable(text.text));
    }
}

void tst_TrendPicture::statisticsShareOnePrecision_data()
{
    QTest::addColumn<ValueAt>("valueAt");
    QTest::addColumn<QString>("stats");

    // Row 0 holds the minimum, row 1 the maximum, and the other 59 reads are 65. The median must
    // be written 65.00 to match the two decimals of 64.20 and 65.80.
    QTest::newRow("a temperature") << ValueAt([](int row, int) {
        return row == 0 ? 64.2005 : row == 1 ? 65.7995 : 65.0;
    }) << "min 64.20   median 65.00   max 65.80";
    QTest::newRow("a status") << ValueAt([](int row, int) { return row % 4 == 0 ? 1.0 : 0.0; })
                              << "min 0   median 0   max 1";
    // 21 reads are 1e36 and 20 each are 1.25e36 and 1.5e36, so the middle one of 61, the 31st, is
    // 1.25e36.
    QTest::newRow("huge values") << ValueAt([](int row, int) {
        return (1.0 + row % 3 * 0.25) * 1e36;
    }) << "min 1.00e36   median 1.25e36   max 1.50e36";
}

void tst_TrendPicture::statisticsShareOnePrecision()
{
    QFETCH(ValueAt, valueAt);
    const TrendScene scene = buildTrendScene(generatedLog({"Value"}, 61, 1000, valueAt), {});
    QFETCH(QString, stats);
    QVERIFY2(hasText(scene, stats), qPrintable(stats));
}

void tst_TrendPicture::titleNamesConverterSpanAndReads_data()
{
    QTest::addColumn<QString>("converter");
    QTest::addColumn<bool>("localTime");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("span");
    QTest::addColumn<QString>("clock");

    QTest::newRow("UTC") << "127.0.0.5:502" << false << "Converter 127.0.0.5:502"
                         << "2026-12-14 22:00:00 to 2026-12-14 22:01:00 UTC   61 reads, 2 failed"
                         << "UTC";
    QTest::newRow("local time, named") << "127.0.0.5:502" << true << "Converter 127.0.0.5:502"
                                       << "2026-12-14 23:00:00 to 2026-12-14 23:01:00 local "
                                          "time (UTC+01:00)   61 reads, 2 failed"
                                       << "local time (UTC+01:00)";
    QTest::newRow("no source line: the log's name")
        << "" << false << "night.csv"
        << "2026-12-14 22:00:00 to 2026-12-14 22:01:00 UTC   61 reads, 2 failed"
        << "UTC";
}

void tst_TrendPicture::titleNamesConverterSpanAndReads()
{
    // Fixes the time zone before any time is formatted, so the expected texts do not depend on the
    // machine. In December Berlin is one hour ahead of UTC. The guard unsets the variable even
    // when a check returns early.
    qputenv("TZ", "Europe/Berlin");
    const auto restore = qScopeGuard([] { qunsetenv("TZ"); });
    // Rows 3 and 33 fail, the two failures that the expected text counts.
    RegisterLog log = generatedLog({"Level"}, 61, 1000,
                                   [](int row, int) { return row % 30 == 3 ? FailedRead : 5.0; });
    QFETCH(QString, converter);
    log.source.converter = converter;
    TrendOptions options;
    QFETCH(bool, localTime);
    options.localTime = localTime;
    options.logName = "night.csv";
    const TrendScene scene = buildTrendScene(log, options);
    QFETCH(QString, title);
    QFETCH(QString, span);
    QFETCH(QString, clock);
    for (const QString &text : {title, span, clock})
        QVERIFY2(hasText(scene, text), qPrintable(text));
}

void tst_TrendPicture::limitsKeepAnOutlierInside()
{
    // Both registers have the same outlier, but limits are set for one. The second panel shows
    // that limits apply by name and do not spread.
    const RegisterLog log = generatedLog({"Level", "Other"}, 600, 1000, [](int row, int) {
        return row == 300 ? 1e9 : 5 + std::sin(row * 0.1);
    });
    TrendOptions options;
    options.limits.insert("Level", {0, 10});
    const TrendScene scene = buildTrendScene(log, options);
    const TrendPanel &limited = scene.panels.first();
    QCOMPARE(limited.low, 0.0);
    QCOMPARE(limited.high, 10.0);
    // The outlier must be cut at the plot's edge in the shapes themselves, not merely hidden when
    // painted. The hundredth of a pixel allows for rounding.
    QVERIFY(limited.plot.adjusted(-0.01, -0.01, 0.01, 0.01).contains(limited.band.boundingRect()));
    QVERIFY(limited.plot.adjusted(-0.01, -0.01, 0.01, 0.01).contains(limited.line.boundingRect()));
    // Row 100 gives sin(100 * 0.1), so an ordinary value must still sit at its place on the
    // limited scale.
    QVERIFY(lineReaches(paintTrendImage(scene), scene, 0, log.timesMs[100], 5 + std::sin(10.0)));
    QCOMPARE(scene.panels.last().high > 1e9, true); // the other panel keeps its own range
}

void tst_TrendPicture::labelsApartAndInside_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qint64>("stepMs");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("scale");

    // 600 reads at 100 ms make a minute, at 50,000 ms about 8 hours 20 minutes, and at 1,000,000
    // ms nearly seven days, so the time labels take different forms at both sizes.
    for (const QSize size : {QSize(1600, 900), QSize(800, 600)}) {
        const QString name = QStringLiteral("%1x%2, ").arg(size.width()).arg(size.height());
        QTest::newRow(qPrintable(name + "a minute, 3 registers"))
            << size << qint64(100) << 3 << 1.0;
        QTest::newRow(qPrintable(name + "a night, 3 registers"))
            << size << qint64(50'000) << 3 << 1.0;
        QTest::newRow(qPrintable(name + "a week, 6 registers"))
            << size << qint64(1'000'000) << 6 << 1.0;
        QTest::newRow(qPrintable(name + "values of 1e36")) << size << qint64(1000) << 3 << 1e36;
    }
    QTest::newRow("the smallest picture, a night") << QSize(300, 200) << qint64(50'000) << 1 << 1.0;
}

void tst_TrendPicture::labelsApartAndInside()
{
    QFETCH(int, columns);
    QStringList names;
    // Long names compete with the other texts of a panel for width, most of all in the small
    // pictures.
    for (int k = 0; k < columns; ++k)
        names << QStringLiteral("Refractometer %1 concentration").arg(k + 1);
    QFETCH(qint64, stepMs);
    QFETCH(double, scale);
    const RegisterLog log = generatedLog(names, 600, stepMs, [scale](int row, int column) {
        return (1000.0 * column + std::sin(row * 0.05) * 12.345) * scale;
    });
    TrendOptions options;
    QFETCH(QSize, size);
    options.size = size;
    options.latency = true;
    const TrendScene scene = buildTrendScene(log, options);
    // Latency adds one panel to those of the registers.
    QCOMPARE(scene.panels.size(), columns + 1);
    const QRectF picture(QPointF(), options.size);
    for (qsizetype i = 0; i < scene.texts.size(); ++i) {
        const TrendText &text = scene.texts[i];
        QVERIFY2(picture.contains(text.rect), qPrintable(text.text));
        // Tick labels stay short, however large the values.
        if (text.rect.right() <= scene.panels.first().plot.left())
            QVERIFY2(text.text.size() <= 9, qPrintable(text.text));
        // Starting after i tests each pair once. That is enough, because the widened overlap check
        // gives the same answer whichever text comes first.
        for (qsizetype j = i + 1; j < scene.texts.size(); ++j)
            QVERIFY2(!overlap(text, scene.texts[j]),
                     qPrintable(text.text + " / " + scene.texts[j].text));
    }
}

void tst_TrendPicture::svgHasOneLinePerPanel()
{
    // Ten reads per register fail, so each line has gaps. It must still be written as one path
    // with several pieces, not as one path per piece.
    const RegisterLog log = generatedLog({"A", "B", "C"}, 500, 1000, [](int row, int column) {
        return row % 50 == 7 ? FailedRead : row * column;
    });
    TrendOptions options;
    options.latency = true;
    const TrendScene scene = buildTrendScene(log, options);
    QXmlStreamReader svg(renderTrendSvg(log, options));
    // Used as a stack: a group's start pushes its stroke and its end removes it, so the last entry
    // belongs to the innermost open group. Each path must lie inside a group for last() to have an
    // entry.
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
    // Broken XML also ends the loop above, so without this check a truncated picture would show up
    // just as a wrong count.
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
    // Grid and frame paths are grey and are not counted, which leaves one path for each register
    // and one for the latency.
    QCOMPARE(linePaths, scene.panels.size());
}

// Painting text needs fonts, and these need a GUI application object, which this macro creates.
QTEST_MAIN(tst_TrendPicture)
#include "tst_trendpicture.moc"
