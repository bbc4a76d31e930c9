// The two paths of a panel drawn from its pixel columns: the light band from
// each column's lowest to its highest value, and the line through the
// columns' medians, as steps for whole-number registers, which hold a value
// until the next read, and straight between points for measured values.
#pragma once

#include "trendscene.h"

QPainterPath bandPath(const TrendPanel &panel);
QPainterPath medianPath(const TrendPanel &panel);
