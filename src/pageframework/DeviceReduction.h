#pragma once

#include "pageframework/DisplayList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kvx::pageframework {

// How a list's dots land on a device: device pixel = dot × scale + offset,
// per axis (a page replayed at a screen zoom).
struct DeviceMapping {
    double scaleX = 1;
    double offsetX = 0;
    double scaleY = 1;
    double offsetY = 0;
};

// Copies of a retained display list for device scales, with the shapes that
// would draw (almost) the same pixels again left out: within a run of
// consecutive small shapes of one pen and brush, drawn in one colour (the
// markers of a curve: outlined, or filled with the outline's colour), of
// the shapes of one form whose first points fall in one cell of half a
// device pixel only the last is kept, the one a full replay leaves on top.
// What is kept is drawn exactly as recorded, in its order; a dropped shape
// lay less than half a pixel from a kept one of the same form. Nested lists
// are reduced the same way; a list with nothing to drop is shared, not
// copied. Every other command is kept as it is. The list is looked through
// once, when made; each copy then costs a pass over the shapes' places.
class DeviceReduction {
public:
    explicit DeviceReduction(std::shared_ptr<const DisplayList> list);
    ~DeviceReduction();
    DeviceReduction(const DeviceReduction&) = delete;
    DeviceReduction& operator=(const DeviceReduction&) = delete;

    const std::shared_ptr<const DisplayList>& list() const;
    // The copy for the list replayed over target (in the dots of the
    // canvas) on a device that maps those dots by device.
    std::shared_ptr<const DisplayList> reduce(const DotRect& target, const DeviceMapping& device) const;

    // What one list holds for the reduction (internal).
    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

} // namespace kvx::pageframework
