// Where the ticks of a trend picture's axes go: values at round numbers
// (1, 2 or 5 times a power of ten), times at round seconds, minutes, hours or
// days, as few as keep their labels apart; and how a value is written.
#pragma once

#include <QList>
#include <QString>

#include <functional>

struct TimeTick {
    qint64 msSinceEpoch = 0;
    QString label;
};

// How the values of one panel are written: to the same last digit, in plain
// notation while that takes at most six significant digits, else in
// engineering notation (a mantissa and a power of ten that is a multiple of
// three: "1.25e36"), so a large or tiny value never takes a third of the width.
struct ValueFormat {
    int lastDigit = 0; // the power of ten of the last digit written
    bool engineering = false;
};

ValueFormat valueFormat(double largestMagnitude, int lastDigit);
// One digit finer, for statistics that fall between the ticks.
ValueFormat finerFormat(ValueFormat format);
QString valueText(double value, ValueFormat format);

struct ValueTicks {
    QList<double> values;
    ValueFormat format; // fine enough to tell neighbouring ticks apart
};

// Ticks inside [low, high], at most maxCount of them (at least one when the
// range holds a round number). With wholeNumbers the ticks are whole numbers
// too, however narrow the range.
ValueTicks valueTicks(double low, double high, int maxCount, bool wholeNumbers = false);

// Time ticks inside [fromMs, toMs], on round times of `clock`
// (Qt::UTC or Qt::LocalTime). labelWidth measures a label's width in pixels;
// labels are kept at least a gap apart over widthPixels.
QList<TimeTick> timeTicks(qint64 fromMs, qint64 toMs, double widthPixels,
                          const std::function<double(const QString &)> &labelWidth,
                          Qt::TimeSpec clock = Qt::UTC);
