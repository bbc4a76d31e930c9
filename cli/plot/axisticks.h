// Where the ticks of a trend picture's axes go: values at round numbers
// (1, 2 or 5 times a power of ten), times at round seconds, minutes, hours or
// days, as few as keep their labels apart.
#pragma once

#include <QList>
#include <QString>

#include <functional>

struct TimeTick {
    qint64 msSinceEpoch = 0;
    QString label;
};

struct ValueTicks {
    QList<double> values;
    int decimals = 0; // enough to tell neighbouring ticks apart
};

// Ticks inside [low, high], at most maxCount of them (at least one when the
// range holds a round number).
ValueTicks valueTicks(double low, double high, int maxCount);
QString valueTickLabel(double value, int decimals);

// Time ticks in UTC inside [fromMs, toMs]. labelWidth measures a label's
// width in pixels; labels are kept at least a gap apart over widthPixels.
QList<TimeTick> timeTicks(qint64 fromMs, qint64 toMs, double widthPixels,
                          const std::function<double(const QString &)> &labelWidth);
