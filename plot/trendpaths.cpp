#include "trendpaths.h"

namespace {
double columnLeft(const TrendPanel &panel, size_t index)
{
    return panel.plot.left() + double(index);
}

// One run of neighbouring columns as a closed outline: along the highest
// values left to right, back along the lowest.
void addBandRun(QPainterPath *path, const TrendPanel &panel, size_t first, size_t last)
{
    QPolygonF outline;
    for (size_t i = first; i <= last; ++i) {
        const double y = trendY(panel, panel.columns[i].max);
        outline << QPointF(columnLeft(panel, i), y) << QPointF(columnLeft(panel, i) + 1, y);
    }
    for (size_t i = last + 1; i-- > first;) {
        const double y = trendY(panel, panel.columns[i].min);
        outline << QPointF(columnLeft(panel, i) + 1, y) << QPointF(columnLeft(panel, i), y);
    }
    path->addPolygon(outline);
    path->closeSubpath();
}
} // namespace

QPainterPath bandPath(const TrendPanel &panel)
{
    QPainterPath path;
    const std::vector<PixelColumn> &columns = panel.columns;
    for (size_t first = 0; first < columns.size(); ++first) {
        if (!columns[first].hasValues)
            continue;
        size_t last = first;
        while (last + 1 < columns.size() && columns[last + 1].hasValues)
            ++last;
        addBandRun(&path, panel, first, last);
        first = last;
    }
    return path;
}

QPainterPath medianPath(const TrendPanel &panel)
{
    QPainterPath path;
    bool drawing = false;
    double previousY = 0;
    for (size_t i = 0; i < panel.columns.size(); ++i) {
        const PixelColumn &column = panel.columns[i];
        if (!column.hasValues)
            continue;
        const double left = columnLeft(panel, i);
        const double y = trendY(panel, column.median);
        const bool joins = drawing && column.joinsPrevious;
        if (panel.integer) {
            // Across the column at its value; the rise to it where it begins.
            if (joins)
                path.lineTo(left, previousY);
            else
                path.moveTo(left, y);
            path.lineTo(left, y);
            path.lineTo(left + 1, y);
        } else if (joins) {
            path.lineTo(left + 0.5, y);
        } else {
            // A short stub, so a value between two gaps still shows as a dot.
            path.moveTo(left, y);
            path.lineTo(left + 0.5, y);
        }
        previousY = y;
        drawing = true;
    }
    return path;
}
