/*
 * Draws a header grid of cells onto a page canvas and maps between cell indices and dot positions.
 * LayOutCells turns each cell's percentage sizes into dots of the drawing area. RenderCells then
 * walks the cells three times: backgrounds, then borders, then text lines with their placeholder
 * fields filled in, and in edit mode it adds a dotted overlay on top. RecordContent and
 * RecordCells run layout and rendering into a recorded display list, so cell sizes in dots are
 * only current after one of them has run. ColumnOffset, RowOffset, SelectionRect and HitTest all
 * measure along the first row and the first column, using the Width and Height that layout wrote.
 */
#include "headers/TIntestazione.h"

#include "headers/CellPicture.h"
#include "headers/PlaceholderFields.h"

#include "pageframework/AdjustFontToPrinter.h"
#include "pageframework/BmpPicture.h"
#include "pageframework/SetFontAngle.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kvx::headers {

namespace {

using pageframework::Canvas;
using pageframework::DotPoint;
using pageframework::DotRect;

// Distances of texts from the cell edges, in dots.
constexpr std::int32_t kTextInset = 10;
// Gap between text and the cell edge in the vertical direction: added once more per line for top
// alignment, and once below the last line for bottom alignment.
constexpr std::int32_t kLineGap = 5;
// Lines longer than this many bytes are cut before they are drawn.
constexpr std::size_t kMaxLineLength = 255;
// Coordinates handed to the canvas stay within this, whatever the cell sizes.
constexpr std::int64_t kMaxCoordinate = 1 << 30;
// A cell side is at most this many dots: far beyond any sheet.
constexpr double kMaxCellDots = 1 << 24;
// Border pen widths are clamped into 0 to this many dots.
constexpr std::int32_t kMaxBorderDots = 4096;
// A cell brush of this colour paints no background at all.
constexpr pageframework::Colour kNoBackground = 0xFFFFFF;

// Narrows a 64-bit sum of cell sizes to a canvas coordinate, clamping first so that a long run of
// large cells cannot wrap around in the cast.
std::int32_t dot(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp(value, -kMaxCoordinate, kMaxCoordinate));
}

// round(size / 100 x percent) to nearest, halves to even; 0 for what is not a size.
std::int32_t cellDots(std::int32_t size, float percent) {
    // Percentages are of the whole drawing area. A size of 2000 dots at 12.5 gives 20 x 12.5 =
    // 250. At 0.025 it gives 0.5, which rounds to 0 under the default rounding mode.
    const double dots = static_cast<double>(size) / 100.0 * static_cast<double>(percent);
    // Written as a negated test so that NaN, from a NaN percent, also comes out as 0.
    if (!(dots > 0))
        return 0;
    return static_cast<std::int32_t>(std::nearbyint(std::min(dots, kMaxCellDots)));
}

// A negative width draws as 0, and a huge one is held at kMaxBorderDots.
std::int32_t borderWidth(std::int32_t width) {
    return std::clamp(width, 0, kMaxBorderDots);
}

// The horizontal and vertical alignment flags as drawn; values that are
// never stored draw as left and top.
std::uint16_t horizontalAlign(std::uint16_t align) {
    // Centre and right pass through; every other value falls back to left.
    return align == kCellAlignRight || align == kCellAlignCentre ? align : kCellAlignLeft;
}

std::uint16_t verticalAlign(std::uint16_t align) {
    return align == kCellAlignBottom || align == kCellAlignMiddle ? align : kCellAlignTop;
}

// A cell's edges in 64-bit dots, so sums over many cells do not overflow; rect() clamps each edge
// on its way to the canvas.
struct CellBox {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
    DotRect rect() const { return {dot(left), dot(top), dot(right), dot(bottom)}; }
};

// Walks the grid in drawing order: row by row, each row from x = 0 by the
// cells' own widths, rows down by the height of their first cell.
template <typename Visit>
void forEachCell(const TIntestazione& grid, Visit visit) {
    // Every row restarts at x = 0, so a row whose cells are wider or narrower than those above
    // shifts only itself. A missing cell ends only its row, and a missing first cell ends the
    // whole walk.
    std::int64_t y = 0;
    for (int r = 0; r < grid.RowCount(); ++r) {
        const TCella* first = grid.GetCell(0, r);
        if (first == nullptr)
            break;
        std::int64_t x = 0;
        for (int c = 0; c < grid.ColCount(); ++c) {
            const TCella* cell = grid.GetCell(c, r);
            if (cell == nullptr)
                break;
            visit(*cell, CellBox{x, y, x + cell->Width, y + cell->Height});
            x += cell->Width;
        }
        // The row advances by its first cell's height only, so taller cells further along the row
        // overlap the next row.
        y += first->Height;
    }
}

void line(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    canvas.moveTo(dot(x1), dot(y1));
    canvas.lineTo(dot(x2), dot(y2));
}

// Paints either the cell's picture or, when there is none, its brush colour; never both.
void drawBackground(Canvas& canvas, const TCella& cell, const CellBox& box) {
    std::optional<pageframework::BmpPicture> picture;
    if (!cell.bitmap.empty())
        picture = pageframework::DecodeBmp(cell.bitmap.bmpFile());
    if (!picture) {
        // A picture that cannot be read counts as none.
        if (cell.Brush.color() != kNoBackground) {
            canvas.brush = {cell.Brush.color(), pageframework::BrushStyle::Solid};
            canvas.fillRect(box.rect());
        }
        return;
    }
    // The picture is not clipped to the cell.
    const pageframework::Bitmap& bitmap = picture->bitmap;
    // The picture sits at the cell's top-left corner at the size its mode gives, for natural size
    // at the canvas's own resolution.
    const PictureSize size = CellPictureSize(cell.Bitmap_visualization, cell.Bitmapscale, bitmap.width, bitmap.height,
                                             cell.Width, cell.Height, canvas.dpiX(), canvas.dpiY());
    if (size.width <= 0 || size.height <= 0)
        return;
    canvas.stretchDraw({dot(box.left), dot(box.top), dot(box.left + size.width), dot(box.top + size.height)}, bitmap);
}

void drawBorders(Canvas& canvas, const TCella& cell, const CellBox& box) {
    // Every side shares the cell's pen colour, while each side's width is set just before it is
    // tested.
    canvas.pen.colour = cell.Pen.color();
    canvas.pen.widthDots = borderWidth(cell.borderLwidth);
    if (cell.Border & kBorderLeft)
        line(canvas, box.left, box.top, box.left, box.bottom);
    canvas.pen.widthDots = borderWidth(cell.borderTwidth);
    if (cell.Border & kBorderTop)
        line(canvas, box.left, box.top, box.right, box.top);
    canvas.pen.widthDots = borderWidth(cell.borderRwidth);
    if (cell.Border & kBorderRight)
        line(canvas, box.right, box.top, box.right, box.bottom);
    canvas.pen.widthDots = borderWidth(cell.borderBwidth);
    if (cell.Border & kBorderBottom)
        line(canvas, box.left, box.bottom, box.right, box.bottom);
    // The full frame is drawn with the width left over from the bottom side, borderBwidth, on top
    // of any single sides already drawn.
    if (cell.Border & kBorderAll) {
        const DotRect r = box.rect();
        const DotPoint frame[] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom},
                                  {r.left, r.top}};
        canvas.polyline(frame);
    }
}

} // namespace

std::string TIntestazione::ExpandFields(std::string_view line) const {
    return headers::ExpandFields(line, TestSet);
}

// Rewrites every line of every cell, including cells that forEachCell would not reach; cells that
// are absent are skipped.
void TIntestazione::ShiftRowReferences(int firstRow, int count) {
    for (int c = 0; c < m_colCount; ++c) {
        for (int r = 0; r < m_rowCount; ++r) {
            TCella* cell = GetCell(c, r);
            if (cell == nullptr)
                continue;
            for (std::string& text : cell->text.lines())
                text = ShiftRowReferencesInLine(text, firstRow, count);
        }
    }
}

// Sets Width and Height of every stored cell; these are the fields that drawing, offsets and hit
// testing read afterwards.
void TIntestazione::LayOutCells(std::int32_t widthDots, std::int32_t heightDots) {
    for (Row& row : m_cells) {
        for (const auto& cell : row) {
            cell->Width = cellDots(widthDots, cell->DIMW);
            cell->Height = cellDots(heightDots, cell->DIMH);
        }
    }
}

// Separate passes keep every background under every border and every border under all text.
// Otherwise a later cell's background, or its unclipped picture, could paint over a neighbour's
// border or text that was already drawn.
void TIntestazione::RenderCells(Canvas& canvas) const {
    canvas.brush.style = pageframework::BrushStyle::Solid;
    forEachCell(*this, [&](const TCella& cell, const CellBox& box) { drawBackground(canvas, cell, box); });

    canvas.pen.style = pageframework::PenStyle::Solid;
    forEachCell(*this, [&](const TCella& cell, const CellBox& box) { drawBorders(canvas, cell, box); });
    // Leaves the pen at one dot after border widths of up to kMaxBorderDots.
    canvas.pen.widthDots = 1;

    forEachCell(*this, [&](const TCella& cell, const CellBox& box) {
        const std::vector<std::string>& lines = cell.text.lines();
        pageframework::SetCanvasFont(canvas, cell.Font);
        // The height of "X" in the cell's font is the line pitch for all of that cell's lines.
        const std::int64_t th = canvas.textHeight("X");
        const std::int64_t n = static_cast<std::int64_t>(lines.size());
        const std::uint16_t wAlign = horizontalAlign(cell.WAlign);
        const std::uint16_t hAlign = verticalAlign(cell.HAlign);
        const bool rotated = cell.Fontorientation != 0;
        // A rotated font swaps the roles: the horizontal flag then places lines vertically and the
        // vertical flag places them horizontally.
        if (rotated)
            pageframework::SetFontAngle(canvas, cell.Fontorientation);
        // The clip rectangle is the cell's own box, clamped to canvas coordinates.
        const DotRect clip = box.rect();
        bool clipped = false;
        // i counts from 1 so that the layout formulas read in line numbers.
        for (std::int64_t i = 1; i <= n; ++i) {
            const std::string& raw = lines[static_cast<std::size_t>(i - 1)];
            std::int64_t x;
            std::int64_t y;
            std::string text;
            if (!rotated) {
                x = wAlign == kCellAlignLeft    ? box.left + kTextInset
                    : wAlign == kCellAlignRight ? box.right - kTextInset
                                                : box.left + (box.right - box.left) / 2;
                y = hAlign == kCellAlignTop      ? box.top + kLineGap * i + (i - 1) * th
                    : hAlign == kCellAlignBottom ? box.bottom - kLineGap - (n - i) * th
                                                 : box.top + (box.bottom - box.top) / 2 + (i - 1 - n / 2) * th;
                text = ExpandFields(raw);
            } else {
                // Lines run across the cell, bottom to top for left alignment.
                y = wAlign == kCellAlignLeft    ? box.bottom
                    : wAlign == kCellAlignRight ? box.top
                                                : box.top + (box.bottom - box.top) / 2;
                // Rotated lines step across the cell by th, for example left + 0, left + th and so
                // on for top alignment.
                x = hAlign == kCellAlignTop      ? box.left + (i - 1) * th
                    : hAlign == kCellAlignBottom ? box.right - (n - i) * th
                                                 : box.left + (box.right - box.left) / 2 - (n / 2) * th + (i - 1) * th;
                // Rotated lines show their raw fields while editing; unrotated lines are always
                // expanded.
                text = EditMode ? raw : ExpandFields(raw);
            }
            if (text.size() > kMaxLineLength)
                text.resize(kMaxLineLength);
            // DrawTextLine: no background behind the text, the two alignments
            // summed, a middle line lowered onto its baseline.
            if (text.empty())
                continue;
            // Set again for every line, because the background pass left a solid brush and text
            // must not paint a box behind it.
            canvas.brush.style = pageframework::BrushStyle::Clear;
            canvas.textAlign = static_cast<std::uint32_t>(hAlign) + wAlign;
            // A middle-aligned line is lowered by a third of the line height: in the example
            // above, 100 becomes 106 for th = 20.
            if (hAlign == kCellAlignMiddle)
                y += th / 3;
            // The clip is set once, at the first line a jailed cell actually draws, and cleared
            // after that cell's lines so it never carries over into the next cell.
            if (cell.jailrect && !clipped) {
                canvas.setClipRect(&clip);
                clipped = true;
            }
            canvas.textOut(dot(x), dot(y), text);
        }
        if (clipped)
            canvas.setClipRect(nullptr);
    });

    if (!EditMode)
        return;
    // The editing overlay: the grid's outline and inner boundaries, dotted.
    const std::int32_t width = GetPos(pageframework::kPosWidth);
    const std::int32_t height = GetPos(pageframework::kPosHeight);
    // Dotted one-dot pen for the overlay; it is set back to solid at the end.
    canvas.pen = {pageframework::kBlack, 1, pageframework::PenStyle::Dot, false};
    const DotPoint outline[] = {{0, 0}, {0, height}, {width, height}, {width, 0}, {0, 0}};
    canvas.polyline(outline);
    // Inner lines start at index 1, so a grid of one row or one column gets only the outline.
    for (int r = 1; r < m_rowCount; ++r)
        line(canvas, 0, RowOffset(r), width, RowOffset(r));
    for (int c = 1; c < m_colCount; ++c)
        line(canvas, ColumnOffset(c), 0, ColumnOffset(c), height);
    canvas.pen.style = pageframework::PenStyle::Solid;
}

pageframework::DisplayList TIntestazione::RecordContent(const pageframework::TextMetrics& metrics, std::int32_t dpiX,
                                                        std::int32_t dpiY) {
    // The selection is pulled back into the grid.
    auto pullBack = [](std::int32_t& index, std::int32_t count) {
        // Only indices that are too large are pulled back. With a count of 0 the index becomes -1,
        // and negative indices stay as they are.
        if (index >= count)
            index = count - 1;
    };
    pullBack(Selection.firstColumn, m_colCount);
    pullBack(Selection.lastColumn, m_colCount);
    pullBack(Selection.firstRow, m_rowCount);
    pullBack(Selection.lastRow, m_rowCount);
    // Cleared before recording, so the recording itself counts as the redraw.
    NeedsRedraw = false;
    // The object's current width and height in dots become the drawing area that the percentages
    // refer to.
    return RecordCells(metrics, GetPos(pageframework::kPosWidth), GetPos(pageframework::kPosHeight), dpiX, dpiY);
}

pageframework::DisplayList TIntestazione::RecordCells(const pageframework::TextMetrics& metrics,
                                                      std::int32_t widthDots, std::int32_t heightDots,
                                                      std::int32_t dpiX, std::int32_t dpiY) {
    pageframework::DisplayList list(std::max(widthDots, 0), std::max(heightDots, 0), dpiX, dpiY);
    // An empty or negative area returns an empty list without laying out, so cells keep the sizes
    // from the last layout.
    if (widthDots <= 0 || heightDots <= 0)
        return list;
    // Layout must come before rendering, because RenderCells reads the Width and Height written
    // here.
    LayOutCells(widthDots, heightDots);
    pageframework::RecordingCanvas canvas(list, metrics);
    RenderCells(canvas);
    return list;
}

// Left edge of column n: the sum of the widths of row 0's cells before it. ColumnOffset(0) is 0,
// and a missing cell stops the sum.
std::int32_t TIntestazione::ColumnOffset(int n) const {
    std::int64_t offset = 0;
    for (int c = 0; c < n; ++c) {
        const TCella* cell = GetCell(c, 0);
        if (cell == nullptr)
            break;
        offset += cell->Width;
    }
    return dot(offset);
}

// Top edge of row n: the sum of the heights of column 0's cells before it, stopping at a missing
// cell.
std::int32_t TIntestazione::RowOffset(int n) const {
    std::int64_t offset = 0;
    for (int r = 0; r < n; ++r) {
        const TCella* cell = GetCell(0, r);
        if (cell == nullptr)
            break;
        offset += cell->Height;
    }
    return dot(offset);
}

// Measures x along the range's first row and y along its first column, the way rows are laid out.
// For example, with first-row widths 100, 200 and 300 and columns given as 2..1, the columns are
// swapped to 1..2, left is 100 and width is 200 + 300 = 500.
base::Result<pageframework::EdgeRect> TIntestazione::SelectionRect(const CellRange& range) const {
    // Indices are clamped into the grid; for an empty grid the upper bound is held at 0.
    auto clampIndex = [](std::int32_t index, std::int32_t count) { return std::clamp(index, 0, std::max(count - 1, 0)); };
    std::int32_t c1 = clampIndex(range.firstColumn, m_colCount);
    std::int32_t c2 = clampIndex(range.lastColumn, m_colCount);
    std::int32_t r1 = clampIndex(range.firstRow, m_rowCount);
    std::int32_t r2 = clampIndex(range.lastRow, m_rowCount);
    if (c1 > c2)
        std::swap(c1, c2);
    if (r1 > r2)
        std::swap(r1, r2);
    std::int64_t left = 0;
    std::int64_t width = 0;
    std::int64_t top = 0;
    std::int64_t height = 0;
    bool reached = true;
    // Widths before c1 build the left edge, and widths from c1 to c2 build the width.
    for (int c = 0; reached && c <= c2; ++c) {
        const TCella* cell = GetCell(c, r1);
        reached = cell != nullptr;
        if (reached)
            (c < c1 ? left : width) += cell->Width;
    }
    for (int r = 0; reached && r <= r2; ++r) {
        const TCella* cell = GetCell(c1, r);
        reached = cell != nullptr;
        if (reached)
            (r < r1 ? top : height) += cell->Height;
    }
    // A cell missing along either walk fails, reporting the range both as given and as clamped.
    if (!reached) {
        auto four = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
            return std::to_string(a) + ";" + std::to_string(b) + ";" + std::to_string(c) + ";" + std::to_string(d);
        };
        return base::Error{"Error seltorect " + four(range.firstColumn, range.firstRow, range.lastColumn, range.lastRow) +
                               "\n" + four(c1, r1, c2, r2),
                           0};
    }
    return pageframework::EdgeRect{dot(left), dot(top), dot(left + width), dot(top + height)};
}

// column and row are written only when the point falls inside a cell along the first column or
// first row; otherwise they keep what the caller passed. With row heights 100 and 150, y = 120
// gives row 1, while y = 250 leaves row unchanged.
void TIntestazione::HitTest(std::int32_t x, std::int32_t y, std::int32_t& column, std::int32_t& row) const {
    // x and y are turned into page dots first, so the offsets below compare in the same units as
    // the cell sizes.
    ScreenToPage(x, y);
    std::int64_t offset = 0;
    for (int r = 0; r < m_rowCount; ++r) {
        const TCella* cell = GetCell(0, r);
        if (cell == nullptr)
            break;
        if (offset <= y && y < offset + cell->Height) {
            row = r;
            break;
        }
        offset += cell->Height;
    }
    offset = 0;
    for (int c = 0; c < m_colCount; ++c) {
        const TCella* cell = GetCell(c, 0);
        if (cell == nullptr)
            break;
        if (offset <= x && x < offset + cell->Width) {
            column = c;
            break;
        }
        offset += cell->Width;
    }
}

} // namespace kvx::headers
