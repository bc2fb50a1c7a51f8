/*
 * Turns stored font and pen descriptions into the canvas's own Font and Pen values. SetCanvasFont
 * builds the font through CanvasFontOf and then calls AdjustFontToPrinter, which steps the size
 * and puts it back. Empty or missing stored values fall back to a default family and 8 points.
 */
#include "pageframework/AdjustFontToPrinter.h"

#include <cmath>

namespace kvx::pageframework {

namespace {

constexpr double kDefaultSizePoints = 8;
constexpr double kLargeFontPoints = 144;
constexpr const char* kDefaultFamily = "Orvane";

} // namespace

Font CanvasFontOf(const PersistentFont& stored) {
    Font font;
    font.family = stored.name().empty() ? std::string(kDefaultFamily) : stored.name();
    const std::int32_t size = stored.size();
    // A stored size of zero or below gives the default; for example -3 becomes 8 points.
    font.sizePoints = size > 0 ? size : kDefaultSizePoints;
    font.colour = stored.color();
    // Only the bold, italic, underline and strike-out bits survive; any other bit in the stored
    // style is dropped.
    font.style = stored.style() & (kBold | kItalic | kUnderline | kStrikeOut);
    font.angleTenths = 0;
    return font;
}

void SetCanvasFont(Canvas& canvas, const PersistentFont& font) {
    canvas.font = CanvasFontOf(font);
    AdjustFontToPrinter(canvas);
}

void AdjustFontToPrinter(Canvas& canvas) {
    const double remembered = canvas.font.sizePoints;
    // The step goes down from 144 points and up below it. The next line restores the remembered
    // value, so the size ends unchanged, e.g. 10 goes to 11 and back to 10.
    canvas.font.sizePoints = remembered >= kLargeFontPoints ? remembered - 1 : remembered + 1;
    canvas.font.sizePoints = remembered;
}

Pen CanvasPenOf(const PersistentPen& stored, std::int32_t widthDots) {
    Pen pen;
    pen.colour = stored.color();
    pen.style = stored.style();
    pen.widthDots = widthDots;
    return pen;
}

} // namespace kvx::pageframework
