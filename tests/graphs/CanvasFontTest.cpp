/*
 * Checks that a stored PersistentFont reaches a RecordingCanvas's font with its name, size, colour
 * and style. It also checks that the em height in dots follows the canvas resolution, that empty
 * fonts fall back to "Orvane" at 8 points, and that SetFontAngle stores angles in tenths of a
 * degree in the recorded text.
 */
#include "pageframework/AdjustFontToPrinter.h"
#include "pageframework/DisplayList.h"
#include "pageframework/SetFontAngle.h"
#include "pageframework/TextMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvx::pageframework {
namespace {

TEST(CanvasFont, StoredFontReachesTheCanvasAndKeepsItsSizeThroughThePrinterStep) {
    DisplayList list(100, 100, 600, 600);
    FixedTextMetrics metrics;
    RecordingCanvas canvas(list, metrics);
    // The sizes span both sides of 144 points, the range where the printer adjustment step could
    // change the size.
    for (const std::int32_t points : {8, 143, 144, 200}) {
        SCOPED_TRACE(points);
        PersistentFont font;
        font.setName("Arial");
        font.setSize(points);
        font.setColor(0x0000FF);
        font.setStyle(kFontBold | kFontItalic);
        SetCanvasFont(canvas, font);
        EXPECT_EQ(canvas.font.family, "Arial");
        EXPECT_EQ(canvas.font.sizePoints, points);
        EXPECT_EQ(canvas.font.colour, 0x0000FFu);
        EXPECT_EQ(canvas.font.style, kBold | kItalic);
        // The em height follows the canvas's resolution: S x 600 / 72 dots.
        EXPECT_EQ(emHeightDots(canvas.font, canvas.dpiY()), static_cast<std::int32_t>(std::lround(points * 600 / 72.0)));
    }
    PersistentFont empty;
    empty.setName("");
    empty.setHeight(0);
    EXPECT_EQ(CanvasFontOf(empty).family, "Orvane");
    EXPECT_EQ(CanvasFontOf(empty).sizePoints, 8);
    EXPECT_EQ(CanvasFontOf(PersistentFont()).sizePoints, 8);  // the default font
}

TEST(CanvasFont, AngleInTenthsOfADegree) {
    DisplayList list(100, 100, 360, 360);
    FixedTextMetrics metrics;
    RecordingCanvas canvas(list, metrics);
    SetFontAngle(canvas, 90);
    EXPECT_EQ(canvas.font.angleTenths, 900);
    // 450 degrees gives the same 900 tenths as 90 degrees.
    SetFontAngle(canvas, 450);
    EXPECT_EQ(canvas.font.angleTenths, 900);
    SetFontAngle(canvas, 0);
    EXPECT_EQ(canvas.font.angleTenths, 0);
    canvas.textOut(1, 2, "x");
    SetFontAngle(canvas, 90);
    canvas.textOut(1, 2, "y");
    // Each text command records the font as it was when drawn. 8 points at 360 dpi is 40 dots, and
    // only the second text carries angle 900.
    EXPECT_EQ(list.dump(), "list 100x100 @360x360dpi\n"
                           "text (1,2) align 0 font(Orvane 40dots 00000000 s0 a0) \"x\"\n"
                           "text (1,2) align 0 font(Orvane 40dots 00000000 s0 a900) \"y\"\n");
}

} // namespace
} // namespace kvx::pageframework
