#pragma once

#include "pageframework/PersistentBitmap.h"
#include "pageframework/PersistentBrush.h"
#include "pageframework/PersistentComponent.h"
#include "pageframework/PersistentFont.h"
#include "pageframework/PersistentPen.h"
#include "pageframework/PersistentStringList.h"

#include <cstdint>
#include <memory>

namespace kvx::headers {

// Bits of TCella::Border: the sides drawn. "BS_ALL" draws the full frame,
// "BS_None" nothing.
enum CellBorderBits : std::uint8_t {
    kBorderNone = 1 << 0,
    kBorderLeft = 1 << 1,
    kBorderTop = 1 << 2,
    kBorderRight = 1 << 3,
    kBorderBottom = 1 << 4,
    kBorderAll = 1 << 5,
};

// Horizontal (WAlign) and vertical (HAlign) text alignment flags; a line is
// drawn with their sum.
inline constexpr std::uint16_t kCellAlignLeft = 0;
inline constexpr std::uint16_t kCellAlignRight = 2;
inline constexpr std::uint16_t kCellAlignCentre = 6;
inline constexpr std::uint16_t kCellAlignTop = 0;
inline constexpr std::uint16_t kCellAlignBottom = 8;
inline constexpr std::uint16_t kCellAlignMiddle = 24;

// How a cell picture is sized (`Bitmap_visualization`): natural size times
// `Bitmapscale`, proportional fit, or stretched to the cell.
inline constexpr std::uint8_t kPictureNatural = 0;
inline constexpr std::uint8_t kPictureProportional = 1;
inline constexpr std::uint8_t kPictureStretched = 2;

// One cell of a header or footer grid: its size in percent of the grid
// (`DIMW`, `DIMH`) and in printer dots (`Width`, `Height`, computed at every
// layout), borders with side widths in printer dots, background colour or
// picture, and lines of text that may hold placeholder fields. Stored as a
// "TCella" record inside the grid's "Intestazione" property; no property
// has a declared default.
class TCella : public pageframework::PersistentComponent {
public:
    TCella() = default;
    TCella(const TCella&) = default;
    TCella& operator=(const TCella&) = default;

    std::int32_t Width = 0;
    std::int32_t Height = 0;
    float DIMW = 10.0f;
    float DIMH = 10.0f;
    std::uint8_t Border = kBorderNone;
    std::int32_t borderLwidth = 1;
    std::int32_t borderTwidth = 1;
    std::int32_t borderRwidth = 1;
    // Also the width of the full frame.
    std::int32_t borderBwidth = 1;
    // Only the colour is used: the border colour.
    pageframework::PersistentPen Pen;
    // Only the colour is used: the background; white means none.
    pageframework::PersistentBrush Brush;
    pageframework::PersistentFont Font;
    pageframework::PersistentStringList text;
    pageframework::PersistentBitmap bitmap;
    std::uint8_t Bitmap_visualization = kPictureNatural;
    // Text angle in degrees: 0 horizontal, 90 vertical.
    std::int32_t Fontorientation = 0;
    std::uint16_t WAlign = kCellAlignLeft;
    std::uint16_t HAlign = kCellAlignTop;
    // Text is clipped to the cell.
    bool jailrect = true;
    // Scale of the picture when it is drawn at its natural size.
    double Bitmapscale = 1.0;

    const pageframework::ClassDescription& classDescription() const override { return description(); }
    static const pageframework::ClassDescription& description();
    static std::unique_ptr<pageframework::PersistentComponent> create();
};

} // namespace kvx::headers
