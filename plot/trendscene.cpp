/*
 * Computes the complete layout of a trend picture from a log and its options, without painting.
 * The span is settled first, since the read counts, the summaries and the pixel columns all depend
 * on it. SceneBuilder then makes one series per panel, measures the value labels of all panels to
 * find a common left edge, and only then places the plots, their paths and their texts. The time
 * axis and the failure marks come last because they hang from the bottom panel. trendX and trendY
 * are the mapping that grid lines and curves share, which keeps them aligned.
 */
#include "trendscene.h"

#include "trendpaths.h"

#include <QDateTime>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {
const QString LatencyTitle = QStringLiteral("response time (ms)");

// What one panel shows. It points at values inside the log instead of copying them, so the log
// must outlive it.
struct Series {
    QString title;
    // The key looked up in TrendOptions::limits; it differs from the title only for the response
    // time.
    QString limitsName;
    const std::vector<double> *values;
    bool latency;
    bool integer;
};

// The three figures are set together or not at all, so testing one of them is enough.
struct SeriesSummary {
    std::optional<double> min, median, max;
};

// The tighter of height and width decides: 1600 by 900 gives min(900 / 55, 1600 / 70) = min(16,
// 22) = 16 pixels. The clamp keeps text legible on small pictures and modest on large ones.
int trendFontPixels(QSize size)
{
    return std::clamp(std::min(size.height() / 55, size.width() / 70), 10, 18);
}

QFont trendFont(QSize size)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(trendFontPixels(size));
    return font;
}

// A register whose every value read is a whole number holds a count or a
// state, whatever its declared type.
bool wholeNumbersOnly(const std::vector<double> &values)
{
    // Stays false for a column without a single value read, which therefore does not count as
    // whole numbers. NaN entries are passed over and decide nothing.
    bool any = false;
    for (double value : values) {
        if (std::isnan(value))
            continue;
        if (value != std::floor(value))
            return false;
        any = true;
    }
    return any;
}

// The order here is the order of the panels from top to bottom, with the response time last.
// build() relies on it when it pairs series, ticks and summaries by index.
QList<Series> seriesOf(const RegisterLog &log, bool latency)
{
    QList<Series> series;
    for (const LogColumn &column : log.columns)
        series.append({column.name, column.name, &column.values, false,
                       column.integer || wholeNumbersOnly(column.values)});
    if (latency)
        series.append({LatencyTitle, LatencyColumn, &log.responseMs, true, false});
    return series;
}

// For an even number of values, a whole-number series asks for the lower middle one: between
// states 1 and 2 the median is then 1, which was really read, and not 1.5.
EvenMiddle evenMiddle(const Series &series)
{
    return series.integer ? EvenMiddle::Lower : EvenMiddle::MeanOfTwo;
}

// Takes the values whose time lies in the span, both ends included, and leaves out NaN. Times need
// not be sorted, but the series must have an entry for every time, since both are read with the
// same index.
SeriesSummary summarize(const RegisterLog &log, const Series &series, TimeSpan span)
{
    SeriesSummary summary;
    std::vector<double> inSpan;
    inSpan.reserve(series.values->size());
    for (size_t i = 0; i < log.timesMs.size(); ++i) {
        const double value = (*series.values)[i];
        if (!std::isnan(value) && log.timesMs[i] >= span.fromMs && log.timesMs[i] <= span.toMs)
            inSpan.push_back(value);
    }
    if (!inSpan.empty()) {
        const auto [min, max] = std::minmax_element(inSpan.begin(), inSpan.end());
        summary.min = *min;
        summary.max = *max;
        summary.median = middleValue(inSpan, evenMiddle(series));
    }
    return summary;
}

// One precision for the three figures: a digit finer than the ticks, which
// the range chose, and none for whole numbers.
QString statsLine(const SeriesSummary &summary, const TrendPanel &panel)
{
    if (!summary.min)
        return QStringLiteral("no values read in this span");
    // Whole numbers keep the tick format, since a further digit would say nothing about them.
    const ValueFormat format = panel.integer ? panel.format : finerFormat(panel.format);
    return QStringLiteral("min %1   median %2   max %3")
        .arg(valueText(*summary.min, format), valueText(*summary.median, format),
             valueText(*summary.max, format));
}

// A little room above and below the values, so the line never runs on the
// frame; limits asked for are taken as they are.
void setValueRange(TrendPanel *panel, const SeriesSummary &summary,
                   const std::optional<ValueLimits> &limits)
{
    if (limits) {
        panel->low = limits->low;
        panel->high = limits->high;
        return;
    }
    // A panel without values keeps its default range of 0 to 1, so its frame and ticks can still
    // be laid out.
    if (!summary.min)
        return;
    const double low = *summary.min;
    const double high = *summary.max;
    // Values from 10 to 60 get 50 * 0.06 = 3 on either side, so 7 to 63. A flat line has no spread
    // to scale, so 100 gets 5 and 0 gets the minimum of 0.5; without that, low would equal high
    // and trendY would divide by zero.
    const double pad = high > low ? (high - low) * 0.06 : std::max(std::abs(low) * 0.05, 0.5);
    panel->low = low - pad;
    panel->high = high + pad;
}

QString offsetText(qint64 ms)
{
    // The sign is written separately from the absolute value, so that half an hour west still
    // shows its minus although its hour is 0. For 19800 seconds the hours are 19800 / 3600 = 5 and
    // the minutes 330 % 60 = 30, giving UTC+05:30.
    const int seconds = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).offsetFromUtc();
    return QStringLiteral("UTC%1%2:%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(std::abs(seconds) / 3600, 2, 10, QLatin1Char('0'))
        .arg(std::abs(seconds) / 60 % 60, 2, 10, QLatin1Char('0'));
}

// The clock the times are written in, always named.
QString zoneText(TimeSpan span, bool localTime)
{
    if (!localTime)
        return QStringLiteral("UTC");
    // The offset may differ between the two ends when the span crosses a change to or from summer
    // time; both are then named.
    const QString start = offsetText(span.fromMs);
    const QString end = offsetText(span.toMs);
    return QStringLiteral("local time (%1)")
        .arg(start == end ? start : QStringLiteral("%1 to %2").arg(start, end));
}

// Builds one scene and is then spent: build() appends to m_scene, so a second call would add every
// text and line again. The log and the options are held by reference and must outlive the builder.
class SceneBuilder
{
public:
    SceneBuilder(const RegisterLog &log, const TrendOptions &options)
        : m_log(log), m_options(options), m_metrics(trendFont(options.size))
    {
        m_scene.size = options.size;
        m_scene.font = trendFont(options.size);
        // The reads are counted within this span, so it has to be set before the counts.
        m_scene.span = trendSpan(log, options);
        m_scene.counts = countReads(log, m_scene.span);
        m_lineHeight = m_metrics.height();
    }

    // Works in two passes over the series. The first finds each panel's range and ticks and the
    // widest label of them all; the second needs that width to place the plots, which share one
    // left edge and one width so that they line up over the time axis.
    TrendScene build()
    {
        const QList<Series> series = seriesOf(m_log, m_options.latency);
        // Without a series there is no bottom panel for the time axis and the failure marks to
        // hang from, so the scene is returned with its size, font, span and counts only.
        if (series.isEmpty())
            return m_scene;
        const Rows rows = rowsFor(int(series.size()));
        const double margin = edgeMargin();

        // The value labels decide how far the plots start from the left edge.
        QList<ValueTicks> ticks;
        double labelWidth = 0;
        QList<TrendPanel> panels;
        QList<SeriesSummary> summaries;
        for (const Series &one : series) {
            TrendPanel panel;
            panel.latency = one.latency;
            panel.integer = one.integer;
            summaries.append(summarize(m_log, one, m_scene.span));
            setValueRange(&panel, summaries.last(), limitsOf(one));
            // A tick is allowed about 1.6 line heights: a plot 160 pixels high with lines of 20
            // asks for 160 / 32 = 5. Even a very low plot asks for one.
            ticks.append(valueTicks(panel.low, panel.high,
                                    std::max(1, int(rows.plotHeight / (m_lineHeight * 1.6))),
                                    panel.integer));
            panel.format = ticks.last().format;
            for (double value : ticks.last().values)
                labelWidth = std::max(labelWidth,
                                      m_metrics.horizontalAdvance(valueText(value, panel.format)));
            panels.append(panel);
        }
        // Left edge and width are whole pixels, so column i of the paths covers exactly one pixel
        // of the picture and int(plotWidth) loses nothing. The 0.4 line heights are the gap
        // addValueTicks leaves between label and plot.
        const double plotLeft = std::round(margin + labelWidth + m_lineHeight * 0.4);
        const double plotWidth = std::floor(m_scene.size.width() - margin - plotLeft);
        for (qsizetype k = 0; k < panels.size(); ++k) {
            TrendPanel &panel = panels[k];
            const double top =
                std::round(margin + rows.titleHeight
                           + double(k) * (rows.panelHeight + rows.panelGap) + rows.headerHeight);
            panel.plot = QRectF(plotLeft, top, plotWidth, std::round(rows.plotHeight));
            panel.columns = pixelColumns(m_log.timesMs, *series[k].values, m_scene.span,
                                         int(plotWidth), evenMiddle(series[k]));
            // Both paths are worked out from the panel's plot, range and columns, so all of these
            // must be filled in by now.
            panel.band = bandPath(panel);
            panel.line = medianPath(panel);
            addHeader(panel, series[k].title, statsLine(summaries[k], panel));
            addValueTicks(panel, ticks[k]);
        }
        // addTimeAxis and addFailureMarks read the panels from the scene, so they can run only
        // after this.
        m_scene.panels = panels;
        addTitle(plotLeft, plotWidth);
        addTimeAxis();
        addFailureMarks();
        return m_scene;
    }

private:
    // The heights of the picture's rows: the title, then the stacked panels,
    // each a header line and its plot.
    struct Rows {
        double titleHeight, headerHeight, panelGap, panelHeight, plotHeight;
    };

    double edgeMargin() const { return m_lineHeight * 0.8; }
    double markHeight() const { return std::round(m_lineHeight * 0.35); }

    std::optional<ValueLimits> limitsOf(const Series &series) const
    {
        const auto found = m_options.limits.constFind(series.limitsName);
        if (found == m_options.limits.cend())
            return std::nullopt;
        return *found;
    }

    // Shares out the height left after the fixed rows. With lines of 20 pixels, a height of 900
    // and two panels, the margin takes 16, the title 30, the axis 52 + 7 and the gap 10; the
    // remaining 785 give 392.5 per panel, of which 28 are header and 364.5 plot.
    Rows rowsFor(int panelCount) const
    {
        const double top = edgeMargin();
        // Failure marks, tick labels and the clock's name.
        const double axisHeight = m_lineHeight * 2.6 + markHeight();
        Rows rows;
        rows.titleHeight = m_lineHeight * 1.5;
        rows.headerHeight = m_lineHeight * 1.4;
        rows.panelGap = m_lineHeight * 0.5;
        rows.panelHeight = (m_scene.size.height() - top - rows.titleHeight - axisHeight
                            - rows.panelGap * (panelCount - 1))
                           / panelCount;
        // The floor keeps the plot's height positive even when the headers use up all the room.
        rows.plotHeight = std::max(rows.panelHeight - rows.headerHeight, 4.0);
        return rows;
    }

    // A bold text on the left and a plain one on the right of one line; the
    // bold one is shortened when both do not fit.
    void addLine(double left, double width, double top, const QString &boldText,
                 const QString &fullPlainText)
    {
        // On a narrow picture the plain text gives up its middle rather than
        // run off the edge.
        const QString plainText = m_metrics.elidedText(fullPlainText, Qt::ElideMiddle, width);
        const double plainWidth = m_metrics.horizontalAdvance(plainText);
        // One line height stays free between the two texts. The result may be negative, which is
        // why it is raised to 0 before use.
        const double boldRoom = width - plainWidth - m_lineHeight;
        QFont bold = m_scene.font;
        bold.setBold(true);
        const QString shownBold =
            QFontMetricsF(bold).elidedText(boldText, Qt::ElideRight, std::max(boldRoom, 0.0));
        const double boldWidth = QFontMetricsF(bold).horizontalAdvance(shownBold);
        // When nothing of the bold text fits it is left out, while the plain text is still added.
        if (!shownBold.isEmpty())
            m_scene.texts.append({QRectF(left, top, boldWidth, m_lineHeight), shownBold,
                                  Qt::AlignLeft | Qt::AlignVCenter, true});
        m_scene.texts.append({QRectF(left + width - plainWidth, top, plainWidth, m_lineHeight),
                              plainText, Qt::AlignRight | Qt::AlignVCenter, false});
    }

    void addHeader(const TrendPanel &panel, const QString &title, const QString &stats)
    {
        // The header row is 1.4 line heights high, so starting 1.3 above the plot leaves a sliver
        // of space on both sides of the text.
        addLine(panel.plot.left(), panel.plot.width(), panel.plot.top() - m_lineHeight * 1.3, title,
                stats);
    }

    // Where the reads came from, when, and how many of them failed.
    void addTitle(double left, double width)
    {
        const QString converter = m_log.source.converter;
        const QString title = !converter.isEmpty()
                                  ? QStringLiteral("Converter %1").arg(converter)
                                  : (m_options.logName.isEmpty() ? QStringLiteral("Register log")
                                                                 : m_options.logName);
        const QString range = QStringLiteral("%1 to %2 %3   %4 reads, %5 failed")
                                  .arg(timeText(m_scene.span.fromMs), timeText(m_scene.span.toMs),
                                       zoneText(m_scene.span, m_options.localTime))
                                  .arg(m_scene.counts.reads)
                                  .arg(m_scene.counts.failed);
        addLine(left, width, edgeMargin(), title, range);
    }

    void addValueTicks(const TrendPanel &panel, const ValueTicks &ticks)
    {
        for (double value : ticks.values) {
            const double y = trendY(panel, value);
            const QString label = valueText(value, ticks.format);
            const double labelWidth = m_metrics.horizontalAdvance(label);
            const QRectF rect(panel.plot.left() - m_lineHeight * 0.4 - labelWidth,
                              y - m_lineHeight / 2, labelWidth, m_lineHeight);
            // A label must not reach into the panel's header or the next panel.
            if (rect.top() < panel.plot.top() - m_lineHeight * 0.25
                || rect.bottom() > panel.plot.bottom() + m_lineHeight * 0.25)
                continue;
            // Reached only when the label fits, so a tick closer than a quarter line to the plot's
            // top or bottom loses its grid line along with its label.
            m_scene.gridLines.append(QLineF(panel.plot.left(), y, panel.plot.right(), y));
            m_scene.texts.append({rect, label, Qt::AlignRight | Qt::AlignVCenter, false});
        }
    }

    void addTimeAxis()
    {
        const TrendPanel &bottom = m_scene.panels.last();
        // Lets timeTicks measure labels in the font they are drawn in, so that its spacing suits
        // their real width.
        const auto width = [this](const QString &label) {
            return m_metrics.horizontalAdvance(label);
        };
        const double labelTop = bottom.plot.bottom() + markHeight() + m_lineHeight * 0.3;
        for (const TimeTick &tick : timeTicks(m_scene.span.fromMs, m_scene.span.toMs,
                                              bottom.plot.width(), width, timeSpec())) {
            const double x = trendX(bottom, m_scene.span, tick.msSinceEpoch);
            // One line per panel rather than one through the whole picture, so the headers between
            // the plots stay clear.
            for (const TrendPanel &panel : std::as_const(m_scene.panels))
                m_scene.gridLines.append(QLineF(x, panel.plot.top(), x, panel.plot.bottom()));
            // Labels at the ends move inwards rather than off the picture;
            // the room between labels is wider than half a label.
            const double labelWidth = width(tick.label);
            // On a picture 1600 wide, a label 60 wide at x = 1590 would start at 1560 and end at
            // 1620; the clamp moves its start to 1540.
            const double left =
                std::clamp(x - labelWidth / 2, 0.0, m_scene.size.width() - labelWidth);
            m_scene.texts.append({QRectF(left, labelTop, labelWidth, m_lineHeight), tick.label,
                                  Qt::AlignCenter, false});
        }
        const QString caption = zoneText(m_scene.span, m_options.localTime);
        m_scene.texts.append({QRectF(bottom.plot.left(), labelTop + m_lineHeight * 1.1,
                                     m_metrics.horizontalAdvance(caption), m_lineHeight),
                              caption, Qt::AlignLeft | Qt::AlignVCenter, false});
    }

    // A failed read narrower than a pixel column leaves no visible gap; a
    // mark under the time axis shows each column that holds one.
    void addFailureMarks()
    {
        const TrendPanel &bottom = m_scene.panels.last();
        const std::vector<bool> failed =
            failedColumns(m_log.timesMs, m_log.failed, m_scene.span, int(bottom.plot.width()));
        // Neighbouring columns become one mark: failures in columns 3, 4 and 5 give a rectangle
        // starting 3 pixels into the plot and 3 wide. The loop then goes on after the run.
        for (size_t first = 0; first < failed.size(); ++first) {
            if (!failed[first])
                continue;
            size_t last = first;
            while (last + 1 < failed.size() && failed[last + 1])
                ++last;
            m_scene.failureMarks.append(QRectF(bottom.plot.left() + double(first),
                                               bottom.plot.bottom() + 1, double(last - first + 1),
                                               markHeight()));
            first = last;
        }
    }

    Qt::TimeSpec timeSpec() const { return m_options.localTime ? Qt::LocalTime : Qt::UTC; }

    QString timeText(qint64 ms) const
    {
        return QDateTime::fromMSecsSinceEpoch(ms, timeSpec())
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

    const RegisterLog &m_log;
    const TrendOptions &m_options;
    QFontMetricsF m_metrics;
    TrendScene m_scene;
    double m_lineHeight = 0;
};
} // namespace

bool trendPanelsFit(const RegisterLog &log, const TrendOptions &options, QString *error)
{
    // A header line and a plot a few pixels high each; more panels would be
    // drawn over each other, and each costs memory for every pixel column.
    const int most = std::max(1, options.size.height() / (3 * trendFontPixels(options.size)));
    // Counted as seriesOf does it, one per column and one more for the response time. At 1600 by
    // 900 the font is 16 pixels, so up to 900 / 48 = 18 panels fit.
    const qsizetype panels = log.columns.size() + (options.latency ? 1 : 0);
    if (panels <= most)
        return true;
    *error = QStringLiteral("%1 panels do not fit a picture %2 pixels high, which holds at most "
                            "%3: choose registers with --columns")
                 .arg(panels)
                 .arg(options.size.height())
                 .arg(most);
    return false;
}

// The smallest and largest times are searched for, so the log need not be in time order. A bound
// given in the options replaces its own end only.
TimeSpan trendSpan(const RegisterLog &log, const TrendOptions &options)
{
    TimeSpan span;
    if (!log.timesMs.empty()) {
        const auto [first, last] = std::minmax_element(log.timesMs.begin(), log.timesMs.end());
        span = {*first, *last};
    }
    span.fromMs = options.fromMs.value_or(span.fromMs);
    span.toMs = options.toMs.value_or(span.toMs);
    // Also catches an empty log and bounds that are equal or reversed. A single read at 5000 ms
    // gives 4000 to 6000. The result thus has toMs above fromMs, which trendX needs for its
    // division.
    if (span.toMs <= span.fromMs) // a single read: a second either side
        span = {span.fromMs - 1000, span.fromMs + 1000};
    return span;
}

// Linear over the plot's width. A time outside the span lands outside the plot, as nothing is
// clamped here.
double trendX(const TrendPanel &panel, TimeSpan span, qint64 ms)
{
    return panel.plot.left()
           + double(ms - span.fromMs) / double(span.toMs - span.fromMs) * panel.plot.width();
}

// Pixel rows grow downwards, so the value's share of the range is taken off the bottom edge. With
// a range of 0 to 10 and a plot from y = 100 to 300, the value 2.5 lands at 300 - 0.25 * 200 =
// 250, while 12 would land at 60 and is held at 100.
double trendY(const TrendPanel &panel, double value)
{
    const double y =
        panel.plot.bottom() - (value - panel.low) / (panel.high - panel.low) * panel.plot.height();
    return std::clamp(y, panel.plot.top(), panel.plot.bottom());
}

// Both ends of the span are included, as in summarize(), so the counts and the figures describe
// the same reads.
ReadCounts countReads(const RegisterLog &log, TimeSpan span)
{
    ReadCounts counts;
    for (size_t i = 0; i < log.timesMs.size(); ++i) {
        if (log.timesMs[i] < span.fromMs || log.timesMs[i] > span.toMs)
            continue;
        ++counts.reads;
        // A read beyond the end of the failed list counts as not failed.
        counts.failed += i < log.failed.size() && log.failed[i];
    }
    return counts;
}

// The scene holds no pointer into the log or the options, so it may outlive both.
TrendScene buildTrendScene(const RegisterLog &log, const TrendOptions &options)
{
    return SceneBuilder(log, options).build();
}
