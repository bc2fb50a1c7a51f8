/*
 * Sets the canvas font's rotation, stored in tenths of a degree.
 */
#include "pageframework/SetFontAngle.h"

namespace kvx::pageframework {

void SetFontAngle(Canvas& canvas, std::int32_t degrees) {
    canvas.font.angleTenths = (degrees % 360) * 10;
}

} // namespace kvx::pageframework
