// The summary of a series of reads: how many, how many failed, and the
// response times' minimum, median and maximum.
#pragma once

#include <QList>

struct ResponseTimes {
    double minimum = 0;
    double median = 0;
    double maximum = 0;
};

// The median of an even count is the mean of the middle two. All zeros for
// an empty list.
ResponseTimes summarizeResponseTimes(const QList<double> &milliseconds);
