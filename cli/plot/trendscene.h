// The layout of a trend picture, computed before anything is painted: one
// panel per register column stacked over a shared time axis, every label
// with its rectangle, and each panel's line as a path. Painting it onto an
// image or an SVG is then a plain walk over this description.
#pragma once

#include "pixelcolumns.h"
#include "registerlog.h"

#include <QFont>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSize>

#include <optional>

struct TrendOptions {
    QSize size{1600, 900};
    std::optional<qint64> fromMs; // UTC; the first read when not given
    std::optional<qint64> toMs;   // UTC; the last read when not given
    bool latency = false;         // a last panel with the response time
};

struct TrendPanel {
    QRectF plot;     // the area inside the frame where values are drawn
    double low = 0;  // value at the plot's bottom edge
    double high = 1; // value at the plot's top edge
    bool latency = false;
    QPainterPath line;
};

struct TrendText {
    QRectF rect;
    QString text;
    Qt::Alignment alignment;
    bool bold = false;
};

struct TrendScene {
    QSize size;
    TimeSpan span;
    QFont font;
    QList<TrendPanel> panels;
    QList<QLineF> gridLines;
    QList<TrendText> texts;
};

TrendScene buildTrendScene(const RegisterLog &log, const TrendOptions &options);

// Whether one panel per column (and the latency's) fits the picture's
// height; false with the reason when it does not.
bool trendPanelsFit(const RegisterLog &log, const TrendOptions &options, QString *error);

// The span drawn: the options' bounds, else the log's first and last read.
TimeSpan trendSpan(const RegisterLog &log, const TrendOptions &options);

// Where a time and a value land in a panel.
double trendX(const TrendPanel &panel, TimeSpan span, qint64 ms);
double trendY(const TrendPanel &panel, double value);
