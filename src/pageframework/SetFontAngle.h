#pragma once

#include "pageframework/Canvas.h"

namespace kvx::pageframework {

// Turns the canvas font to degrees (counter-clockwise), stored in tenths of
// a degree as the font's escapement; rotated axis captions use 90. Angles
// are taken modulo a full turn.
void SetFontAngle(Canvas& canvas, std::int32_t degrees);

} // namespace kvx::pageframework
