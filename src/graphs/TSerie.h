#pragma once

#include "pageframework/TcanvasObj.h"

#include <cstdint>

namespace kvx::testdata {
class TDatabuffer;
}

namespace kvx::pageframework {
class Canvas;
}

namespace kvx::graphs {

class TAsse;
class ChannelNumbers;

// Draws the curves of one Y axis against the graph's X axis, one per loaded
// test and Y channel. Never stored: the graph rebuilds its series from the
// axes. `Area` is in the graph's printer dots.
class TSerie : public pageframework::TcanvasObj {
public:
    TSerie(TAsse* xAxis, TAsse* yAxis) : XAxis(xAxis), YAxis(yAxis) {}

    // Not owned: the graph's X axis and the Y axis this series draws.
    TAsse* XAxis = nullptr;
    TAsse* YAxis = nullptr;
    // The graph's loaded tests; a series without them draws only the grid.
    const testdata::TDatabuffer* Data = nullptr;
    // The dash pattern walk along a curve: piece 1 to 8, length drawn in it
    // in dots, whether the piece is complete.
    std::int32_t DashPhase = 1;
    double DashLength = 0.0;
    bool DashAdvance = false;

    // Draws the Y axis's grid, then its curves for every loaded test and Y
    // channel: polylines, fitted polynomials, splines, markers with value
    // labels, in the typing table's looks or the axis's own, clipped to the
    // two axes' limits. The axes must have been drawn (laid out) first.
    // Consecutive points of a solid polyline that fall in one device column
    // keep only the first, last, lowest and highest; markers of one look at
    // one device position are drawn once. The channels' numbers come from
    // `numbers` when given, which the graph shares between its series.
    void Draw(pageframework::Canvas& canvas, ChannelNumbers* numbers = nullptr);

    const pageframework::ClassDescription& classDescription() const override { return description(); }
    static const pageframework::ClassDescription& description();
};

} // namespace kvx::graphs
