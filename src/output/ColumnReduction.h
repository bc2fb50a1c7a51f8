#pragma once

#include <cstddef>

namespace kvx::output {

// Reduces a long line to what a device can show of it: consecutive points
// in the same device column keep only the first, the lowest, the highest
// and the last, in their order. The line looks the same and costs in
// proportion to the width it covers. column(p) gives a point's device
// column, y(p) its height; the points kept are moved to the front and their
// count returned.
template <class Point, class ColumnOf, class HeightOf>
std::size_t reduceToColumns(Point* data, std::size_t count, ColumnOf column, HeightOf y) {
    std::size_t out = 0;
    std::size_t first = 0;
    while (first < count) {
        const auto col = column(data[first]);
        std::size_t end = first + 1;
        std::size_t lowest = first;
        std::size_t highest = first;
        while (end < count && column(data[end]) == col) {
            if (y(data[end]) < y(data[lowest]))
                lowest = end;
            if (y(data[end]) > y(data[highest]))
                highest = end;
            ++end;
        }
        const std::size_t last = end - 1;
        const std::size_t keep[4] = {first, lowest < highest ? lowest : highest, lowest < highest ? highest : lowest, last};
        std::size_t previous = count;
        for (const std::size_t index : keep) {
            if (index != previous)
                data[out++] = data[index];
            previous = index;
        }
        first = end;
    }
    return out;
}

} // namespace kvx::output
