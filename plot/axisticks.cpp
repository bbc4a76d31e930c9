/*
 * Chooses where an axis gets its ticks and how the numbers or times beside them are written.
 * valueTicks finds a step first and derives the ValueFormat from it; the caller hands that format
 * to valueText, directly or through finerFormat. timeTicks tries the steps of a fixed table from
 * fine to coarse and takes the first whose labels have room. Nothing is kept between calls.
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

// Must stay in ascending order, since timeTicks takes the first step that fits and falls back on
// the last entry. Steps above a day are fixed numbers of days, not calendar months or years.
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

constexpr int MostPlainDigits = 6;

// Integer division truncates toward zero, so negative values get their own branch to round down.
// For -25 and step 10, (25 + 9) / 10 = 3 gives a floor of -30, and the result is -20.
qint64 firstMultipleAtOrAfter(qint64 value, qint64 step)
{
    const qint64 floor = value >= 0 ? value / step * step : -((-value + step - 1) / step) * step;
    return floor == value ? value : floor + step;
}

QString timeLabel(qint64 ms, const char *format, Qt::TimeSpec clock)
{
    return QDateTime::fromMSecsSinceEpoch(ms, clock).toString(QLatin1String(format));
}

// The small addend keeps a logarithm that lands just below a whole number from losing a power. The
// magnitude must be above zero.
int powerOfTen(double magnitude) { return int(std::floor(std::log10(magnitude) + 1e-9)); }

// The value rounded to the format's last digit, so that 999.96 written to
// one decimal is taken as 1000.0 before its exponent is chosen.
double rounded(double value, int lastDigit)
{
    const double unit = std::pow(10.0, lastDigit);
    const double result = std::round(value / unit) * unit;
    return result == 0 ? 0.0 : result; // no "-0"
}
} // namespace

ValueFormat valueFormat(double largestMagnitude, int lastDigit)
{
    // A value below 1 still counts one digit, the zero before the point. 1234 with lastDigit -2
    // makes 4 + 2 = 6 digits and stays plain; with lastDigit -3 it makes 7 and turns to
    // engineering notation.
    const int integerDigits = largestMagnitude < 1 ? 1 : powerOfTen(largestMagnitude) + 1;
    const int decimals = std::max(0, -lastDigit);
    return {lastDigit, integerDigits + decimals > MostPlainDigits};
}

// Keeps the notation as it was, even if the extra digit goes past MostPlainDigits, so statistics
// look like the ticks beside them.
ValueFormat finerFormat(ValueFormat format) { return {format.lastDigit - 1, format.engineering}; }

QString valueText(double value, ValueFormat format)
{
    if (!format.engineering) // whole numbers in full, never rounded to tens
        return QString::number(rounded(value, std::min(format.lastDigit, 0)), 'f',
                               std::max(0, -format.lastDigit));
    const double shown = rounded(value, format.lastDigit);
    // Flooring the quotient, not truncating it, picks the multiple of three at or below negative
    // powers too. 0.00025 has power -4, so the exponent is -6 and the text "250e-6".
    const int exponent = shown == 0 ? 0 : 3 * int(std::floor(powerOfTen(std::abs(shown)) / 3.0));
    const QString mantissa = QString::number(shown / std::pow(10.0, exponent), 'f',
                                             std::max(0, exponent - format.lastDigit));
    return exponent == 0 ? mantissa : mantissa + QLatin1Char('e') + QString::number(exponent);
}

ValueTicks valueTicks(double low, double high, int maxCount, bool wholeNumbers)
{
    ValueTicks ticks;
    // Written as a negation so that a NaN bound also gives no ticks.
    if (!(high > low) || maxCount < 1)
        return ticks;
    const double roughStep = (high - low) / maxCount;
    double magnitude = std::pow(10.0, std::floor(std::log10(roughStep)));
    if (wholeNumbers)
        magnitude = std::max(magnitude, 1.0);
    double step = magnitude;
    // For 0 to 100 and at most 6 ticks the rough step is 16.7 and the magnitude 10. Step 10 would
    // give 11 ticks, step 20 gives 6 and is taken.
    for (double multiple : {1.0, 2.0, 5.0, 10.0}) {
        step = multiple * magnitude;
        if (std::floor(high / step) - std::ceil(low / step) + 1 <= maxCount)
            break;
    }
    // Multiplying a counter by the step avoids the rounding error that repeated addition would
    // build up.
    for (double k = std::ceil(low / step); k * step <= high; k += 1)
        ticks.values.append(k * step == 0 ? 0.0 : k * step); // no "-0"
    ticks.format = valueFormat(std::max(std::abs(low), std::abs(high)), powerOfTen(step));
    return ticks;
}

QList<TimeTick> timeTicks(qint64 fromMs, qint64 toMs, double widthPixels,
                          const std::function<double(const QString &)> &labelWidth,
                          Qt::TimeSpec clock)
{
    QList<TimeTick> ticks;
    if (toMs <= fromMs)
        return ticks;
    // Round on the clock the labels show; a change of summer time within the
    // span moves that clock by whole hours, which keeps the ticks round.
    const qint64 offsetMs =
        qint64(QDateTime::fromMSecsSinceEpoch(fromMs, clock).offsetFromUtc()) * 1000;
    const double pixelsPerMs = widthPixels / double(toMs - fromMs);
    for (const TimeStep &step : TimeSteps) {
        // The label at the start of the span stands for all labels of this step. A 50-pixel label
        // needs 90 pixels, so on one hour over 900 pixels 5 minutes (75 pixels) is too tight and
        // 10 minutes (150) fits.
        const double room = labelWidth(timeLabel(fromMs, step.format, clock)) * (1 + LabelGapShare);
        if (double(step.ms) * pixelsPerMs < room
            && step.ms != TimeSteps[std::size(TimeSteps) - 1].ms)
            continue;
        // The offset is added to find the round time on the shown clock and taken off again to get
        // back to UTC. At UTC+5:30, hourly ticks thus fall on the half hours of UTC.
        for (qint64 t = firstMultipleAtOrAfter(fromMs + offsetMs, step.ms) - offsetMs; t <= toMs;
             t += step.ms)
            ticks.append({t, timeLabel(t, step.format, clock)});
        break;
    }
    return ticks;
}
