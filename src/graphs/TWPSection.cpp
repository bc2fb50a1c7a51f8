/*
 * Gives bounds-checked access to a section's owned axes, plus append, remove and a width count.
 * Indexed calls throw EItemsinvalid with the item message. AddAxis instead signals a refused axis
 * by returning null.
 */
#include "graphs/TWPSection.h"

#include "graphs/EItemsinvalid.h"

namespace kvx::graphs {

namespace {

constexpr const char* kInvalidItem = "Invalid Item";

} // namespace

TAsse& TWPSection::Axis(int index) {
    if (index < 0 || index >= AxisCount())
        throw EItemsinvalid(kInvalidItem);
    return *m_axes[static_cast<std::size_t>(index)];
}

const TAsse& TWPSection::Axis(int index) const {
    if (index < 0 || index >= AxisCount())
        throw EItemsinvalid(kInvalidItem);
    return *m_axes[static_cast<std::size_t>(index)];
}

TAsse* TWPSection::AddAxis(std::unique_ptr<TAsse> axis) {
    if (!axis || AxisCount() >= kMaxAxes)
        return nullptr;
    m_axes.push_back(std::move(axis));
    return m_axes.back().get();
}

void TWPSection::DeleteAxis(int index) {
    if (index < 0 || index >= AxisCount())
        throw EItemsinvalid(kInvalidItem);
    // Later axes shift down one index, and a reference to the removed axis dangles once erase
    // frees it.
    m_axes.erase(m_axes.begin() + index);
}

int TWPSection::WidthUnits() const {
    int units = 0;
    // Example: a normal, a double and a normal axis give 1 + 2 + 1 = 4 units.
    for (const auto& axis : m_axes)
        units += axis->DoubleAxe ? 2 : 1;
    return units;
}

} // namespace kvx::graphs
