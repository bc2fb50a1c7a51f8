#pragma once

#include "graphs/TAsse.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kvx::graphs {

// One band of a graph side: its share of the plot height in percent and up
// to eight Y axes, left to right, which it owns.
class TWPSection {
public:
    static constexpr int kMaxAxes = 8;

    // A new section fills the whole plot height until it is given a share.
    std::int32_t Size = 100;

    int AxisCount() const { return static_cast<int>(m_axes.size()); }
    // EItemsinvalid "Invalid Item" outside 0 .. AxisCount() - 1.
    TAsse& Axis(int index);
    const TAsse& Axis(int index) const;
    // Appends the axis and returns it; a full section refuses it and
    // returns null.
    TAsse* AddAxis(std::unique_ptr<TAsse> axis);
    // Removes and frees one axis; EItemsinvalid "Invalid Item" outside the list.
    void DeleteAxis(int index);
    void ClearAxes() { m_axes.clear(); }
    // Axis columns the section takes: a double axis takes two.
    int WidthUnits() const;

private:
    std::vector<std::unique_ptr<TAsse>> m_axes;
};

} // namespace kvx::graphs
