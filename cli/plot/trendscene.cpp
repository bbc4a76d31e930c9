/*
 * Computes where the parts of a trend picture go. SceneBuilder works in two passes: the first
 * summarizes each series, sets its value range and picks its ticks, because the widest tick label
 * decides where all plots begin; the second places the plots, turns values into paths and adds
 * headers and grid lines. The time axis comes last, since it hangs under the bottom panel. trendX
 * and trendY map times and values to pixels and need a span and a value range that are not empty,
 * which trendSpan and setValueRange provide.
 */
#include "trendscene.h"

#include "axisticks.h"
#include "median.h"

#include <QDateTime>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {
const QString LatencyTitle = QStringLiteral("response time (ms)");

struct Series {
    QString title;
    // Points into the RegisterLog, so a Series must not outlive the log or a change to its
    // columns.
    const std::vector<double> *values;
    bool latency;
};

struct SeriesSummary {
    std::optional<double> min, median, max;
};

// The tighter side decides, in whole-number division: 1600x900 gives min(16, 22) = 16 pixels, and
// 300x200 gives min(3, 4), lifted to 10.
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

QList<Series> seriesOf(const RegisterLog &log, bool latency)
{
    QList<Series> series;
    for (const LogColumn &column : log.columns)
        series.append({column.name, &column.values, false});
    if (latency)
        series.append({LatencyTitle, &log.responseMs, true});
    return series;
}

SeriesSummary summarize(const RegisterLog &log, const Series &series, TimeSpan span)
{
    SeriesSummary summary;
    std::vector<double> inSpan;
    for (size_t i = 0; i < log.timesMs.size(); ++i) {
        const double value = (*series.values)[i];
        if (!std::isnan(value) && log.timesMs[i] >= span.fromMs && log.timesMs[i] <= span.toMs)
            inSpan.push_back(value);
    }
    if (!inSpan.empty()) {
        const auto [min, max] = std::minmax_element(inSpan.begin(), inSpan.end());
        // min and max are iterators into inSpan: they are read out here because the vector is
        // moved into medianOf next.
        summary.min = *min;
        summary.max = *max;
        summary.median = medianOf(std::move(inSpan));
    }
    return summary;
}

QString statText(double value) { return QString::number(value, 'g', 6); }

QString statsLine(const SeriesSummary &summary)
{
    if (!summary.min)
        return QStringLiteral("no values read in this span");
    return QStringLiteral("min %1   median %2   max %3")
        .arg(statText(*summary.min), statText(*summary.median), statText(*summary.max));
}

// A little room above and below the values, so the line never runs on the frame.
void setValueRange(TrendPanel *panel, const SeriesSummary &summary)
{
    // A series without values keeps the panel's default range of 0 to 1, so axis and mapping still
    // work.
    if (!summary.min)
        return;
    const double low = *summary.min;
    const double high = *summary.max;
    // Values from 200 to 300 get a pad of 6, hence 194 to 306. A flat line at 4 gets 0.5, since 5%
    // would be 0.2, and one at 40 gets 2; the pad of a flat line is never 0, which keeps trendY
    // from dividing by zero.
    const double pad = high > low ? (high - low) * 0.06 : std::max(std::abs(low) * 0.05, 0.5);
    panel->low = low - pad;
    panel->high = high + pad;
}

// Columns must be one pixel wide, as column i is drawn at its middle, plot.left() + i + 0.5; build
// asks for int(plotWidth) of them.
QPainterPath linePath(const TrendPanel &panel, const std::vector<PixelColumn> &columns)
{
    QPainterPath path;
    bool drawing = false;
    for (size_t i = 0; i < columns.size(); ++i) {
        const PixelColumn &column = columns[i];
        if (!column.hasValues)
            continue;
        const double x = panel.plot.left() + double(i) + 0.5;
        if (drawing && column.joinsPrevious) {
            path.lineTo(x, trendY(panel, column.first));
        } else {
            // A short stub, so a value between two gaps still shows as a dot.
            path.moveTo(x - 0.5, trendY(panel, column.first));
            path.lineTo(x, trendY(panel, column.first));
        }
        // Going to min, max and then last at the same x paints the column's full spread as an
        // upright stroke and ends where the next column's line has to start.
        for (double value : {column.min, column.max, column.last})
            path.lineTo(x, trendY(panel, value));
        drawing = true;
    }
    return path;
}

class SceneBuilder
{
public:
    SceneBuilder(const RegisterLog &log, const TrendOptions &options)
        : m_log(log), m_options(options), m_metrics(trendFont(options.size))
    {
        m_scene.size = options.size;
        m_scene.font = trendFont(options.size);
        m_scene.span = trendSpan(log, options);
        m_lineHeight = m_metrics.height();
    }

    TrendScene build()
    {
        const QList<Series> series = seriesOf(m_log, m_options.latency);
        if (series.isEmpty())
            return m_scene;
        const Rows rows = rowsFor(int(series.size()));
        const double margin = edgeMargin();

        // The value labels decide how far the plots start from the left edge.
        QList<ValueTicks> ticks;
        double labelWidth = 0;
        QList<TrendPanel> panels;
        QList<SeriesSummary> summaries;
        for (qsizetype k = 0; k < series.size(); ++k) {
            TrendPanel panel;
            panel.latency = series[k].latency;
            summaries.append(summarize(m_log, series[k], m_scene.span));
            setValueRange(&panel, summaries.last());
            // One tick per 1.6 line heights leaves the labels room: a plot 160 high with lines of
            // 20 asks for at most 5. A very low plot still asks for one.
            ticks.append(valueTicks(panel.low, panel.high,
                                    std::max(1, int(rows.plotHeight / (m_lineHeight * 1.6)))));
            for (double value : ticks.last().values)
                labelWidth =
                    std::max(labelWidth, m_metrics.horizontalAdvance(
                                             valueTickLabel(value, ticks.last().decimals)));
            panels.append(panel);
        }
        const double plotLeft = std::round(margin + labelWidth + m_lineHeight * 0.4);
        const double plotWidth = std::floor(m_scene.size.width() - margin - plotLeft);
        for (qsizetype k = 0; k < panels.size(); ++k) {
            TrendPanel &panel = panels[k];
            const double top = std::round(margin + double(k) * (rows.panelHeight + rows.panelGap)
                                          + rows.headerHeight);
            // The plot rectangle has to be set before linePath and the tick helpers run, because
            // trendY reads it.
            panel.plot = QRectF(plotLeft, top, plotWidth, std::round(rows.plotHeight));
            panel.line = linePath(panel, pixelColumns(m_log.timesMs, *series[k].values,
                                                      m_scene.span, int(plotWidth)));
            addHeader(panel, series[k].title, statsLine(summaries[k]));
            addValueTicks(panel, ticks[k]);
        }
        m_scene.panels = panels;
        addTimeAxis();
        return m_scene;
    }

private:
    // The heights of the stacked panels: each a header line and its plot.
    struct Rows {
        double headerHeight, panelGap, panelHeight, plotHeight;
    };

    double edgeMargin() const { return m_lineHeight * 0.8; }

    Rows rowsFor(int panelCount) const
    {
        const double top = edgeMargin();
        const double axisHeight = m_lineHeight * 2.6; // tick labels and the span's caption
        Rows rows;
        rows.headerHeight = m_lineHeight * 1.4;
        rows.panelGap = m_lineHeight * 0.5;
        rows.panelHeight =
            (m_scene.size.height() - top - axisHeight - rows.panelGap * (panelCount - 1))
            / panelCount;
        rows.plotHeight = std::max(rows.panelHeight - rows.headerHeight, 4.0);
        return rows;
    }

    void addHeader(const TrendPanel &panel, const QString &title, const QString &stats)
    {
        const double baseline = panel.plot.top() - m_lineHeight * 1.3;
        const double statsWidth = m_metrics.horizontalAdvance(stats);
        // The statistics are kept whole and the title gives way: it gets what is left after them
        // and a gap of one line height, and is cut with an ellipsis.
        const double titleRoom = panel.plot.width() - statsWidth - m_lineHeight;
        QFont bold = m_scene.font;
        bold.setBold(true);
        const QString shownTitle =
            QFontMetricsF(bold).elidedText(title, Qt::ElideRight, std::max(titleRoom, 0.0));
        const double titleWidth = QFontMetricsF(bold).horizontalAdvance(shownTitle);
        m_scene.texts.append({QRectF(panel.plot.left(), baseline, titleWidth, m_lineHeight),
                              shownTitle, Qt::AlignLeft | Qt::AlignVCenter, true});
        m_scene.texts.append(
            {QRectF(panel.plot.right() - statsWidth, baseline, statsWidth, m_lineHeight), stats,
             Qt::AlignRight | Qt::AlignVCenter, false});
    }

    void addValueTicks(const TrendPanel &panel, const ValueTicks &ticks)
    {
        for (double value : ticks.values) {
            const double y = trendY(panel, value);
            const QString label = valueTickLabel(value, ticks.decimals);
            const double labelWidth = m_metrics.horizontalAdvance(label);
            const QRectF rect(panel.plot.left() - m_lineHeight * 0.4 - labelWidth,
                              y - m_lineHeight / 2, labelWidth, m_lineHeight);
            // A label must not reach into the panel's header or the next panel.
            if (rect.top() < panel.plot.top() - m_lineHeight * 0.25
                || rect.bottom() > panel.plot.bottom() + m_lineHeight * 0.25)
                continue;
            // Reached only when the label fits, so a tick goes without its grid line as well when
            // its label is left out.
            m_scene.gridLines.append(QLineF(panel.plot.left(), y, panel.plot.right(), y));
            m_scene.texts.append({rect, label, Qt::AlignRight | Qt::AlignVCenter, false});
        }
    }

    void addTimeAxis()
    {
        const TrendPanel &bottom = m_scene.panels.last();
        const auto width = [this](const QString &label) {
            return m_metrics.horizontalAdvance(label);
        };
        for (const TimeTick &tick :
             timeTicks(m_scene.span.fromMs, m_scene.span.toMs, bottom.plot.width(), width)) {
            const double x = trendX(bottom, m_scene.span, tick.msSinceEpoch);
            for (const TrendPanel &panel : std::as_const(m_scene.panels))
                m_scene.gridLines.append(QLineF(x, panel.plot.top(), x, panel.plot.bottom()));
            // Labels at the ends move inwards rather than off the picture;
            // the room between labels is wider than half a label.
            const double labelWidth = width(tick.label);
            const double left =
                std::clamp(x - labelWidth / 2, 0.0, m_scene.size.width() - labelWidth);
            m_scene.texts.append(
                {QRectF(left, bottom.plot.bottom() + m_lineHeight * 0.3, labelWidth, m_lineHeight),
                 tick.label, Qt::AlignCenter, false});
        }
        const QString caption =
            QStringLiteral("UTC, %1 to %2")
                .arg(timeText(m_scene.span.fromMs), timeText(m_scene.span.toMs));
        // Tick labels fill 0.3 to 1.3 line heights under the plot; the caption takes 1.4 to 2.4,
        // inside the 2.6 that rowsFor sets aside.
        m_scene.texts.append({QRectF(bottom.plot.left(), bottom.plot.bottom() + m_lineHeight * 1.4,
                                     m_metrics.horizontalAdvance(caption), m_lineHeight),
                              caption, Qt::AlignLeft | Qt::AlignVCenter, false});
    }

    static QString timeText(qint64 ms)
    {
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

    // References, not copies: the log and options passed in must outlive the builder, as they do
    // in buildTrendScene.
    const RegisterLog &m_log;
    const TrendOptions &m_options;
    QFontMetricsF m_metrics;
    TrendScene m_scene;
    double m_lineHeight = 0;
};
} // namespace

// At 1600x900 the font is 16 pixels, so a panel needs 48 and at most 900 / 48 = 18 fit. One panel
// is let through at any size.
bool trendPanelsFit(const RegisterLog &log, const TrendOptions &options, QString *error)
{
    // A header line and a plot a few pixels high each; more panels would be
    // drawn over each other, and each costs memory for every pixel column.
    const int most = std::max(1, options.size.height() / (3 * trendFontPixels(options.size)));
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

TimeSpan trendSpan(const RegisterLog &log, const TrendOptions &options)
{
    TimeSpan span;
    if (!log.timesMs.empty()) {
        // Searched rather than taken from the ends, so the reads need not be in time order here.
        const auto [first, last] = std::minmax_element(log.timesMs.begin(), log.timesMs.end());
        span = {*first, *last};
    }
    span.fromMs = options.fromMs.value_or(span.fromMs);
    span.toMs = options.toMs.value_or(span.toMs);
    if (span.toMs <= span.fromMs) // a single read: a second either side
        span = {span.fromMs - 1000, span.fromMs + 1000};
    return span;
}

double trendX(const TrendPanel &panel, TimeSpan span, qint64 ms)
{
    return panel.plot.left()
           + double(ms - span.fromMs) / double(span.toMs - span.fromMs) * panel.plot.width();
}

// Pixels count downwards, so the height above low is taken off the bottom edge. In a plot from y
// 100 to 300 with a range of 0 to 10, the value 5 lands at 300 - 0.5 * 200 = 200.
double trendY(const TrendPanel &panel, double value)
{
    return panel.plot.bottom()
           - (value - panel.low) / (panel.high - panel.low) * panel.plot.height();
}

TrendScene buildTrendScene(const RegisterLog &log, const TrendOptions &options)
{
    return SceneBuilder(log, options).build();
}
