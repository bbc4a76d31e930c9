// The layout of a trend picture, computed before anything is painted: a
// title, one panel per register column stacked over a shared time axis,
// every label with its rectangle, each panel's min-max band and median line
// as paths, and a mark under every pixel column that holds a failed read.
// Painting it onto an image or an SVG is then a plain walk over this
// description.
#pragma once

#include "axisticks.h"
#include "pixelcolumns.h"
#include "registerlog.h"

#include <QFont>
#include <QLineF>
#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QRectF>
#include <QSize>

#include <optional>

struct ValueLimits {
    double low = 0;
    double high = 1;
};

struct TrendOptions {
    QSize size{1600, 900};
    std::optional<qint64> fromMs; // UTC; the first read when not given
    std::optional<qint64> toMs;   // UTC; the last read when not given
    bool latency = false;         // a last panel with the response time
    bool localTime = false;       // the axis and title in local time, not UTC
    // A panel's value range, by its column's name (LatencyColumn for the
    // response time), instead of the range of its values.
    QMap<QString, ValueLimits> limits;
    QString logName; // the title when the log does not name its Converter
};

// The name the response time's panel answers to in TrendOptions::limits.
inline const QString LatencyColumn = QStringLiteral("response_ms");

struct TrendPanel {
    QRectF plot;     // the area inside the frame where values are drawn
    double low = 0;  // value at the plot's bottom edge
    double high = 1; // value at the plot's top edge
    bool latency = false;
    bool integer = false; // whole numbers: a step line and whole ticks
    ValueFormat format;   // of its tick labels
    std::vector<PixelColumn> columns;
    QPainterPath band; // each pixel column's lowest to highest value
    QPainterPath line; // each pixel column's median
};

struct TrendText {
    QRectF rect;
    QString text;
    Qt::Alignment alignment;
    bool bold = false;
};

struct ReadCounts {
    qsizetype reads = 0;
    qsizetype failed = 0;
};

struct TrendScene {
    QSize size;
    TimeSpan span;
    ReadCounts counts;
    QFont font;
    QList<TrendPanel> panels;
    QList<QLineF> gridLines;
    QList<QRectF> failureMarks; // under the time axis, a pixel column wide or more
    QList<TrendText> texts;
};

TrendScene buildTrendScene(const RegisterLog &log, const TrendOptions &options);

// Whether one panel per column (and the latency's) fits the picture's
// height; false with the reason when it does not.
bool trendPanelsFit(const RegisterLog &log, const TrendOptions &options, QString *error);

// The span drawn: the options' bounds, else the log's first and last read.
TimeSpan trendSpan(const RegisterLog &log, const TrendOptions &options);
// The reads, and the failed ones among them, inside a span.
ReadCounts countReads(const RegisterLog &log, TimeSpan span);

// Where a time and a value land in a panel; values beyond the panel's range
// land on its edge.
double trendX(const TrendPanel &panel, TimeSpan span, qint64 ms);
double trendY(const TrendPanel &panel, double value);
