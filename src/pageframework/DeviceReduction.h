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

// What a retained display list leaves out when replayed at a device scale:
// the shapes that would draw (almost) the same pixels again. Within a run of
// consecutive small shapes of one pen and brush, drawn in one colour (the
// markers of a curve: outlined, or filled with the outline's colour), of
// the shapes of one form whose first points fall in one cell of half a
// device pixel only the last is kept, the one a full replay leaves on top.
// What is kept is drawn exactly as recorded, in its order; a dropped shape
// lay less than half a pixel from a kept one of the same form. Nested lists
// are reduced the same way. Every other command is kept. The retained list
// is neither copied nor changed: a replay leaves the omissions out. The
// list is looked through once, when made; each device scale then costs a
// pass over the shapes' places.
class DeviceReduction {
public:
    explicit DeviceReduction(std::shared_ptr<const DisplayList> list);
    ~DeviceReduction();
    DeviceReduction(const DeviceReduction&) = delete;
    DeviceReduction& operator=(const DeviceReduction&) = delete;

    const std::shared_ptr<const DisplayList>& list() const;
    // What the list replayed over target (in the dots of the canvas) on a
    // device that maps those dots by device leaves out; empty when it
    // keeps everything.
    ReplayOmissions omissions(const DotRect& target, const DeviceMapping& device) const;

    // What one list holds for the reduction (internal).
    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

} // namespace kvx::pageframework
