// The median of a series, shared by the trend pictures' summaries and the
// register command's response times.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

// The middle value; for an even count the mean of the middle two. Nothing for
// an empty series.
inline std::optional<double> medianOf(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1)
        return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}
