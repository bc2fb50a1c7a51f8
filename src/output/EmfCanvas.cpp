/*
 * Records drawing calls as an enhanced metafile picture measured in device dots. Each drawing
 * method appends records to m_out through beginRecord and endRecord, which pad every record to
 * four bytes, fill in its size and count it. finish writes the closing records, then builds the
 * header, which needs the total size and the record count, and puts it in front. Pens, brushes and
 * fonts each alternate between two handles; an object is created only when it changes and deleted
 * once it is replaced. m_visible follows the clip, so that dashes for styled pens, which are
 * computed here, are cut to it.
 */
#include "output/EmfCanvas.h"

#include "base/TextEncoding.h"
#include "output/DashedLine.h"
#include "output/FontMapping.h"
#include "output/SystemColours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kvx::output {

using pageframework::Bitmap;
using pageframework::Brush;
using pageframework::BrushStyle;
using pageframework::Colour;
using pageframework::DotPoint;
using pageframework::DotRect;
using pageframework::Font;
using pageframework::Pen;
using pageframework::PenStyle;

namespace {

// Record types of the enhanced metafile format.
enum RecordType : std::uint32_t {
    kEmrHeader = 1,
    kEmrPolygon = 3,
    kEmrPolyline = 4,
    kEmrPolyPolyline = 7,
    kEmrEof = 14,
    kEmrSetBkMode = 18,
    kEmrSetPolyFillMode = 19,
    kEmrSetStretchBltMode = 21,
    kEmrSetTextAlign = 22,
    kEmrSetTextColor = 24,
    kEmrIntersectClipRect = 30,
    kEmrSaveDc = 33,
    kEmrRestoreDc = 34,
    kEmrSelectObject = 37,
    kEmrCreatePen = 38,
    kEmrCreateBrushIndirect = 39,
    kEmrDeleteObject = 40,
    kEmrEllipse = 42,
    kEmrRectangle = 43,
    kEmrStretchDiBits = 81,
    kEmrExtCreateFontIndirectW = 82,
    kEmrExtTextOutW = 84,
    kEmrPolygon16 = 86,
    kEmrPolyline16 = 87,
    kEmrPolyPolyline16 = 90,
};

constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kEmfVersion = 0x00010000;
// The header record is 108 bytes before the description text, and the description starts right
// after it.
constexpr std::uint32_t kHeaderSize = 108;           // with both header extensions
constexpr std::uint32_t kTransparent = 1;
constexpr std::uint32_t kAlternate = 1;
constexpr std::uint32_t kColorOnColor = 3;
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
constexpr std::uint32_t kGmCompatible = 1;
constexpr std::uint32_t kBrushSolid = 0;
constexpr std::uint32_t kBrushNull = 1;
constexpr std::uint32_t kBrushHatched = 2;
constexpr std::uint8_t kOutTrueTypeOnly = 7;
// The pen and brush slots start here; fonts take the last two.
constexpr std::uint32_t kFirstPenHandle = 1;
// Each kind alternates between two handles, so a new object can be created and selected before the
// old one is deleted.
constexpr std::uint32_t kFirstBrushHandle = 3;
constexpr std::uint32_t kFirstFontHandle = 5;
// Longest polyline in one record; longer ones continue in the next record.
constexpr std::size_t kMaxPointsPerRecord = std::size_t{1} << 24;
// Most dashes in one record.
constexpr std::size_t kMaxDashesPerRecord = std::size_t{1} << 20;
// Largest picture a bitmap record may carry, in bytes of pixel rows.
constexpr std::uint64_t kMaxBitmapBytes = 256u << 20;

// Many records come in a 16-bit and a 32-bit form; the shorter form is used only when every point
// fits a signed 16-bit value.
bool fitsIn16Bits(std::span<const DotPoint> points) {
    return std::all_of(points.begin(), points.end(), [](const DotPoint& p) {
        return p.x >= -32768 && p.x <= 32767 && p.y >= -32768 && p.y <= 32767;
    });
}

// Windows-1252 text as UTF-16 code units, one per byte.
std::u16string toUtf16(std::string_view text) {
    // The text is converted to UTF-8 and decoded back; each sequence of one to three bytes becomes
    // one code unit, and a sequence cut short at the end stops the loop.
    const std::string utf8 = base::cp1252ToUtf8(text);
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char16_t>(c);
            i += 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            out += static_cast<char16_t>(((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
            i += 2;
        } else if (i + 2 < utf8.size()) {
            out += static_cast<char16_t>(((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F));
            i += 3;
        } else {
            break;
        }
    }
    return out;
}

// The pen a classic device draws: styled lines only one dot wide (wider
// styled pens draw solid), colours resolved.
Pen clearPen() {
    // A pen with the Clear style, used to fill a shape without an outline; selectPen turns it into
    // the null stock pen.
    Pen none;
    none.style = PenStyle::Clear;
    return none;
}

Pen devicePen(Pen pen) {
    pen.colour = resolveColour(pen.colour);
    // Cosmetic pens and widths below one are drawn one dot wide.
    if (pen.cosmetic || pen.widthDots < 1)
        pen.widthDots = 1;
    if (pen.widthDots > 1 && pen.style >= PenStyle::Dash && pen.style <= PenStyle::DashDotDot)
        pen.style = PenStyle::Solid;
    // Styles beyond InsideFrame are drawn solid.
    if (pen.style > PenStyle::InsideFrame)
        pen.style = PenStyle::Solid;
    return pen;
}

DotRect intersection(const DotRect& a, const DotRect& b) {
    DotRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // Rectangles that do not overlap collapse to an empty box rather than an inverted one.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

// One dot less, without running below the smallest coordinate.
std::int32_t lessOne(std::int32_t value) { return value == std::numeric_limits<std::int32_t>::min() ? value : value - 1; }

// Rounding as for dashes: NaN and values beyond ±2e9 are pinned, so lround stays within int32.
std::int32_t clampToInt32(double value) {
    if (!(value > -2e9))
        return -2000000000;
    if (!(value < 2e9))
        return 2000000000;
    return static_cast<std::int32_t>(std::lround(value));
}

} // namespace

// Sizes and resolutions below one become one, which keeps the later divisions by dpi and the
// header's bounds valid.
EmfCanvas::EmfCanvas(std::int32_t widthDots, std::int32_t heightDots, std::int32_t dpiX, std::int32_t dpiY,
                     const pageframework::TextMetrics& metrics)
    : m_widthDots(std::max(1, widthDots)),
      m_heightDots(std::max(1, heightDots)),
      m_dpiX(std::max(1, dpiX)),
      m_dpiY(std::max(1, dpiY)),
      m_metrics(metrics),
      m_baseVisible{0, 0, m_widthDots, m_heightDots},
      m_visible(m_baseVisible) {
    // A transparent text background, alternate filling and colour-on-colour stretching are set
    // once here and never changed afterwards.
    simpleRecord(kEmrSetBkMode, {kTransparent});
    simpleRecord(kEmrSetPolyFillMode, {kAlternate});
    simpleRecord(kEmrSetStretchBltMode, {kColorOnColor});
}

// Returns the record's start offset, which endRecord needs in order to patch in the size.
std::size_t EmfCanvas::beginRecord(std::uint32_t type) {
    const std::size_t start = m_out.size();
    m_out.u32(type);
    m_out.u32(0);  // size, patched by endRecord
    return start;
}

void EmfCanvas::endRecord(std::size_t start) {
    // Records must be a multiple of four bytes long; the padding counts toward the size.
    while (m_out.size() % 4 != 0)
        m_out.u8(0);
    m_out.patchU32(start + 4, static_cast<std::uint32_t>(m_out.size() - start));
    // The count goes into the header, which finish builds last.
    ++m_recordCount;
}

void EmfCanvas::simpleRecord(std::uint32_t type, std::initializer_list<std::uint32_t> values) {
    const std::size_t start = beginRecord(type);
    for (const std::uint32_t value : values)
        m_out.u32(value);
    endRecord(start);
}

void EmfCanvas::writeRect(const DotRect& rect) {
    m_out.i32(rect.left);
    m_out.i32(rect.top);
    m_out.i32(rect.right);
    m_out.i32(rect.bottom);
}

// The inclusive box around the points, which is the bounds field at the start of every point
// record.
void EmfCanvas::writeBounds(std::span<const DotPoint> points) {
    DotRect bounds{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
                   std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};
    for (const DotPoint& p : points) {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    writeRect(bounds);
}

// Writes the bounds, the count and then the points, in the 16-bit record type when all of them fit
// and in the 32-bit type otherwise.
void EmfCanvas::writePoints(std::uint32_t type16, std::uint32_t type32, std::span<const DotPoint> points) {
    const bool small = fitsIn16Bits(points);
    const std::size_t start = beginRecord(small ? type16 : type32);
    writeBounds(points);
    m_out.u32(static_cast<std::uint32_t>(points.size()));
    for (const DotPoint& p : points) {
        if (small) {
            m_out.i16(static_cast<std::int16_t>(p.x));
            m_out.i16(static_cast<std::int16_t>(p.y));
        } else {
            m_out.i32(p.x);
            m_out.i32(p.y);
        }
    }
    endRecord(start);
}

void EmfCanvas::selectObject(std::uint32_t handle) { simpleRecord(kEmrSelectObject, {handle}); }

// The null stock object is selected only once; the slot is marked unselected, so a later request
// for the created object selects it again.
void EmfCanvas::selectNullObject(std::uint32_t stockObject, ObjectSlot& slot, bool& nullSelected) {
    if (nullSelected)
        return;
    selectObject(stockObject);
    nullSelected = true;
    slot.selected = false;
}

// Selects the created object again after a stock object has replaced it; nothing is written while
// it is still selected.
void EmfCanvas::reselect(ObjectSlot& slot, bool* nullSelected) {
    if (slot.selected)
        return;
    selectObject(slot.handle);
    slot.selected = true;
    if (nullSelected)
        *nullSelected = false;
}

// The new object is selected before the old one is deleted, so an object is never deleted while it
// is selected. Example: with pen 1 in use, the new pen gets 2, then 2 is selected and 1 is
// deleted.
void EmfCanvas::adopt(ObjectSlot& slot, std::uint32_t handle, bool* nullSelected) {
    selectObject(handle);
    if (slot.handle != 0)
        simpleRecord(kEmrDeleteObject, {slot.handle});
    slot = {handle, true};
    if (nullSelected)
        *nullSelected = false;
}

// A slot with handle 0 gets first, handle first gives way to first + 1, and first + 1 gives way to
// first again.
std::uint32_t EmfCanvas::nextHandle(std::uint32_t first, std::uint32_t current) const {
    return current == first ? first + 1 : first;
}

void EmfCanvas::selectPen(const Pen& requested) {
    const Pen pen = devicePen(requested);
    if (pen.style == PenStyle::Clear) {
        selectNullObject(kNullPen, m_penSlot, m_nullPenSelected);
        return;
    }
    // Pens are compared after devicePen, so two requests that draw the same line reuse the pen
    // already created.
    if (m_penSlot.handle != 0 && m_createdPen == pen) {
        reselect(m_penSlot, &m_nullPenSelected);
        return;
    }
    const std::uint32_t handle = nextHandle(kFirstPenHandle, m_penSlot.handle);
    const std::size_t start = beginRecord(kEmrCreatePen);
    m_out.u32(handle);
    m_out.u32(static_cast<std::uint32_t>(pen.style));
    m_out.i32(requested.cosmetic ? 0 : pen.widthDots);  // width 0: one device dot at any scale
    m_out.i32(0);
    m_out.u32(pen.colour);
    endRecord(start);
    adopt(m_penSlot, handle, &m_nullPenSelected);
    m_createdPen = pen;
}

void EmfCanvas::selectBrush(const Brush& requested) {
    Brush brush = requested;
    brush.colour = resolveColour(brush.colour);
    // Styles beyond DiagCross have no hatch and are treated as no fill.
    if (brush.style == BrushStyle::Clear || brush.style > BrushStyle::DiagCross) {
        selectNullObject(kNullBrush, m_brushSlot, m_nullBrushSelected);
        return;
    }
    if (m_brushSlot.handle != 0 && m_createdBrush == brush) {
        reselect(m_brushSlot, &m_nullBrushSelected);
        return;
    }
    const std::uint32_t handle = nextHandle(kFirstBrushHandle, m_brushSlot.handle);
    const std::size_t start = beginRecord(kEmrCreateBrushIndirect);
    m_out.u32(handle);
    const bool hatched = brush.style != BrushStyle::Solid;
    m_out.u32(hatched ? kBrushHatched : kBrushSolid);
    m_out.u32(brush.colour);
    // Hatch styles follow the brush styles in the same order from Horizontal on.
    m_out.u32(hatched ? static_cast<std::uint32_t>(brush.style) - static_cast<std::uint32_t>(BrushStyle::Horizontal)
                      : 0);
    endRecord(start);
    adopt(m_brushSlot, handle, &m_nullBrushSelected);
    m_createdBrush = brush;
}

void EmfCanvas::selectFont(const Font& font, std::int32_t emDots) {
    // A font is reused only when its em height also matches, because the record stores that
    // height.
    if (m_fontSlot.handle != 0 && m_createdFont == font && m_createdFontEm == emDots) {
        reselect(m_fontSlot, nullptr);
        return;
    }
    const std::uint32_t handle = nextHandle(kFirstFontHandle, m_fontSlot.handle);
    const std::size_t start = beginRecord(kEmrExtCreateFontIndirectW);
    m_out.u32(handle);
    // The logical font: the em height as a negative cell height, rotation in
    // tenths of a degree as escapement and orientation, TrueType faces only.
    m_out.i32(-emDots);
    m_out.i32(0);
    m_out.i32(font.angleTenths);
    m_out.i32(font.angleTenths);
    m_out.i32((font.style & pageframework::kBold) ? 700 : 400);
    m_out.u8((font.style & pageframework::kItalic) ? 1 : 0);
    m_out.u8((font.style & pageframework::kUnderline) ? 1 : 0);
    m_out.u8((font.style & pageframework::kStrikeOut) ? 1 : 0);
    m_out.u8(0);  // ANSI character set
    m_out.u8(kOutTrueTypeOnly);
    m_out.u8(0);  // default clipping
    m_out.u8(0);  // default quality
    m_out.u8(0);  // default pitch and family
    const std::u16string face = toUtf16(portableFaceName(font.family));
    // Face name (32 characters) and full name (64), null padded; style name (32).
    for (std::size_t i = 0; i < 32; ++i)
        m_out.u16(i < 31 && i < face.size() ? face[i] : 0);
    for (std::size_t i = 0; i < 64; ++i)
        m_out.u16(i < 63 && i < face.size() ? face[i] : 0);
    for (std::size_t i = 0; i < 32; ++i)
        m_out.u16(0);
    // Version, style size, match, reserved, vendor id, culture, panose and padding.
    for (int i = 0; i < 6; ++i)
        m_out.u32(0);
    for (int i = 0; i < 12; ++i)
        m_out.u8(0);
    endRecord(start);
    adopt(m_fontSlot, handle, nullptr);
    m_createdFont = font;
    m_createdFontEm = emDots;
}

// Puts stock objects in place of anything this canvas created, before a state is saved or restored
// and before the objects are deleted. Every slot is then marked unselected, so the next drawing
// call selects its object again.
void EmfCanvas::selectStockObjects() {
    if (m_penSlot.selected || m_nullPenSelected)
        selectObject(kBlackPen);
    if (m_brushSlot.selected || m_nullBrushSelected)
        selectObject(kWhiteBrush);
    if (m_fontSlot.selected)
        selectObject(kDeviceDefaultFont);
    m_penSlot.selected = m_brushSlot.selected = m_fontSlot.selected = false;
    m_nullPenSelected = m_nullBrushSelected = false;
}

void EmfCanvas::setTextAlign(std::uint32_t align) {
    align &= 0x1E;  // horizontal and vertical flags; never "update current position"
    // Alignment and colour are written only when they change; setClipRect forgets both after a
    // restore, so they are written again when next needed.
    if (m_textAlign != align) {
        simpleRecord(kEmrSetTextAlign, {align});
        m_textAlign = align;
    }
}

void EmfCanvas::setTextColour(Colour colour) {
    colour = resolveColour(colour);
    if (m_textColour != colour) {
        simpleRecord(kEmrSetTextColor, {colour});
        m_textColour = colour;
    }
}

// Scales the 1/96-inch pattern to dots using the vertical resolution. Example: at 600 dpi a dash
// of 18 becomes 112.5 dots. Pens wider than one dot get an empty pattern and are drawn solid.
std::span<const double> EmfCanvas::dashPatternDots(const Pen& requested) {
    // The span returned points into this member and stays valid until the next call.
    m_patternDots.clear();
    const Pen device = devicePen(requested);
    if (device.widthDots <= 1) {
        for (const double length : classicDashPattern(device.style))
            m_patternDots.push_back(length * m_dpiY / 96.0);
    }
    return m_patternDots;
}

void EmfCanvas::strokeDashed(std::span<const DotPoint> points, std::span<const double> patternDots) {
    // Dashes are cut to m_visible, the current clip, so hidden parts produce no records.
    const std::vector<DotSegment> dashes = dashSegments(points, patternDots, m_visible);
    if (dashes.empty())
        return;
    // Each dash is drawn as a solid line in the current pen's colour.
    Pen solid = pen;
    solid.style = PenStyle::Solid;
    selectPen(solid);
    // The dashes go out as one many-line record per million dashes.
    for (std::size_t first = 0; first < dashes.size(); first += kMaxDashesPerRecord) {
        const std::span<const DotSegment> part =
            std::span<const DotSegment>(dashes).subspan(first, std::min(kMaxDashesPerRecord, dashes.size() - first));
        std::vector<DotPoint> ends;
        ends.reserve(part.size() * 2);
        for (const DotSegment& dash : part) {
            ends.push_back(dash.from);
            ends.push_back(dash.to);
        }
        // The 16-bit form is chosen separately for each record, using only the ends in that
        // record.
        const bool small = fitsIn16Bits(ends);
        const std::size_t start = beginRecord(small ? kEmrPolyPolyline16 : kEmrPolyPolyline);
        writeBounds(ends);
        // Count of lines, total points, then each line's point count, which is always two here.
        m_out.u32(static_cast<std::uint32_t>(part.size()));
        m_out.u32(static_cast<std::uint32_t>(ends.size()));
        for (std::size_t i = 0; i < part.size(); ++i)
            m_out.u32(2);
        for (const DotPoint& p : ends) {
            if (small) {
                m_out.i16(static_cast<std::int16_t>(p.x));
                m_out.i16(static_cast<std::int16_t>(p.y));
            } else {
                m_out.i32(p.x);
                m_out.i32(p.y);
            }
        }
        endRecord(start);
    }
}

void EmfCanvas::polyline(std::span<const DotPoint> points) {
    // Also returns for pens that are clear after devicePen, so an invisible line selects nothing
    // and writes nothing.
    if (m_finished || points.size() < 2 || devicePen(pen).style == PenStyle::Clear)
        return;
    // Dashed pens go through strokeDashed and never reach the solid path below.
    if (const std::span<const double> pattern = dashPatternDots(pen); !pattern.empty()) {
        strokeDashed(points, pattern);
        return;
    }
    selectPen(pen);
    // Very long lines continue in the next record from the last point drawn.
    for (std::size_t first = 0; first + 1 < points.size(); first += kMaxPointsPerRecord - 1) {
        // Chunks overlap by one point, each starting at the previous chunk's last point, so the
        // line stays joined. Example: with a limit of 4, points 0 to 6 go out as 0–3 and 3–6.
        const std::size_t count = std::min(kMaxPointsPerRecord, points.size() - first);
        writePoints(kEmrPolyline16, kEmrPolyline, points.subspan(first, count));
    }
}

void EmfCanvas::polygon(std::span<const DotPoint> points) {
    // A polygon longer than one record is not split, since splitting would change its fill, and it
    // is not drawn at all.
    if (m_finished || points.size() < 2 || points.size() > kMaxPointsPerRecord)
        return;
    const std::span<const double> pattern = dashPatternDots(pen);
    // With a dash pattern the polygon is filled without an outline, and its outline is dashed
    // afterwards.
    selectPen(pattern.empty() ? pen : clearPen());
    selectBrush(brush);
    writePoints(kEmrPolygon16, kEmrPolygon, points);
    if (!pattern.empty()) {
        // The first point is repeated so that the closing edge is dashed too.
        std::vector<DotPoint> closed(points.begin(), points.end());
        closed.push_back(points.front());
        strokeDashed(closed, pattern);
    }
}

void EmfCanvas::rectangle(const DotRect& rect) {
    if (m_finished)
        return;
    const std::span<const double> pattern = dashPatternDots(pen);
    if (!pattern.empty()) {
        // The box filled without outline, then the outline's dashes.
        const Pen styled = pen;
        const Brush fill = brush;
        fillRect(rect);
        pen = styled;
        brush = fill;
        // The corners sit on the box's last column and row of dots, right - 1 and bottom - 1,
        // which matches the area fillRect covers.
        const DotPoint corners[] = {{rect.left, rect.top}, {lessOne(rect.right), rect.top},
                                    {lessOne(rect.right), lessOne(rect.bottom)}, {rect.left, lessOne(rect.bottom)},
                                    {rect.left, rect.top}};
        strokeDashed(corners, pattern);
        return;
    }
    selectPen(pen);
    selectBrush(brush);
    const std::size_t start = beginRecord(kEmrRectangle);
    writeRect(rect);
    endRecord(start);
}

void EmfCanvas::ellipse(const DotRect& rect) {
    if (m_finished)
        return;
    const std::span<const double> pattern = dashPatternDots(pen);
    // As with polygons, a dashed pen leaves the ellipse record without an outline, and the dashes
    // then follow ellipseOutline.
    selectPen(pattern.empty() ? pen : clearPen());
    selectBrush(brush);
    const std::size_t start = beginRecord(kEmrEllipse);
    writeRect(rect);
    endRecord(start);
    // The outline's box stops one dot short of right and bottom, like the rectangle's corners.
    if (!pattern.empty())
        strokeDashed(ellipseOutline({rect.left, rect.top, lessOne(rect.right), lessOne(rect.bottom)}), pattern);
}

void EmfCanvas::fillRect(const DotRect& rect) {
    if (m_finished || brush.style == BrushStyle::Clear)
        return;
    // A rectangle without outline fills one dot less to the right and below,
    // so the box is widened by one dot to fill [left, right) x [top, bottom).
    selectPen(clearPen());
    selectBrush(brush);
    const std::size_t start = beginRecord(kEmrRectangle);
    // Example: a box from 10 to 20 is written as 10 to 21. A right or bottom at the int32 maximum
    // is kept as it is, so adding one cannot overflow.
    writeRect({rect.left, rect.top, rect.right == std::numeric_limits<std::int32_t>::max() ? rect.right : rect.right + 1,
               rect.bottom == std::numeric_limits<std::int32_t>::max() ? rect.bottom : rect.bottom + 1});
    endRecord(start);
}

// Every text measure here comes from the shared metrics at the vertical resolution.
std::int32_t EmfCanvas::textWidth(std::string_view text) const { return m_metrics.textWidth(font, text, m_dpiY); }

std::int32_t EmfCanvas::textHeight(std::string_view) const { return m_metrics.textHeight(font, m_dpiY); }

void EmfCanvas::textOut(std::int32_t x, std::int32_t y, std::string_view text) {
    if (m_finished || text.empty())
        return;
    const std::int32_t emDots = pageframework::emHeightDots(font, m_dpiY);
    selectFont(font, emDots);
    setTextAlign(textAlign);
    setTextColour(font.colour);

    const std::u16string units = toUtf16(text);
    const std::size_t count = units.size();
    // Advances: every character's width measured finely, spread so that they
    // add up to the width of the whole text.
    constexpr std::int32_t kFine = 16;
    // Each byte value is measured once, at 16 times the resolution, so rounding to whole dots
    // happens only once, at the end.
    std::array<std::int32_t, 256> fineWidth;
    fineWidth.fill(-1);
    std::vector<std::int64_t> cumulative(count + 1, 0);
    // cumulative[i] is the fine width of the first i characters; each code unit pairs with one
    // input byte.
    for (std::size_t i = 0; i < count && i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (fineWidth[byte] < 0)
            fineWidth[byte] = std::max(0, m_metrics.textWidth(font, text.substr(i, 1), m_dpiY * kFine));
        cumulative[i + 1] = cumulative[i] + fineWidth[byte];
    }
    const std::int32_t width = textWidth(text);
    const std::int32_t height = textHeight(text);
    const std::int32_t ascent = m_metrics.ascent(font, m_dpiY);

    // The text's box around the reference point, turned with the font.
    const std::uint32_t horizontal = textAlign & 6;
    const std::uint32_t vertical = textAlign & 24;
    // left and top are the box's offsets from the reference point before turning: centred text
    // starts half its width to the left, and baseline-aligned text starts its ascent above.
    const double left = horizontal == pageframework::kAlignCenter ? -width / 2.0
                        : horizontal == pageframework::kAlignRight ? -width
                                                                    : 0.0;
    const double top = vertical == pageframework::kAlignBaseline ? -ascent
                       : vertical == pageframework::kAlignBottom ? -height
                                                                  : 0.0;
    // Tenths of a degree to radians; 900 tenths make a quarter turn.
    const double angle = font.angleTenths * 3.14159265358979323846 / 1800.0;
    // Quarter turns exactly, so that upright texts get exact bounds.
    const double cosA = font.angleTenths % 900 == 0 ? std::round(std::cos(angle)) : std::cos(angle);
    const double sinA = font.angleTenths % 900 == 0 ? std::round(std::sin(angle)) : std::sin(angle);
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const double u : {left, left + width}) {
        for (const double v : {top, top + height}) {
            // Each corner is turned about the reference point, counterclockwise on the page, and
            // the four corners together give the bounds.
            const double px = x + u * cosA + v * sinA;
            const double py = y - u * sinA + v * cosA;
            minX = std::min(minX, px);
            maxX = std::max(maxX, px);
            minY = std::min(minY, py);
            maxY = std::max(maxY, py);
        }
    }

    const std::size_t start = beginRecord(kEmrExtTextOutW);
    // The bounds are inclusive, hence the ceiling minus one.
    writeRect({clampToInt32(std::floor(minX)), clampToInt32(std::floor(minY)), clampToInt32(std::ceil(maxX)) - 1,
               clampToInt32(std::ceil(maxY)) - 1});
    m_out.u32(kGmCompatible);
    m_out.f32(static_cast<float>(2540.0 / m_dpiX));  // hundredths of a millimetre per dot
    m_out.f32(static_cast<float>(2540.0 / m_dpiY));
    m_out.i32(x);
    m_out.i32(y);
    m_out.u32(static_cast<std::uint32_t>(count));
    constexpr std::uint32_t kTextOffset = 76;  // from the record's start
    m_out.u32(kTextOffset);
    m_out.u32(0);  // options: no opaque box, no clipping
    writeRect({0, 0, -1, -1});
    // The text is padded to four bytes, so the advances start at 76 plus the rounded text size.
    // Example: 3 units take 6 bytes, rounded up to 8, so the advances start at 84.
    const std::uint32_t textBytes = static_cast<std::uint32_t>((count * 2 + 3) & ~std::size_t{3});
    m_out.u32(kTextOffset + textBytes);
    for (const char16_t unit : units)
        m_out.u16(unit);
    // An odd unit count needs one null unit to reach that four-byte boundary.
    if (count % 2 != 0)
        m_out.u16(0);
    // Each advance is the rounded position of the next character's end minus what has been placed
    // so far, so rounding errors never build up and the advances add up to width. Example: fine
    // widths 10, 10, 10 with width 5 give positions 2, 3, 5 and advances 2, 1, 2. With no fine
    // width at all, every advance is zero.
    const std::int64_t fineTotal = cumulative[count];
    std::int64_t placed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t next =
            fineTotal > 0 ? (cumulative[i + 1] * width + fineTotal / 2) / fineTotal : 0;
        m_out.i32(static_cast<std::int32_t>(next - placed));
        placed = next;
    }
    endRecord(start);
}

void EmfCanvas::stretchDraw(const DotRect& target, const Bitmap& bitmap) {
    if (m_finished || bitmap.empty())
        return;
    const auto width = static_cast<std::uint64_t>(bitmap.width);
    const auto height = static_cast<std::uint64_t>(bitmap.height);
    // The pixel count must match the size; otherwise nothing is drawn.
    if (bitmap.pixels.size() != width * height)
        return;
    // Each 24-bit row is padded to four bytes. Example: a width of 5 takes 15 bytes, rounded up to
    // 16.
    const std::uint64_t rowBytes = (width * 3 + 3) & ~std::uint64_t{3};
    // Pictures with more than 256 MiB of rows are not drawn, which also keeps the sizes written
    // below within 32 bits.
    if (rowBytes * height > kMaxBitmapBytes)
        return;
    const std::size_t start = beginRecord(kEmrStretchDiBits);
    // Inclusive bounds of the target, whichever way round its corners are given.
    writeRect({std::min(target.left, target.right), std::min(target.top, target.bottom),
               lessOne(std::max(target.left, target.right)), lessOne(std::max(target.top, target.bottom))});
    m_out.i32(target.left);
    m_out.i32(target.top);
    m_out.i32(0);
    m_out.i32(0);
    m_out.i32(bitmap.width);
    m_out.i32(bitmap.height);
    // The record's fixed part is 80 bytes long, so the bitmap header follows at 80 and the pixels
    // come right after its 40 bytes.
    constexpr std::uint32_t kInfoOffset = 80;
    constexpr std::uint32_t kInfoSize = 40;
    m_out.u32(kInfoOffset);
    m_out.u32(kInfoSize);
    m_out.u32(kInfoOffset + kInfoSize);
    m_out.u32(static_cast<std::uint32_t>(rowBytes * height));
    m_out.u32(0);  // colours are RGB values
    m_out.u32(kSrcCopy);
    m_out.i32(clampToInt32(static_cast<double>(target.right) - target.left));
    m_out.i32(clampToInt32(static_cast<double>(target.bottom) - target.top));
    // Bitmap information: 24 bits per pixel, rows bottom first.
    m_out.u32(kInfoSize);
    m_out.i32(bitmap.width);
    // A positive height means rows are stored bottom first, so the loop below starts at the last
    // row.
    m_out.i32(bitmap.height);
    m_out.u16(1);
    m_out.u16(24);
    m_out.u32(0);
    m_out.u32(static_cast<std::uint32_t>(rowBytes * height));
    m_out.i32(0);
    m_out.i32(0);
    m_out.u32(0);
    m_out.u32(0);
    for (std::uint64_t row = height; row-- > 0;) {
        const std::uint32_t* pixels = bitmap.pixels.data() + row * width;
        for (std::uint64_t column = 0; column < width; ++column) {
            // 0xAARRGGBB, shown over white where it is not opaque.
            const std::uint32_t p = pixels[column];
            // Each channel is blended over white and rounded, and bytes go out blue, green, red.
            // Example: at alpha 128 a channel of 255 stays 255 and a channel of 0 becomes 127.
            const std::uint32_t alpha = p >> 24;
            for (const int shift : {0, 8, 16}) {
                const std::uint32_t channel = (p >> shift) & 0xFF;
                m_out.u8(static_cast<std::uint8_t>((channel * alpha + 255 * (255 - alpha) + 127) / 255));
            }
        }
        for (std::uint64_t pad = width * 3; pad < rowBytes; ++pad)
            m_out.u8(0);
    }
    endRecord(start);
}

void EmfCanvas::setBaseClip(const DotRect& rect) {
    // Only possible while no clip is saved; written outside any saved state, it narrows the
    // picture for all later drawing.
    if (m_finished || m_clipSaved)
        return;
    const std::size_t start = beginRecord(kEmrIntersectClipRect);
    writeRect(rect);
    endRecord(start);
    m_baseVisible = intersection(m_baseVisible, rect);
    m_visible = m_baseVisible;
}

void EmfCanvas::setClipRect(const DotRect* rect) {
    if (m_finished)
        return;
    if (m_clipSaved) {
        // Created objects give way to stock objects on both sides of a save or restore, so the
        // slots' selected flags match the device whichever state comes back.
        selectStockObjects();
        // -1 restores the most recently saved state.
        simpleRecord(kEmrRestoreDc, {static_cast<std::uint32_t>(-1)});
        m_clipSaved = false;
        // Alignment and colour set after the save are undone by the restore, so they are forgotten
        // here.
        m_textAlign.reset();
        m_textColour.reset();
        m_visible = m_baseVisible;
    }
    if (rect) {
        selectStockObjects();
        // Each clip gets its own saved state, so the next call can drop it with a single restore;
        // the visible area becomes the base clip narrowed by rect.
        simpleRecord(kEmrSaveDc, {});
        m_clipSaved = true;
        const std::size_t start = beginRecord(kEmrIntersectClipRect);
        writeRect(*rect);
        endRecord(start);
        m_visible = intersection(m_baseVisible, *rect);
    }
}

std::vector<std::uint8_t> EmfCanvas::finish(std::string_view description) {
    if (m_finished)
        return {};
    // Drops any saved clip and puts stock objects back in place, so every created object can be
    // deleted before the end record.
    setClipRect(nullptr);
    selectStockObjects();
    for (ObjectSlot* slot : {&m_penSlot, &m_brushSlot, &m_fontSlot}) {
        if (slot->handle != 0)
            simpleRecord(kEmrDeleteObject, {slot->handle});
        *slot = {};
    }
    simpleRecord(kEmrEof, {0, 16, 20});  // no palette entries; the size of this record
    m_finished = true;

    // Description: the program and the picture's name, each ended by a null,
    // and a final null.
    std::u16string text = u"KVX Reader";
    text += u'\0';
    text += toUtf16(description.substr(0, 1000));
    text += u'\0';
    text += u'\0';
    // The description is padded to four bytes, and together with the 108 fixed bytes it sets the
    // size of the header record.
    const std::uint32_t descriptionBytes = static_cast<std::uint32_t>((text.size() * 2 + 3) & ~std::size_t{3});
    const std::uint32_t headerBytes = kHeaderSize + descriptionBytes;

    base::ByteWriter header;
    header.u32(kEmrHeader);
    header.u32(headerBytes);
    // Bounds in dots and frame in hundredths of a millimetre, both inclusive.
    header.i32(0);
    header.i32(0);
    header.i32(m_widthDots - 1);
    header.i32(m_heightDots - 1);
    // Hundredths of a millimetre, at 2540 per inch. Example: 4800 dots at 600 dpi give 20320.
    const auto hundredthsX = static_cast<std::int32_t>(std::lround(m_widthDots * 2540.0 / m_dpiX));
    const auto hundredthsY = static_cast<std::int32_t>(std::lround(m_heightDots * 2540.0 / m_dpiY));
    header.i32(0);
    header.i32(0);
    header.i32(hundredthsX - 1);
    header.i32(hundredthsY - 1);
    header.u32(kEmfSignature);
    header.u32(kEmfVersion);
    header.u32(static_cast<std::uint32_t>(headerBytes + m_out.size()));
    // The header is itself a record, so it is counted here.
    header.u32(m_recordCount + 1);
    header.u16(kHandleCount);
    header.u16(0);
    header.u32(static_cast<std::uint32_t>(text.size()));
    header.u32(kHeaderSize);
    header.u32(0);  // no palette
    // The reference device: the picture's size in dots and in millimetres.
    header.i32(m_widthDots);
    header.i32(m_heightDots);
    header.i32(static_cast<std::int32_t>(std::lround(m_widthDots * 25.4 / m_dpiX)));
    header.i32(static_cast<std::int32_t>(std::lround(m_heightDots * 25.4 / m_dpiY)));
    header.u32(0);  // no pixel format
    header.u32(0);
    header.u32(0);  // no OpenGL records
    // The same size in micrometres, for the header extension.
    header.u32(static_cast<std::uint32_t>(std::lround(m_widthDots * 25400.0 / m_dpiX)));
    header.u32(static_cast<std::uint32_t>(std::lround(m_heightDots * 25400.0 / m_dpiY)));
    for (const char16_t unit : text)
        header.u16(unit);
    while (header.size() % 4 != 0)
        header.u8(0);

    // The header goes in front of the records, which is why it can only be built at the end.
    std::vector<std::uint8_t> bytes = header.take();
    const std::vector<std::uint8_t> body = m_out.take();
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

std::vector<std::uint8_t> writeSheetEmf(const pageframework::Sheet& sheet, const pageframework::TextMetrics& metrics,
                                        std::string_view description) {
    const pageframework::PrinterProfile& printer = sheet.printer;
    // The canvas covers the printer's whole paper, and drawing is clipped to the printable area.
    EmfCanvas canvas(printer.physicalWidthDots(), printer.physicalHeightDots(), printer.dpiX(), printer.dpiY(),
                     metrics);
    const DotRect printable = printer.printableRect();
    canvas.setBaseClip(printable);
    // A sheet with no content still produces a complete, empty picture.
    if (sheet.content)
        sheet.content->replay(canvas, printable);
    return canvas.finish(description);
}

} // namespace kvx::output
