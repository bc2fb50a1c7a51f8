#pragma once

#include "pageframework/Canvas.h"
#include "pageframework/PersistentFont.h"
#include "pageframework/PersistentPen.h"

namespace kvx::pageframework {

// The canvas font as a stored font describes it: family, size in whole
// points, colour and style, upright. An empty family is the default font's,
// a size that is not positive the default 8 points.
Font CanvasFontOf(const PersistentFont& font);

// The canvas font takes every attribute of font, then AdjustFontToPrinter.
void SetCanvasFont(Canvas& canvas, const PersistentFont& font);

// Makes the canvas font's height follow the canvas's own resolution, as the
// classic canvas does by stepping the size (down from 144 points, up below)
// and back at the printer's resolution. A canvas here resolves point sizes
// at its own dots per inch when it measures and records text, so the step
// leaves the size in points as it was, which is what the classic step ends
// with as well.
void AdjustFontToPrinter(Canvas& canvas);

// The canvas pen with the stored pen's colour and style and the given width
// in device dots.
Pen CanvasPenOf(const PersistentPen& pen, std::int32_t widthDots);

} // namespace kvx::pageframework
