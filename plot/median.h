// The median of a series, shared by the trend pictures and the register
// command's response times.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

// What the middle of an even count of values is.
enum class EvenMiddle {
    MeanOfTwo, // the usual median
    Lower      // one of the values, so whole numbers stay whole
};

// The middle value, reordering `values` in place. Nothing for an empty series.
inline std::optional<double> middleValue(std::vector<double> &values,
                                         EvenMiddle even = EvenMiddle::MeanOfTwo)
{
    if (values.empty())
        return std::nullopt;
    const bool lower = values.size() % 2 == 0 && even == EvenMiddle::Lower;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2) - (lower ? 1 : 0);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1 || lower)
        return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

// The middle value; for an even count the mean of the middle two.
inline std::optional<double> medianOf(std::vector<double> values) { return middleValue(values); }
