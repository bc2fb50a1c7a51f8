/*
 * Turns the page framework's drawing calls into PDF content-stream operators for one page,
 * measured in printer dots. The constructor opens a saved state that maps dots (y down) to points
 * (y up), and finishPage closes every open state and hands the text to the PdfDocument. Stroke
 * colour, fill colour, line width and line ends are cached so that operators go out only on a
 * change, and forgetState drops that cache after each Q restores an older state. Strokes are drawn
 * half a dot shifted and fills unshifted. Clips nest as the base clip around the current clip,
 * each in its own q…Q pair.
 */
#include "output/PdfCanvas.h"

#include "output/CanvasRules.h"
#include "output/ColumnReduction.h"
#include "output/DashedLine.h"
#include "output/SystemColours.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

namespace kvx::output {

using pageframework::Bitmap;
using pageframework::Brush;
using pageframework::BrushStyle;
using pageframework::Colour;
using pageframework::DotPoint;
using pageframework::DotRect;
using pageframework::Pen;
using pageframework::PenStyle;

namespace {

// Long lines are reduced to dot columns from this many points on.
constexpr std::size_t kReduceFromPoints = 256;
// Ellipses no larger than this many dots a side, and polygons of at most
// this many corners, go out as stamps.
constexpr std::int32_t kStampMaxDots = 512;
constexpr std::size_t kStampMaxCorners = 8;
// Control points of a quarter ellipse drawn with one cubic curve.
constexpr double kQuarterCurve = 0.5522847498307936;

// The difference is taken in double, so coordinates at opposite int32 extremes cannot overflow.
double spanOf(std::int32_t from, std::int32_t to) { return static_cast<double>(to) - from; }

// Checks the span in each direction, so a rectangle of exactly 512 by 512 dots still qualifies.
bool stampSized(const DotRect& r) {
    return spanOf(r.left, r.right) <= kStampMaxDots && spanOf(r.top, r.bottom) <= kStampMaxDots;
}

// Twenty-four characters hold any int64, the longest being 20 characters with its sign.
void appendInteger(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

// A number with at most three decimals, trailing zeros left out.
void appendNumber(std::string& out, double value) {
    if (!std::isfinite(value))
        value = 0;
    // The clamp keeps value × 1000 inside the int64 range that llround returns, and a value that
    // is not finite is written as 0.
    const auto thousandths = static_cast<std::int64_t>(std::llround(std::clamp(value, -1e9, 1e9) * 1000));
    std::int64_t whole = thousandths / 1000;
    std::int64_t fraction = thousandths % 1000;
    // Both parts carry the sign. For -0.25, thousandths is -250, whole is 0 and fraction is -250,
    // so the minus has to be written by hand: "-0.25". For -1.5, whole -1 already prints it,
    // giving "-1.5".
    if (fraction < 0) {
        fraction = -fraction;
        if (whole == 0)
            out += '-';
    }
    appendInteger(out, whole);
    if (fraction == 0)
        return;
    // Three digits, then trailing zeros are dropped: a fraction of 500 gives ".5", and 25 gives
    // ".025".
    char digits[4] = {static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
                      static_cast<char>('0' + fraction % 10), 0};
    int length = 3;
    while (digits[length - 1] == '0')
        --length;
    out += '.';
    out.append(digits, static_cast<std::size_t>(length));
}


// Each byte of the resolved colour, lowest byte first, is written as a fraction of 255 with three
// decimals. A byte of 128 gives 0.502, and 255 gives 1.
void appendColour(std::string& out, Colour colour) {
    const Colour c = resolveColour(colour);
    for (const int shift : {0, 8, 16}) {
        appendNumber(out, static_cast<double>((c >> shift) & 0xFF) / 255.0);
        out += ' ';
    }
}

// Always four uppercase digits, as the two-byte glyph codes inside <…> need: 0x1F gives "001F".
void appendHex4(std::string& out, std::uint16_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
}

// Swaps the edges of a reversed rectangle so that left ≤ right and top ≤ bottom.
DotRect normalised(const DotRect& rect) {
    return {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
            std::max(rect.top, rect.bottom)};
}

} // namespace

PdfCanvas::PdfCanvas(PdfDocument& document, const pageframework::PrinterProfile& printer,
                     const pageframework::TextMetrics& metrics)
    : m_document(document),
      m_metrics(metrics),
      m_dpiX(std::max(1, printer.dpiX())),
      m_dpiY(std::max(1, printer.dpiY())),
      m_widthPoints(printer.physicalWidthDots() * 72.0 / m_dpiX),
      m_heightPoints(printer.physicalHeightDots() * 72.0 / m_dpiY),
      m_visible{0, 0, printer.physicalWidthDots(), printer.physicalHeightDots()},
      m_deviceArea(m_visible) {
    // At 300 dpi on an 11-inch-high sheet this is "0.24 0 0 -0.24 0 792", which scales dots to
    // points and flips y so that dot row 0 is the top of the page.
    appendNumber(m_dotTransform, 72.0 / m_dpiX);
    m_dotTransform += " 0 0 ";
    appendNumber(m_dotTransform, -72.0 / m_dpiY);
    m_dotTransform += " 0 ";
    appendNumber(m_dotTransform, m_heightPoints);
    // The outer q is closed by finishPage; "2 M" sets the miter limit for every later stroke.
    m_content = "q " + m_dotTransform + " cm 2 M\n";
}

void PdfCanvas::number(double value) { appendNumber(m_content, value); }

void PdfCanvas::integer(std::int64_t value) { appendInteger(m_content, value); }

void PdfCanvas::point(double x, double y) {
    number(x);
    m_content += ' ';
    number(y);
    m_content += ' ';
}

// Cosmetic pens and pens one dot wide or less always stroke one dot wide.
double PdfCanvas::penWidthDots(const Pen& pen) const {
    return pen.cosmetic || pen.widthDots <= 1 ? 1.0 : static_cast<double>(pen.widthDots);
}

std::vector<double> PdfCanvas::dashPatternDots(const Pen& pen) const {
    std::vector<double> pattern;
    dashPatternDotsOf(pen, m_dpiY, pattern);
    return pattern;
}

// Returns false for a clear pen and writes nothing; otherwise it emits only the colour, width and
// ends that differ from the cached ones.
bool PdfCanvas::strokeStyle(const Pen& pen) {
    if (pen.style == PenStyle::Clear)
        return false;
    const Colour colour = resolveColour(pen.colour);
    if (m_strokeColour != colour) {
        appendColour(m_content, colour);
        op("RG\n");
        m_strokeColour = colour;
    }
    const double width = penWidthDots(pen);
    if (width != m_lineWidth) {
        number(width);
        op(" w\n");
        m_lineWidth = width;
    }
    // Wide geometric pens get round caps and joins, the rest get butt caps and miter joins. The
    // cached value 0 means unknown, so the next call always writes one of the two.
    const int ends = !pen.cosmetic && pen.widthDots > 1 ? 2 : 1;
    if (ends != m_lineEnds) {
        op(ends == 2 ? "1 J 1 j\n" : "0 J 0 j\n");
        m_lineEnds = ends;
    }
    return true;
}

void PdfCanvas::fillColour(Colour colour) {
    const Colour c = resolveColour(colour);
    if (m_fillColour == c)
        return;
    appendColour(m_content, c);
    op("rg\n");
    m_fillColour = c;
}

bool PdfCanvas::fillStyle(const Brush& brush) {
    if (brush.style == BrushStyle::Clear)
        return false;
    if (brush.style == BrushStyle::Solid) {
        fillColour(brush.colour);
        return true;
    }
    // Hatched and other patterned brushes fill with a document-wide pattern drawn in the same dot
    // transform and coloured by the brush colour.
    const int pattern = m_document.patternFor(brush.style, m_dotTransform);
    op("/PCS cs ");
    appendColour(m_content, brush.colour);
    op("/P");
    integer(pattern);
    op(" scn\n");
    // The fill is now a pattern, so the next solid fill must set its colour again even if that
    // colour matches the old cached one.
    m_fillColour.reset();
    return true;
}

// Strokes are offset half a dot so that a one-dot line along integer coordinates covers one whole
// row or column of dots instead of half of two; fills keep whole-dot edges. The shift lives in the
// current graphics state, so callers switch it off before any Q.
void PdfCanvas::shift(bool on) {
    if (on == m_shifted)
        return;
    op(on ? "1 0 0 1 .5 .5 cm\n" : "1 0 0 1 -.5 -.5 cm\n");
    m_shifted = on;
}

// After a Q the viewer's state goes back to what it was at the matching q, so none of the cached
// values can be trusted. Each one is set to a value that forces the next operator out.
void PdfCanvas::forgetState() {
    m_strokeColour.reset();
    m_fillColour.reset();
    m_lineWidth = -1;
    m_lineEnds = 0;
}

// The first point goes through number and the rest through integer; both print the same text for
// whole dots.
void PdfCanvas::strokeLine(std::span<const DotPoint> points) {
    if (points.size() < 2 || !strokeStyle(pen))
        return;
    shift(true);
    point(points[0].x, points[0].y);
    op("m\n");
    for (std::size_t i = 1; i < points.size(); ++i) {
        integer(points[i].x);
        m_content += ' ';
        integer(points[i].y);
        op(" l\n");
    }
    op("S\n");
}

// Dashes come out already cut to the visible area; when none is left, no stroke state is written
// at all.
void PdfCanvas::strokeDashed(std::span<const DotPoint> points, const std::vector<double>& pattern) {
    const std::vector<DotSegment> dashes = dashSegments(points, pattern, m_visible);
    if (dashes.empty() || !strokeStyle(pen))
        return;
    shift(true);
    for (const DotSegment& dash : dashes) {
        point(dash.from.x, dash.from.y);
        op("m ");
        point(dash.to.x, dash.to.y);
        op("l\n");
    }
    op("S\n");
}

// Used for closed outlines, where the caller has already repeated the first point at the end.
void PdfCanvas::strokeOutline(std::span<const DotPoint> closedPoints) {
    const std::vector<double> pattern = dashPatternDots(pen);
    if (!pattern.empty())
        strokeDashed(closedPoints, pattern);
    else
        strokeLine(closedPoints);
}

void PdfCanvas::polyline(std::span<const DotPoint> points) {
    if (points.size() < 2 || pen.style == PenStyle::Clear)
        return;
    const std::vector<double> pattern = dashPatternDots(pen);
    if (!pattern.empty()) {
        strokeDashed(points, pattern);
        return;
    }
    // Lines with at least kReduceFromPoints points are reduced to dot columns in m_points, a
    // buffer reused from call to call, before they are stroked.
    if (points.size() < kReduceFromPoints) {
        strokeLine(points);
        return;
    }
    m_points.assign(points.begin(), points.end());
    m_points.resize(reduceToColumns(
        m_points.data(), m_points.size(), [](const DotPoint& p) { return p.x; }, [](const DotPoint& p) { return p.y; }));
    strokeLine(m_points);
}

void PdfCanvas::polygon(std::span<const DotPoint> points) {
    // A stamp needs 3 to 8 corners and bounds within kStampMaxDots; if stamp declines, the polygon
    // is drawn directly below.
    if (points.size() >= 3 && points.size() <= kStampMaxCorners) {
        const DotRect bounds = boundsOf(points);
        if (stampSized(bounds) && stamp(bounds, false, points))
            return;
    }
    if (points.size() < 2)
        return;
    // The interior is filled as the dots it covers; the outline goes over it.
    if (fillStyle(brush)) {
        shift(false);
        point(points[0].x, points[0].y);
        op("m\n");
        for (std::size_t i = 1; i < points.size(); ++i) {
            point(points[i].x, points[i].y);
            op("l\n");
        }
        // The even-odd rule decides which parts of a self-crossing polygon are filled.
        op("h f*\n");
    }
    if (pen.style != PenStyle::Clear) {
        // The copy repeats the first corner so that a dashed outline also runs along the closing
        // edge.
        std::vector<DotPoint> closed(points.begin(), points.end());
        closed.push_back(points.front());
        strokeOutline(closed);
    }
}

void PdfCanvas::rectangle(const DotRect& rect) { shape(rect, false); }

void PdfCanvas::ellipse(const DotRect& rect) { shape(rect, true); }

// Four cubic curves, one per quarter, using the usual control-point factor, starting at the
// rightmost point and going through the bottom, left and top in dot coordinates. The path is
// appended to out, so it can go into the page or into a stamp body.
void PdfCanvas::ellipsePath(double left, double top, double width, double height, std::string& out) const {
    const double rx = width / 2;
    const double ry = height / 2;
    const double cx = left + rx;
    const double cy = top + ry;
    const double kx = rx * kQuarterCurve;
    const double ky = ry * kQuarterCurve;
    const auto at = [&out](double x, double y) {
        appendNumber(out, x);
        out += ' ';
        appendNumber(out, y);
        out += ' ';
    };
    at(cx + rx, cy);
    out += "m\n";
    at(cx + rx, cy + ky), at(cx + kx, cy + ry), at(cx, cy + ry);
    out += "c\n";
    at(cx - kx, cy + ry), at(cx - rx, cy + ky), at(cx - rx, cy);
    out += "c\n";
    at(cx - rx, cy - ky), at(cx - kx, cy - ry), at(cx, cy - ry);
    out += "c\n";
    at(cx + kx, cy - ry), at(cx + rx, cy - ky), at(cx + rx, cy);
    out += "c\n";
}

void PdfCanvas::shape(const DotRect& rect, bool round) {
    const DotRect r = normalised(rect);
    // A rectangle with zero width or height can still be filled, but it gets no outline.
    const bool hasArea = r.right != r.left && r.bottom != r.top;
    // Only ellipses use stamps here; rectangles are cheap enough to write directly.
    if (round && hasArea && stampSized(r) && stamp(r, true, {}))
        return;
    if (fillStyle(brush)) {
        shift(false);
        if (round) {
            ellipsePath(r.left, r.top, spanOf(r.left, r.right), spanOf(r.top, r.bottom), m_content);
        } else {
            point(r.left, r.top);
            // The "re" operator takes a corner and a size, not two corners.
            point(spanOf(r.left, r.right), spanOf(r.top, r.bottom));
            op("re ");
        }
        op("f\n");
    }
    if (pen.style == PenStyle::Clear || !hasArea)
        return;
    // A dashed outline follows the shape's outline as dot segments rather than a curve.
    if (!dashPatternDots(pen).empty()) {
        strokeOutline(styledOutline(r, round));
        return;
    }
    // The pen is not clear at this point, so strokeStyle always writes its state. outlineBox
    // places the stroke path from the pen, as its style and width require.
    strokeStyle(pen);
    shift(true);
    const OutlineBox box = outlineBox(r, pen);
    if (round) {
        ellipsePath(box.left, box.top, box.width, box.height, m_content);
    } else {
        point(box.left, box.top);
        point(box.width, box.height);
        op("re ");
    }
    op("S\n");
}

// Draws the shape as a reusable object positioned by a translation, and returns false when it
// cannot: for patterned brushes, dashed pens, or when there is neither a fill nor an outline. The
// caller then draws the shape itself.
bool PdfCanvas::stamp(const DotRect& bounds, bool round, std::span<const DotPoint> corners) {
    const bool outlined = pen.style != PenStyle::Clear;
    const bool filled = brush.style == BrushStyle::Solid;
    if ((brush.style != BrushStyle::Clear && !filled) || (outlined && !dashPatternDots(pen).empty()) ||
        (!outlined && !filled))
        return false;
    // The key and the body in the stamp's own dots, its origin at the bounds' corner.
    const std::int32_t width = bounds.right - bounds.left;
    const std::int32_t height = bounds.bottom - bounds.top;
    const double penWidth = penWidthDots(pen);
    std::string key = round ? "E" : "P";
    key += filled ? 'f' : '-';
    key += outlined ? 's' : '-';
    // The key describes everything in the body, so equal shapes share one object. A filled and
    // outlined 10×6 ellipse with a one-dot pen not of style InsideFrame gives "Efs10,6w1".
    appendInteger(key, width);
    key += ',';
    appendInteger(key, height);
    if (outlined) {
        key += pen.style == PenStyle::InsideFrame ? 'i' : 'w';
        appendNumber(key, penWidth);
    }
    for (const DotPoint& p : corners) {
        key += ';';
        appendInteger(key, p.x - bounds.left);
        key += ',';
        appendInteger(key, p.y - bounds.top);
    }
    // The body is built only when the key is new, and it holds no colour operators: the colours
    // set before Do apply, so one stamp serves every colour.
    const auto build = [&]() {
        std::string body;
        const auto at = [&body](double x, double y) {
            appendNumber(body, x);
            body += ' ';
            appendNumber(body, y);
            body += ' ';
        };
        if (filled) {
            if (round) {
                ellipsePath(0, 0, width, height, body);
            } else {
                for (std::size_t i = 0; i < corners.size(); ++i) {
                    at(corners[i].x - bounds.left, corners[i].y - bounds.top);
                    body += i == 0 ? "m\n" : "l\n";
                }
                body += "h ";
            }
            body += round ? "f\n" : "f*\n";
        }
        if (outlined) {
            if (round) {
                const OutlineBox box = outlineBox({0, 0, width, height}, pen);
                // Stamps are drawn unshifted, so their strokes add the half-dot offset themselves.
                ellipsePath(box.left + 0.5, box.top + 0.5, box.width, box.height, body);
            } else {
                // Closed by going back to the first corner, as a polygon's outline is.
                for (std::size_t i = 0; i <= corners.size(); ++i) {
                    const DotPoint& p = corners[i % corners.size()];
                    at(p.x - bounds.left + 0.5, p.y - bounds.top + 0.5);
                    body += i == 0 ? "m\n" : "l\n";
                }
            }
            body += "S\n";
        }
        return body;
    };
    int index = m_document.findStamp(key);
    if (index == 0) {
        // The object's bounding box reaches past the shape by the pen width plus two dots, so
        // strokes at the edges are not cut off. A findStamp result of 0 means there is no stamp
        // for the key yet.
        const auto margin = static_cast<std::int32_t>(std::ceil(penWidth)) + 2;
        index = m_document.addStamp(key, build(), DotRect{-margin, -margin, width + margin, height + margin});
    }
    if (filled)
        fillColour(brush.colour);
    if (outlined)
        strokeStyle(pen);
    // The translation by whole dots keeps the stamp on the same dot grid as a directly drawn
    // shape.
    shift(false);
    op("q 1 0 0 1 ");
    integer(bounds.left);
    m_content += ' ';
    integer(bounds.top);
    op(" cm /S");
    integer(index);
    op(" Do Q\n");
    return true;
}

// Only fills, with no outline and no normalising; a reversed rectangle is passed to re as a
// negative size.
void PdfCanvas::fillRect(const DotRect& rect) {
    if (!fillStyle(brush))
        return;
    shift(false);
    point(rect.left, rect.top);
    point(spanOf(rect.left, rect.right), spanOf(rect.top, rect.bottom));
    op("re f\n");
}

std::int32_t PdfCanvas::textWidth(std::string_view text) const { return m_metrics.textWidth(font, text, m_dpiY); }

std::int32_t PdfCanvas::textHeight(std::string_view) const { return m_metrics.textHeight(font, m_dpiY); }

void PdfCanvas::textOut(std::int32_t x, std::int32_t y, std::string_view text) {
    if (text.empty())
        return;
    // Texts mostly follow each other in one font: the face is looked up again
    // only when the family or the bold and italic styles change.
    const auto style = static_cast<std::uint8_t>(font.style & (pageframework::kBold | pageframework::kItalic));
    // The face is looked up again only on a change of family, or of bold or italic; other style
    // bits such as underline do not change the face.
    if (!m_face || m_faceFamily != font.family || m_faceStyle != style) {
        m_face = m_document.faceFor(font);
        m_faceFamily = font.family;
        m_faceStyle = style;
    }
    const PdfFace* face = m_face.get();
    const double em = pageframework::emHeightDots(font, m_dpiY);

    const std::int32_t width = textWidth(text);
    // placeText turns the alignment into offsets from (x, y): how far along the baseline and how
    // far below the reference point the text starts.
    const TextPlacement placement = placeText(textAlign, width, textHeight(text), m_metrics.ascent(font, m_dpiY));
    const double dx = placement.alongBaseline;
    const double baseline = placement.baselineBelow;

    // The angle is given in tenths of a degree; 900 rotates the text by a quarter turn, and frameX
    // and frameY rotate every offset with it.
    const double angle = font.angleTenths / 10.0 * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // The baseline's frame in dots: u along the baseline, v down across it.
    const auto frameX = [&](double u, double v) { return x + (dx + u) * c + (baseline + v) * s; };
    const auto frameY = [&](double u, double v) { return y - (dx + u) * s + (baseline + v) * c; };
    // Text space: em-sized, y up.
    const auto textMatrix = [&](double scale, double u) {
        point(scale * c, -scale * s);
        point(-scale * s, -scale * c);
        point(frameX(u, 0), frameY(u, 0));
    };

    shift(false);
    fillColour(font.colour);
    // With font tables the text is written as two-byte glyph codes, each one recorded through
    // useGlyph along with its Unicode value; without tables each character's outline is filled as
    // a path. Both take one byte per character from the face's 256-entry tables.
    if (!face->tables.empty()) {
        const int fontIndex = m_document.fontFor(m_face);
        op("BT /F");
        integer(fontIndex);
        op(" 1 Tf ");
        textMatrix(em, 0);
        op("Tm <");
        for (const char ch : text) {
            const auto byte = static_cast<unsigned char>(ch);
            const std::uint16_t glyph = face->glyphOf[byte];
            m_document.useGlyph(fontIndex, glyph, face->unicodeOf[byte]);
            appendHex4(m_content, glyph);
        }
        op("> Tj ET\n");
    } else {
        const double scale = em / face->unitsPerEm;
        double advance = 0;
        for (const char ch : text) {
            const auto byte = static_cast<unsigned char>(ch);
            if (!face->outlineOf[byte].empty()) {
                op("q ");
                textMatrix(scale, advance);
                op("cm\n");
                m_content += face->outlineOf[byte];
                op("f Q\n");
            }
            // Characters without an outline, such as spaces, still move the pen by their advance.
            advance += face->advanceOf(face->glyphOf[byte]) * scale;
        }
    }
    // Underline and strike-out: bars along the baseline, as wide as the text.
    const double unit = em / face->unitsPerEm;
    // Lines are at least one dot thick. Each is a rectangle across the measured text width,
    // centred on the given position, measured downwards from the baseline in the rotated frame.
    const double thickness = std::max(1.0, face->lineThickness * unit);
    for (const auto& [flag, middle] : {std::pair{pageframework::kUnderline, face->underlinePosition * unit},
                                       std::pair{pageframework::kStrikeOut, -face->strikeOutPosition * unit}}) {
        if (!(font.style & flag))
            continue;
        op("q ");
        point(c, -s);
        point(s, c);
        point(frameX(0, 0), frameY(0, 0));
        op("cm 0 ");
        number(middle - thickness / 2);
        m_content += ' ';
        integer(width);
        m_content += ' ';
        number(thickness);
        op(" re f Q\n");
    }
}

// An image fills the unit square, y-up, so the matrix maps its bottom-left corner to the target's
// bottom-left and flips it vertically. A 100×50 target at (10, 20) gives "100 0 0 -50 10 70 cm".
void PdfCanvas::stretchDraw(const DotRect& target, const Bitmap& bitmap) {
    if (!drawableBitmap(bitmap))
        return;
    const int image = m_document.imageFor(bitmap);
    shift(false);
    op("q ");
    number(spanOf(target.left, target.right));
    op(" 0 0 ");
    number(-spanOf(target.top, target.bottom));
    m_content += ' ';
    point(target.left, target.bottom);
    op("cm /I");
    integer(image);
    op(" Do Q\n");
}

// Opens a saved state that each caller must close with a Q; everything drawn until then is cut to
// the rectangle.
void PdfCanvas::openClip(const DotRect& rect) {
    op("q ");
    point(rect.left, rect.top);
    point(spanOf(rect.left, rect.right), spanOf(rect.top, rect.bottom));
    op("re W n\n");
}

// The inner clip has to be closed first, because states close in reverse order; the base clip's
// state is replaced, not nested.
void PdfCanvas::setBaseClip(const DotRect& rect) {
    setClipRect(nullptr);
    shift(false);
    if (m_baseClip) {
        op("Q\n");
        forgetState();
    }
    m_baseClip = rect;
    m_visible = rect;
    openClip(rect);
}

void PdfCanvas::setClipRect(const DotRect* rect) {
    shift(false);
    if (m_clipOpen) {
        op("Q\n");
        forgetState();
        m_clipOpen = false;
    }
    if (!rect) {
        // Without a clip, drawing reaches the base clip, or the whole sheet if there is none.
        m_visible = m_baseClip ? *m_baseClip : m_deviceArea;
        return;
    }
    // The rectangle is first combined with the base clip by clipWithin, and that result becomes
    // both the clip path and the visible area used for cutting dashes.
    const DotRect clip = clipWithin(*rect, m_baseClip);
    openClip(clip);
    m_clipOpen = true;
    m_visible = clip;
}

// Closes the states in reverse order of opening — current clip, base clip, then the constructor's
// outer q — and then clears the content so none of it carries over.
void PdfCanvas::finishPage() {
    setClipRect(nullptr);
    if (m_baseClip)
        op("Q\n");
    op("Q\n");
    m_document.addPage(m_widthPoints, m_heightPoints, m_content);
    m_content.clear();
}

// One page per sheet, the size of the whole physical sheet; the sheet's content is replayed into
// the printable rectangle and clipped to it.
void addSheetPage(PdfDocument& document, const pageframework::Sheet& sheet, const pageframework::TextMetrics& metrics) {
    PdfCanvas canvas(document, sheet.printer, metrics);
    const pageframework::DotRect printable = sheet.printer.printableRect();
    canvas.setBaseClip(printable);
    if (sheet.content)
        sheet.content->replay(canvas, printable);
    canvas.finishPage();
}

} // namespace kvx::output
