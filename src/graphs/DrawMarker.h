#pragma once

#include "pageframework/Canvas.h"

#include <cstdint>

namespace kvx::graphs {

// The ten marker shapes of curves and legends, centred at (x, y) with
// radius r in dots, drawn with the canvas's current pen and brush:
// 0 circle, 1 square, 2 diamond, 3 triangle up, 4 triangle down,
// 5 hourglass, 6 plus, 7 cross, 8 square with cross, 9 circle with cross
// (diagonals inset by 2 dots). Any other kind draws nothing.
void DrawMarker(pageframework::Canvas& canvas, std::int32_t x, std::int32_t y, int kind, std::int32_t r);

} // namespace kvx::graphs
