/*
 * Chooses where the ticks of a plot's axes go and how they are labelled. Value axes get a step of
 * 1, 2 or 5 times a power of ten, limited by a tick count; time axes take a step from a fixed
 * table, limited by the width of the labels. In both, ticks are whole multiples of the step, not
 * offsets from the axis start.
 */
#include "axisticks.h"

#include <QDateTime>

#include <cmath>

namespace {
struct TimeStep {
    qint64 ms;
    const char *format; // QDateTime format of the labels at this step
};

constexpr qint64 Second = 1000;
constexpr qint64 Minute = 60 * Second;
constexpr qint64 Hour = 60 * Minute;
constexpr qint64 Day = 24 * Hour;

// Must stay in ascending order, since timeTicks() takes the first step that fits. The long steps
// are fixed numbers of days, so their ticks do not follow the starts of months or years.
const TimeStep TimeSteps[] = {
    {10, "ss.zzz"},
    {20, "ss.zzz"},
    {50, "ss.zzz"},
    {100, "ss.zzz"},
    {200, "ss.zzz"},
    {500, "ss.zzz"},
    {Second, "HH:mm:ss"},
    {2 * Second, "HH:mm:ss"},
    {5 * Second, "HH:mm:ss"},
    {10 * Second, "HH:mm:ss"},
    {15 * Second, "HH:mm:ss"},
    {30 * Second, "HH:mm:ss"},
    {Minute, "HH:mm"},
    {2 * Minute, "HH:mm"},
    {5 * Minute, "HH:mm"},
    {10 * Minute, "HH:mm"},
    {15 * Minute, "HH:mm"},
    {30 * Minute, "HH:mm"},
    {Hour, "HH:mm"},
    {2 * Hour, "HH:mm"},
    {3 * Hour, "HH:mm"},
    {6 * Hour, "HH:mm"},
    {12 * Hour, "MM-dd HH:mm"},
    {Day, "yyyy-MM-dd"},
    {2 * Day, "yyyy-MM-dd"},
    {7 * Day, "yyyy-MM-dd"},
    {14 * Day, "yyyy-MM-dd"},
    {30 * Day, "yyyy-MM-dd"},
    {91 * Day, "yyyy-MM-dd"},
    {365 * Day, "yyyy-MM-dd"},
};

// Labels need room for themselves plus this share of their width between them.
constexpr double LabelGapShare = 0.8;

qint64 firstMultipleAtOrAfter(qint64 value, qint64 step)
{
    // Integer division rounds toward zero, so negative values need their own rounding down: with
    // step 10, -25 gives a floor of -30 and a result of -20.
    const qint64 floor = value >= 0 ? value / step * step : -((-value + step - 1) / step) * step;
    return floor == value ? value : floor + step;
}

QString timeLabel(qint64 ms, const char *format)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QLatin1String(format));
}
} // namespace

ValueTicks valueTicks(double low, double high, int maxCount)
{
    ValueTicks ticks;
    if (!(high > low) || maxCount < 1)
        return ticks;
    const double roughStep = (high - low) / maxCount;
    double magnitude = std::pow(10.0, std::floor(std::log10(roughStep)));
    double step = magnitude;
    // For 0 to 10 with at most 5 ticks, steps 1 and 2 would give 11 and 6 ticks, so 5 is taken,
    // with ticks at 0, 5 and 10.
    for (double multiple : {1.0, 2.0, 5.0, 10.0}) {
        step = multiple * magnitude;
        if (std::floor(high / step) - std::ceil(low / step) + 1 <= maxCount)
            break;
    }
    // Multiplying a counter keeps rounding errors from adding up from tick to tick.
    for (double k = std::ceil(low / step); k * step <= high; k += 1)
        ticks.values.append(k * step == 0 ? 0.0 : k * step); // no "-0"
    // A step of 0.2 needs one decimal, 5 none. The small addend keeps a logarithm that lands just
    // under a whole number from costing an extra decimal.
    ticks.decimals = std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
    return ticks;
}

QString valueTickLabel(double value, int decimals) { return QString::number(value, 'f', decimals); }

QList<TimeTick> timeTicks(qint64 fromMs, qint64 toMs, double widthPixels,
                          const std::function<double(const QString &)> &labelWidth)
{
    QList<TimeTick> ticks;
    if (toMs <= fromMs)
        return ticks;
    const double pixelsPerMs = widthPixels / double(toMs - fromMs);
    for (const TimeStep &step : TimeSteps) {
        // At 60 s over 600 pixels, a 50 pixel label needs 90: 5 s gives 50 pixels and is passed
        // over, 10 s gives 100 and is used. The last step is taken even when too narrow.
        const double room = labelWidth(timeLabel(fromMs, step.format)) * (1 + LabelGapShare);
        if (double(step.ms) * pixelsPerMs < room
            && step.ms != TimeSteps[std::size(TimeSteps) - 1].ms)
            continue;
        for (qint64 t = firstMultipleAtOrAfter(fromMs, step.ms); t <= toMs; t += step.ms)
            ticks.append({t, timeLabel(t, step.format)});
        break;
    }
    return ticks;
}
