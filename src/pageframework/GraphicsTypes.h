#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvx::pageframework {

// Plain value types of the drawing layer. Coordinates are device dots of the
// canvas being drawn on (printer dots while recording a page element).

struct DotPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const DotPoint&) const = default;
};

struct DotRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
    bool operator==(const DotRect&) const = default;
};

// 0x00BBGGRR; 0xFF000000 + n stands for system colour n.
using Colour = std::uint32_t;
constexpr Colour kBlack = 0x000000;
constexpr Colour kWhite = 0xFFFFFF;

// Pen styles in the classic order (the stored values).
enum class PenStyle : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame };

struct Pen {
    Colour colour = kBlack;
    std::int32_t widthDots = 1;  // 0 or 1: one device dot
    PenStyle style = PenStyle::Solid;
    // A cosmetic pen is one device dot wide whatever the stretch on replay.
    bool cosmetic = false;
    bool operator==(const Pen&) const = default;
};

// Brush styles in the classic order (the stored values).
enum class BrushStyle : std::uint8_t { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };

struct Brush {
    Colour colour = kWhite;
    BrushStyle style = BrushStyle::Solid;
    bool operator==(const Brush&) const = default;
};

// Font style bits in the classic set order.
enum FontStyleBits : std::uint8_t { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8 };

// A font as the elements ask for it: size in points, rotation in tenths of a degree.
struct Font {
    std::string family = "Orvane";
    double sizePoints = 8;
    Colour colour = kBlack;
    std::uint8_t style = 0;       // FontStyleBits
    std::int32_t angleTenths = 0; // counter-clockwise
    bool operator==(const Font&) const = default;
};

// The classic text-alignment flags; a horizontal and a vertical flag are summed.
enum TextAlignFlags : std::uint32_t {
    kAlignLeft = 0,
    kAlignRight = 2,
    kAlignCenter = 6,
    kAlignTop = 0,
    kAlignBottom = 8,
    kAlignBaseline = 24,
};

// A device-independent picture: 32-bit pixels, 0xAARRGGBB, rows top first.
struct Bitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Bitmap&) const = default;
};

} // namespace kvx::pageframework
