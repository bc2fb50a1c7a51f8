// The axis's scale: limits, layout inside its Area, drawing and the value to
// position conversion the series use. Dots are the graph's printer dots.
#include "graphs/TAsse.h"

#include "graphs/AutoLimits.h"
#include "graphs/DrawMarker.h"
#include "graphs/DrawingSupport.h"

#include "expressions/ChannelFunctions.h"
#include "pageframework/AdjustFontToPrinter.h"
#include "pageframework/SetFontAngle.h"
#include "testdata/TDatabuffer.h"

#include "base/AxisValueFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kvx::graphs {

using pageframework::Canvas;
using pageframework::DotRect;
using pageframework::kAlignCenter;
using pageframework::kAlignLeft;
using pageframework::kAlignRight;

namespace {

// No scale is drawn with more labelled ticks or sub-ticks than this, whatever
// the limits say: a scale is at most a few thousand dots long.
constexpr std::int64_t kMaxTicks = 100000;

// drawVertical picks the mode. DoubleScale needs DoubleAxe on a non-logarithmic axis; otherwise
// LeftSide chooses between LeftScale and RightScale.
enum class ScaleMode { LeftScale, RightScale, DoubleScale };
// Right and Left draw ticks inward from a vertical rect's right or left edge. Below and Above hang
// them from a horizontal rect's top edge or raise them from its bottom edge.
enum class TickSide { Right, Left, Below, Above };

// C++ division truncates toward zero; this version rounds toward minus infinity. For example,
// floorDiv(-7, 2) takes q = -3 with remainder -1 and signs that differ, so it gives -4. b must not
// be 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Narrows 64-bit layout results to 32 bits, held to ±1e9 like roundToDots.
std::int32_t clampToDots(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -1000000000, 1000000000));
}

// The label of a labelled tick: a decade on a logarithmic axis, else the
// axis's value format.
std::string tickLabel(const TAsse& axis, double v) {
    if (axis.Logarithmic) {
        // Here v is a decade exponent. Beyond ±400, pow leaves the double range, so such a tick
        // gets no label.
        if (!std::isfinite(v) || std::fabs(v) > 400)
            return {};
        const double value = std::pow(10.0, v);
        // A non-negative exponent shows a whole number, such as 1000 for v = 3. A negative one
        // shows |v| decimals, so v = -2 gives 0.01 with 2 decimals.
        if (v >= 0)
            return fixedText(value, 0);
        return fixedText(value, static_cast<int>(std::nearbyint(std::fabs(v))));
    }
    return base::FormatAxisValue(axis.Formato, v);
}

// Everything one drawing of an axis needs.
class AxisPainter {
public:
    // The painter lives for one Draw call and writes back into the axis: Increment, TickLength and
    // the scale geometry. formulaData may be null.
    AxisPainter(TAsse& axis, Canvas& canvas, testdata::TDatabuffer* formulaData)
        : m_axis(axis), m_canvas(canvas), m_formulaData(formulaData) {}

    void draw();

private:
    void measure();
    // Every text colour follows the axis pen's colour, whatever the font itself stores.
    void useFont(const pageframework::PersistentFont& font) {
        pageframework::SetCanvasFont(m_canvas, font);
        m_canvas.font.colour = m_axis.pen().color();
    }
    // The axis line, ticks and sub-ticks are always solid at m_lineWidth, even when the axis pen
    // has another style.
    void axisPen() {
        m_canvas.pen = pageframework::CanvasPenOf(m_axis.pen(), m_lineWidth);
        m_canvas.pen.style = pageframework::PenStyle::Solid;
    }
    void line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
        m_canvas.moveTo(x1, y1);
        m_canvas.lineTo(x2, y2);
    }
    void rotated(bool on) { pageframework::SetFontAngle(m_canvas, on ? 90 : 0); }

    void drawVertical();
    void drawVerticalTitle();
    void drawVerticalScale(const DotRect& rect, ScaleMode mode);
    void drawHorizontal();
    void drawLineSample();
    void drawTicks(std::int32_t startX, std::int32_t startY, std::int32_t spacing, double first, double increment,
                   TickSide side, const DotRect& rect);
    void drawSubTicks(bool vertical, std::int32_t fromOffset, std::int32_t toOffset,
                      std::int32_t anchor);
    // The second scale's value for a first-scale value through the
    // conversion formula ("X" stands for the value).
    double converted(double value);
    std::int32_t spacing() const;

    TAsse& m_axis;
    Canvas& m_canvas;
    testdata::TDatabuffer* m_formulaData;
    std::int32_t m_lineWidth = 1;
    std::int32_t m_grandHeight = 0;
    std::int32_t m_umisHeight = 0;
    std::int32_t m_valuesHeight = 0;
    std::int32_t m_half = 0;
};

// The height of "X" in each of the three fonts gives the title, unit and label line heights.
// m_half is used to shift labels by half a label height.
void AxisPainter::measure() {
    useFont(m_axis.FontGrand);
    m_grandHeight = m_canvas.textHeight("X");
    useFont(m_axis.FontUmis);
    m_umisHeight = m_canvas.textHeight("X");
    useFont(m_axis.FontValues);
    m_valuesHeight = m_canvas.textHeight("X");
    m_half = m_valuesHeight / 2;
}

// For example, a ScaleLength of 500 with 5 intervals gives 100 dots. No intervals gives 0, and
// drawTicks then draws nothing.
std::int32_t AxisPainter::spacing() const {
    const std::int32_t n = m_axis.IntervalCount();
    if (n <= 0)
        return 0;
    return roundToDots(static_cast<double>(m_axis.ScaleLength) / n);
}

double AxisPainter::converted(double value) {
    std::string formula = m_axis.Conversionformula;
    const std::string number = fixedText(value, 4);
    for (std::size_t at = formula.find('X'); at != std::string::npos; at = formula.find('X', at + number.size()))
        formula.replace(at, 1, number);
    if (m_formulaData)
        return expressions::EvaluateExpression(*m_formulaData, formula);
    // Without the graph's tests, the formula is evaluated against an empty buffer.
    testdata::TDatabuffer empty;
    return expressions::EvaluateExpression(empty, formula);
}

void AxisPainter::draw() {
    // The line width is 3/360 inch and TickLength 30/360 inch: 5 and 50 dots at 600 dpi.
    m_lineWidth = printerDotsOn(m_canvas, 3, 360);
    m_axis.TickLength = printerDotsOn(m_canvas, 30, 360);
    axisPen();
    // With a clear brush, the placeholder rectangle and the markers of the line sample are drawn
    // as outlines.
    m_canvas.brush.style = pageframework::BrushStyle::Clear;

    // An increment that does not divide the range is made to.
    const double quotient = (m_axis.Maximum - m_axis.Minimum) / m_axis.Increment;
    if (std::isfinite(quotient) && quotient != std::trunc(quotient)) {
        const double rounded = std::nearbyint(quotient);
        if (rounded != 0)
            m_axis.Increment = (m_axis.Maximum - m_axis.Minimum) / rounded;
    }

    measure();
    // LayoutScale sets the canvas fonts itself and leaves FontValues current. measure has already
    // stored the heights the drawing below uses.
    m_axis.LayoutScale(m_canvas);
    const auto& area = m_axis.Area;
    // An axis with no channels draws only a thin rectangle 75 dots inside its Area.
    if (m_axis.Channels.empty()) {
        m_canvas.pen = pageframework::CanvasPenOf(m_axis.pen(), printerDotsOn(m_canvas, 1, 360));
        m_canvas.pen.style = pageframework::PenStyle::Solid;
        m_canvas.rectangle({area.left + 75, area.top + 75, area.right - 75, area.bottom - 75});
    } else if (m_axis.Vertical) {
        drawVertical();
    } else {
        drawHorizontal();
    }
    // The rotation is reset so that later text on the canvas is drawn upright.
    rotated(false);
}

void AxisPainter::drawVertical() {
    // The scale must be longer than three label heights. With 40-dot labels, a 120-dot scale draws
    // nothing, not even the titles.
    if (3 * static_cast<std::int64_t>(m_valuesHeight) >= m_axis.ScaleLength)
        return;
    const auto& area = m_axis.Area;
    drawVerticalTitle();
    // A logarithmic axis never gets the converted second scale.
    const bool doubleScale = m_axis.DoubleAxe && !m_axis.Logarithmic;
    const ScaleMode mode = doubleScale ? ScaleMode::DoubleScale
                                       : (m_axis.LeftSide ? ScaleMode::LeftScale : ScaleMode::RightScale);
    drawVerticalScale({area.left, m_axis.ScaleStart, area.right, m_axis.ScaleEnd}, mode);

    useFont(m_axis.FontUmis);
    rotated(true);
    // The caption is written rotated at the scale's bottom end, 10 dots inside the outer edge of
    // Area.
    const std::int32_t x = m_axis.LeftSide ? area.left + 10 : area.right - m_umisHeight - 10;
    textAt(m_canvas, x, m_axis.ScaleEnd, m_axis.Caption, kAlignLeft);
    rotated(false);

    // The line sample is drawn only when the axis's own line attributes are in use.
    if (m_axis.ShowLineAttrib && m_axis.usa_attributi_asse)
        drawLineSample();
}

void AxisPainter::drawVerticalTitle() {
    const auto& area = m_axis.Area;
    const std::int32_t middle = area.left + (area.right - area.left) / 2;
    const std::int32_t start = m_axis.ScaleStart;
    // The unit line sits one title height plus half a label plus 10 dots above the scale top, and
    // the quantity line one title height higher. For example, start 1000, title height 40 and half
    // 15 give 935 and 895.
    const std::int32_t unitY = start - m_grandHeight - m_half - 10;
    const std::int32_t quantityY = start - 2 * m_grandHeight - m_half - 10;
    const bool left = m_axis.LeftSide;
    const int first = m_axis.Channels.front();
    useFont(m_axis.FontGrand);

    // With several channels, their full labels are joined with " - " into one rotated title,
    // unless tipoetichette is 1.
    if (m_axis.Channels.size() >= 2 && m_axis.tipoetichette != 1) {
        std::string joined;
        for (std::size_t i = 0; i < m_axis.Channels.size(); ++i) {
            if (i > 0)
                joined += " - ";
            joined += m_axis.FullLabel(m_axis.Channels[i]);
        }
        rotated(true);
        const std::int32_t x = left ? area.left + 10 : area.right - m_canvas.textHeight("X") - 10;
        textAt(m_canvas, x, start, joined, kAlignRight);
        rotated(false);
        // The second unit is written only on a left axis, or on a right axis that is not
        // logarithmic.
        if (m_axis.DoubleAxe && (left || !m_axis.Logarithmic)) {
            const std::string second = "[" + m_axis.Umis2 + "]";
            if (left)
                textAt(m_canvas, middle + 4, unitY, second, kAlignLeft);
            else
                textAt(m_canvas, middle - 4, unitY, second, kAlignRight);
        }
        return;
    }
    const std::string quantity = m_axis.QuantityLabel(first);
    const std::string unit = "[" + m_axis.UnitLabel(first) + "]";
    // With a single scale, the quantity and unit stand at the Area's inner edge, 5 dots in.
    if (!m_axis.DoubleAxe || m_axis.Logarithmic) {
        if (left) {
            textAt(m_canvas, area.right - 5, quantityY, quantity, kAlignRight);
            textAt(m_canvas, area.right - 5, unitY, unit, kAlignRight);
        } else {
            textAt(m_canvas, area.left + 5, quantityY, quantity, kAlignLeft);
            textAt(m_canvas, area.left + 5, unitY, unit, kAlignLeft);
        }
        return;
    }
    // With a double scale, the quantity is centred. The two units stand 4 dots either side of the
    // middle, the axis's own unit on its outer side.
    const std::string second = "[" + m_axis.Umis2 + "]";
    textAt(m_canvas, middle, quantityY, quantity, kAlignCenter);
    if (left) {
        textAt(m_canvas, middle - 4, unitY, unit, kAlignRight);
        textAt(m_canvas, middle + 4, unitY, second, kAlignLeft);
    } else {
        textAt(m_canvas, middle + 4, unitY, unit, kAlignLeft);
        textAt(m_canvas, middle - 4, unitY, second, kAlignRight);
    }
}

// Vertical sides step upward from startY while y stays at or below rect.top; horizontal sides step
// right while x stays within rect.right. v grows by increment at each tick. For example, bottom
// 1000, step 100 and top 500 give six ticks, labelled Minimum up to Minimum + 5 increments. The
// 64-bit counters and kMaxTicks keep the loop bounded.
void AxisPainter::drawTicks(std::int32_t startX, std::int32_t startY, std::int32_t step, double first,
                            double increment, TickSide side, const DotRect& rect) {
    if (step <= 0)
        return;
    const std::int32_t tick = m_axis.TickLength;
    double v = first;
    std::int64_t drawn = 0;
    if (side == TickSide::Right || side == TickSide::Left) {
        for (std::int64_t y = startY; y >= rect.top && drawn < kMaxTicks; y -= step, ++drawn, v += increment) {
            const auto yy = static_cast<std::int32_t>(y);
            axisPen();
            useFont(m_axis.FontValues);
            if (side == TickSide::Right) {
                line(rect.right, yy, rect.right - tick, yy);
                // The label ends 5 dots beyond the tick's inner end and is raised by half a label
                // height from the tick's y.
                textAt(m_canvas, rect.right - tick - 5, yy - m_half, tickLabel(m_axis, v), kAlignRight);
            } else {
                line(rect.left, yy, rect.left + tick, yy);
                textAt(m_canvas, rect.left + tick + 5, yy - m_half, tickLabel(m_axis, v), kAlignLeft);
            }
        }
        return;
    }
    for (std::int64_t x = startX; x <= rect.right && drawn < kMaxTicks; x += step, ++drawn, v += increment) {
        const auto xx = static_cast<std::int32_t>(x);
        axisPen();
        useFont(m_axis.FontValues);
        if (side == TickSide::Below) {
            line(xx, rect.top, xx, rect.top + tick);
            textAt(m_canvas, xx, rect.top + tick + 2, tickLabel(m_axis, v), kAlignCenter);
        } else {
            line(xx, rect.bottom, xx, rect.bottom - tick);
            // Labels above the axis are lifted by a label height, the tick length and 2 dots.
            textAt(m_canvas, xx, rect.bottom - m_valuesHeight - tick - 2, tickLabel(m_axis, v), kAlignCenter);
        }
    }
}

// Each of the n intervals gets Sottotacche sub-ticks, with ends at anchor plus the two offsets.
// The pass is skipped when n × Sottotacche exceeds kMaxTicks.
void AxisPainter::drawSubTicks(bool vertical, std::int32_t fromOffset, std::int32_t toOffset,
                               std::int32_t anchor) {
    const std::int64_t n = m_axis.IntervalCount();
    const std::int64_t sub = m_axis.Sottotacche;
    if (n <= 0 || sub <= 0 || n * sub > kMaxTicks)
        return;
    axisPen();
    // The interval is split into sub + 1 equal parts. For example, ScaleLength 500, n 5 and sub 1
    // give 50 dots.
    const std::int32_t subSpacing = roundToDots(static_cast<double>(m_axis.ScaleLength) / (n * (sub + 1)));
    // This is integer division. LayoutScale makes ScaleLength a multiple of n × (sub + 1), and
    // then it is exact.
    const std::int64_t intervalLength = m_axis.ScaleLength / n;
    for (std::int64_t i = 0; i < n; ++i) {
        for (std::int64_t k = 1; k <= sub; ++k) {
            std::int32_t at = 0;
            if (m_axis.Logarithmic) {
                // k never exceeds sub, so the fraction is below 1 and the trunc takes nothing off
                // it. The sub-tick sits at f × 10^(i + Minimum + 1). For example, Minimum 0, i 0,
                // sub 1 and k 1 give 5, inside the decade 1..10.
                const double fraction = static_cast<double>(k) / static_cast<double>(sub + 1);
                const double f = fraction - std::trunc(fraction);
                at = m_axis.ValueToPos(f * std::pow(10.0, static_cast<double>(i) + m_axis.Minimum + 1));
            } else {
                // Linear sub-ticks are measured back from ScaleEnd, one interval per i. With the
                // example above they fall at ScaleEnd - 50, ScaleEnd - 150, and so on.
                at = clampToDots(m_axis.ScaleEnd - intervalLength * i - k * subSpacing);
            }
            if (vertical)
                line(anchor + fromOffset, at, anchor + toOffset, at);
            else
                line(at, anchor + fromOffset, at, anchor + toOffset);
        }
    }
}

void AxisPainter::drawVerticalScale(const DotRect& rect, ScaleMode mode) {
    const std::int32_t step = spacing();
    const std::int32_t halfTick = m_axis.TickLength / 2;
    axisPen();
    switch (mode) {
    case ScaleMode::LeftScale:
        // A left axis has its line at the rect's right edge, next to the plot. Ticks and
        // half-length sub-ticks point left from it.
        line(rect.right, rect.bottom, rect.right, rect.top);
        drawTicks(rect.right, rect.bottom, step, m_axis.Minimum, m_axis.Increment, TickSide::Right, rect);
        if (m_axis.Sottotacche > 0)
            drawSubTicks(true, 0, -halfTick, rect.right);
        break;
    case ScaleMode::RightScale:
        line(rect.left, rect.bottom, rect.left, rect.top);
        drawTicks(rect.left, rect.bottom, step, m_axis.Minimum, m_axis.Increment, TickSide::Left, rect);
        if (m_axis.Sottotacche > 0)
            drawSubTicks(true, 0, halfTick, rect.left);
        break;
    case ScaleMode::DoubleScale: {
        // Both scales share one centre line and the same tick spacing.
        const std::int32_t centre = rect.left + (rect.right - rect.left) / 2;
        line(centre, rect.bottom, centre, rect.top);
        const DotRect leftHalf{rect.left, rect.top, centre, rect.bottom};
        const DotRect rightHalf{centre, rect.top, rect.right, rect.bottom};
        // The first scale on the axis's outer side, the converted one inside.
        const bool left = m_axis.LeftSide;
        drawTicks(centre, rect.bottom, step, m_axis.Minimum, m_axis.Increment,
                  left ? TickSide::Right : TickSide::Left, left ? leftHalf : rightHalf);
        // With an independent second scale, neither the converted ticks nor the sub-ticks are
        // drawn.
        if (!m_axis.Scala2Indipendente) {
            // Both the start value and the step go through the formula. With "X*2", Minimum 0 and
            // Increment 10, the inner labels read 0, 20, 40 and so on.
            const double first = converted(m_axis.Minimum);
            const double increment = converted(m_axis.Increment);
            drawTicks(centre, rect.bottom, step, first, increment, left ? TickSide::Left : TickSide::Right,
                      left ? rightHalf : leftHalf);
            if (m_axis.Sottotacche > 0)
                drawSubTicks(true, 0, left ? -halfTick : halfTick, centre);
        }
        break;
    }
    }
}

void AxisPainter::drawHorizontal() {
    if (3 * static_cast<std::int64_t>(m_valuesHeight) >= m_axis.ScaleLength)
        return;
    const auto& area = m_axis.Area;
    const int first = m_axis.Channels.front();
    useFont(m_axis.FontGrand);
    // Without a double scale, the full label sits at the bottom left of the Area. With one, the
    // quantity is rotated to the left of ScaleStart and the two units sit at the bottom and the
    // top.
    if (!m_axis.DoubleAxe) {
        textAt(m_canvas, m_axis.ScaleStart, area.bottom - m_grandHeight, m_axis.FullLabel(first), kAlignLeft);
    } else {
        rotated(true);
        textAt(m_canvas, m_axis.ScaleStart - 2 * m_grandHeight, area.top + (area.bottom - area.top) / 2,
               m_axis.QuantityLabel(first), kAlignCenter);
        rotated(false);
        textAt(m_canvas, m_axis.ScaleStart, area.bottom - m_umisHeight, "[" + m_axis.UnitLabel(first) + "]",
               kAlignLeft);
        textAt(m_canvas, m_axis.ScaleStart, area.top, "[" + m_axis.Umis2 + "]", kAlignLeft);
    }
    useFont(m_axis.FontUmis);
    textAt(m_canvas, m_axis.ScaleEnd, area.bottom - m_umisHeight, m_axis.Caption, kAlignRight);

    // The rect spans the scale's length and the Area's full height.
    const DotRect rect{m_axis.ScaleStart, area.top, m_axis.ScaleEnd, area.bottom};
    const std::int32_t step = spacing();
    const std::int32_t halfTick = m_axis.TickLength / 2;
    axisPen();
    if (!m_axis.DoubleAxe) {
        // A single scale draws its line along the rect's top, with ticks, labels and sub-ticks
        // hanging below.
        line(rect.left, rect.top, rect.right, rect.top);
        drawTicks(rect.left, rect.top, step, m_axis.Minimum, m_axis.Increment, TickSide::Below, rect);
        if (m_axis.Sottotacche > 0)
            drawSubTicks(false, 0, halfTick, rect.top);
        return;
    }
    // A double scale draws its line across the middle: the first scale below it, the converted one
    // above, and sub-ticks crossing the line.
    const std::int32_t centre = rect.top + (rect.bottom - rect.top) / 2;
    line(rect.left, centre, rect.right, centre);
    // Here the independent case returns before any tick is drawn, even for the first scale. The
    // vertical double scale still draws its first scale.
    if (m_axis.Scala2Indipendente)
        return;
    drawTicks(rect.left, centre, step, m_axis.Minimum, m_axis.Increment, TickSide::Below,
              {rect.left, centre, rect.right, rect.bottom});
    drawTicks(rect.left, centre, step, converted(m_axis.Minimum), converted(m_axis.Increment), TickSide::Above,
              {rect.left, rect.top, rect.right, centre});
    if (m_axis.Sottotacche > 0)
        drawSubTicks(false, -halfTick, halfTick, centre);
}

void AxisPainter::drawLineSample() {
    const auto& area = m_axis.Area;
    // The sample sits in a 50-dot strip at the outer edge of Area, and r = 10. Three lines one dot
    // apart make a stroke 180 dots tall rising from ScaleEnd.
    const std::int32_t width = 50;
    const std::int32_t boxLeft = m_axis.LeftSide ? area.left : area.right - width;
    const std::int32_t bottom = m_axis.ScaleEnd;
    const std::int32_t centre = boxLeft + width / 2;
    const std::int32_t r = width / 5;
    // The 1-dot pen keeps the axis pen's style, so a dashed style shows in the sample. The markers
    // are drawn solid.
    m_canvas.pen = pageframework::CanvasPenOf(m_axis.pen(), 1);
    for (std::int32_t dx = -1; dx <= 1; ++dx)
        line(centre + dx, bottom, centre + dx, bottom - 18 * r);
    if (m_axis.Line.drawMarkers) {
        m_canvas.pen.style = pageframework::PenStyle::Solid;
        for (int i = 0; i < 3; ++i)
            DrawMarker(m_canvas, centre, bottom - 2 * r - 6 * r * i, m_axis.Line.markerKind, r);
    }
}

} // namespace

void TAsse::Draw(Canvas& canvas, testdata::TDatabuffer* formulaData) {
    // Channels read from a stored block are pulled into range before the labels and vectors use
    // them.
    if (NeedsChannelCheck)
        CheckChannels();
    AxisPainter(*this, canvas, formulaData).draw();
}

void TAsse::DrawSelectionFrame(Canvas& canvas) const {
    if (!Selected)
        return;
    // The frame is 10/360 inch wide, black and solid, whatever the axis pen is.
    canvas.pen = {pageframework::kBlack, printerDotsOn(canvas, 10, 360), pageframework::PenStyle::Solid};
    canvas.brush.style = pageframework::BrushStyle::Clear;
    canvas.rectangle({Area.left + 5, Area.top + 5, Area.right - 5, Area.bottom - 5});
}

void TAsse::LayoutScale(Canvas& canvas) {
    pageframework::SetCanvasFont(canvas, FontGrand);
    const std::int32_t grandHeight = canvas.textHeight("X");
    pageframework::SetCanvasFont(canvas, FontValues);
    const std::int32_t h = canvas.textHeight("X");
    const std::int32_t half = h / 2;
    const std::int64_t n = IntervalCount();
    // Each interval holds its sub-ticks plus one, so the scale length is rounded to a multiple of
    // this unit count. Sottotacche is unsigned, so the count is positive whenever n is.
    const std::int64_t units = n * (static_cast<std::int64_t>(Sottotacche) + 1);

    if (!Vertical) {
        const std::int64_t width = static_cast<std::int64_t>(Area.right) - Area.left;
        // For example, width 1000, n 5 and Sottotacche 1 give 10 units. Then 980 is already a
        // multiple of 10, so the length is 980, the margin is 10, and the scale runs from left +
        // 10 to right - 10.
        const std::int64_t length = n <= 0 ? 0 : ((width - 20) / units) * units;
        const std::int64_t margin = (width - length) / 2;
        ScaleEnd = clampToDots(Area.right - margin);
        ScaleStart = clampToDots(ScaleEnd - length);
        ScaleLength = ScaleEnd - ScaleStart;
        return;
    }
    // The room is the Area's height less two title lines, one label height and 10 dots.
    const std::int64_t available =
        static_cast<std::int64_t>(Area.bottom) - Area.top - 2 * static_cast<std::int64_t>(grandHeight) - h - 10;
    if (GlobalGrid) {
        const std::int64_t step =
            GlobalTicks > 0 ? (static_cast<std::int64_t>(PlotRect.bottom) - PlotRect.top) / GlobalTicks : 0;
        // Without a usable grid step, Increment becomes the whole range, which makes a single
        // interval. ScaleStart, ScaleEnd and ScaleLength keep their previous values.
        if (step <= 0) {
            Increment = Maximum - Minimum;
            return;
        }
        // All vertical axes share tick rows: multiples of step from the graph's top.
        const std::int64_t from = Area.bottom - available;
        // The start is the first multiple of step at or below from on the page, that is, not above
        // it. For example, from 130 with step 50 gives 150. With bottom 900, k is 750 / 50 = 15.
        const std::int64_t start = -floorDiv(-from, step) * step;
        const std::int64_t k = floorDiv(Area.bottom - start, step);
        // With no whole row left, the scale is zero-length at half a label above the bottom.
        // drawVertical then draws nothing.
        if (k <= 0) {
            ScaleStart = ScaleEnd = Area.bottom - half;
            ScaleLength = 0;
            return;
        }
        ScaleStart = clampToDots(start);
        ScaleLength = clampToDots(k * step);
        ScaleEnd = ScaleStart + ScaleLength;
        // Each grid row becomes one interval, so IntervalCount returns k.
        Increment = (Maximum - Minimum) / static_cast<double>(k);
        return;
    }
    const std::int64_t length = n <= 0 ? 0 : (available / units) * units;
    // The scale ends half a label height above the Area's bottom, and its length is the room
    // rounded down to a multiple of the unit count.
    ScaleEnd = Area.bottom - half;
    ScaleStart = clampToDots(ScaleEnd - length);
    ScaleLength = ScaleEnd - ScaleStart;
}

std::int32_t TAsse::IntervalCount() const {
    double q = 0;
    // On a logarithmic axis, the limits are decade exponents, so the count is the number of
    // decades. Minimum -1 and Maximum 3 give 4.
    if (Logarithmic)
        q = Maximum - Minimum;
    else if (Increment == 0)
        return 0;
    else
        q = (Maximum - Minimum) / Increment;
    q = std::nearbyint(q);
    if (!std::isfinite(q) || q > std::numeric_limits<std::int32_t>::max() ||
        q < std::numeric_limits<std::int32_t>::min())
        return 0;
    return static_cast<std::int32_t>(q);
}

std::int32_t TAsse::ValueToPos(double value) const {
    // The range and the ratio are taken in float precision.
    const float range = static_cast<float>(Maximum - Minimum);
    if (range == 0 || !std::isfinite(range))
        return 0;
    float f = 0;
    if (Logarithmic) {
        // The negated test also rejects NaN.
        if (!(value > 0))
            return 0;
        f = static_cast<float>((std::log10(value) - Minimum) / range);
    } else {
        f = static_cast<float>((value - Minimum) / range);
    }
    // On a vertical axis the ratio is flipped, so Minimum lands at ScaleEnd. For example, 0..100
    // with ScaleStart 100 and ScaleLength 800: the value 25 gives 0.25, flipped to 0.75, so the
    // position is 700.
    if (Vertical)
        f = 1 - f;
    if (!std::isfinite(f))
        return 0;
    const double offset = static_cast<double>(ScaleLength) * f;
    // An offset that cannot be held below 1e9 gives 0, as other unusable inputs do.
    if (!(std::fabs(offset) < 1e9))
        return 0;
    return clampToDots(ScaleStart + static_cast<std::int64_t>(std::nearbyint(offset)));
}

double TAsse::PosToValue(std::int32_t position) const {
    if (ScaleLength == 0)
        return 0;
    // This is the inverse of ValueToPos, with nothing clamped. Position 700 in the example gives
    // back 25, and positions beyond the scale give values beyond the limits.
    double f = static_cast<double>(position - ScaleStart) / ScaleLength;
    if (Vertical)
        f = 1 - f;
    const double range = Maximum - Minimum;
    if (!Logarithmic)
        return Minimum + range * f;
    const double value = std::pow(10.0, Minimum + range * f);
    return std::isfinite(value) ? value : 0;
}

double TAsse::LowerLimitValue() const {
    return Logarithmic ? std::pow(10.0, Minimum) : Minimum;
}

double TAsse::UpperLimitValue() const {
    return Logarithmic ? std::pow(10.0, Maximum) : Maximum;
}

void TAsse::SetAutoLimits(double min, double max) {
    std::int32_t n = IntervalCount();
    // The current interval count sets the method's target, with 5 used when there is none.
    if (n == 0)
        n = 5;
    if (Logarithmic) {
        LogLimits(min, max);
        Minimum = min;
        Maximum = max;
        // On a logarithmic axis each interval is one decade.
        Increment = 1.0;
        return;
    }
    if (autoLimitsMethod() == 1)
        n = NiceLimits(min, max, Zeroinclude);
    else
        n = TraditionalLimits(min, max, n < 0 ? 1 : (n > 1000 ? 1001 : n + 1));
    Minimum = min;
    Maximum = max;
    // A count of 0 or less keeps the previous Increment.
    if (n > 0)
        Increment = (Maximum - Minimum) / n;
}

const testdata::Tdatavector* TAsse::ChannelVector(int test, int k) const {
    if (!Data || test < 0 || test >= Data->TestCount() || k < 0 || k >= static_cast<int>(Channels.size()))
        return nullptr;
    const testdata::TdataProva& prova = Data->Test(test);
    const int channel = Channels[static_cast<std::size_t>(k)];
    if (channel < 0 || channel >= prova.VectorCount())
        return nullptr;
    return &prova.Channel(channel);
}

namespace {

// The channel's name and unit in the first loaded test; false when there is none.
bool nameAndUnit(const testdata::TDatabuffer* data, int channel, std::string& name, std::string& unit) {
    if (!data || data->TestCount() == 0 || channel < 0)
        return false;
    const testdata::TdataProva& first = data->Test(0);
    const auto c = static_cast<std::size_t>(channel);
    // Both the names list and the units list must reach the channel.
    if (c >= first.ChannelNames.size() || c >= first.ChannelUnits.size())
        return false;
    name = first.ChannelNames[c];
    unit = first.ChannelUnits[c];
    return true;
}

// The label list entry of the channel split at the section sign; false when there is none.
bool labelEntry(const testdata::TDatabuffer* data, int channel, std::string& quantity, std::string& unit) {
    if (!data || channel < 0 || static_cast<std::size_t>(channel) >= data->ChannelLabels.size())
        return false;
    const std::string& entry = data->ChannelLabels[static_cast<std::size_t>(channel)];
    // The entry is cut at the first separator byte. An entry without one becomes the whole
    // quantity with an empty unit.
    const std::size_t at = entry.find('\xA7');
    quantity = entry.substr(0, at);
    unit = at == std::string::npos ? std::string() : entry.substr(at + 1);
    return true;
}

std::string shortString(std::string text) {
    // Labels are truncated to 255 bytes, the short-string limit of the stored strings.
    if (text.size() > 255)
        text.resize(255);
    return text;
}

} // namespace

std::string TAsse::FullLabel(int channel) const {
    std::string name, unit;
    // With tipoetichette 1, the axis's own quantity and unit fields are used for every channel,
    // with no space before the bracket.
    if (tipoetichette == 1)
        return shortString(Grandezza + "[" + Umisura + "]");
    if (tipoetichette == 2) {
        std::string quantity, labelUnit;
        if (labelEntry(Data, channel, quantity, labelUnit))
            return shortString(quantity + "[" + labelUnit + "]");
    }
    // Without a first test, or without the channel's entries, the axis's Grandezza stands in.
    // Other tipoetichette values show only the channel name.
    if (!nameAndUnit(Data, channel, name, unit))
        return Grandezza;
    if (tipoetichette == 0 || tipoetichette == 2)
        return shortString(name + " [" + unit + "]");
    return shortString(name);
}

std::string TAsse::QuantityLabel(int channel) const {
    std::string name, unit;
    // The same tipoetichette order as FullLabel applies, with Grandezza as the fallback.
    if (tipoetichette == 1)
        return Grandezza;
    if (tipoetichette == 2) {
        std::string quantity, labelUnit;
        if (labelEntry(Data, channel, quantity, labelUnit))
            return shortString(quantity);
    }
    if (!nameAndUnit(Data, channel, name, unit))
        return Grandezza;
    return shortString(name);
}

std::string TAsse::UnitLabel(int channel) const {
    std::string name, unit;
    // The same order again, with Umisura as the fallback.
    if (tipoetichette == 1)
        return Umisura;
    if (tipoetichette == 2) {
        std::string quantity, labelUnit;
        if (labelEntry(Data, channel, quantity, labelUnit))
            return shortString(labelUnit);
    }
    if (!nameAndUnit(Data, channel, name, unit))
        return Umisura;
    return shortString(unit);
}

void TAsse::CheckChannels() {
    // The flag is cleared even when there is no data, so the check runs once per stored block.
    NeedsChannelCheck = false;
    if (!Data)
        return;
    // Each test lowers indices above its own channel count, so every index ends within the
    // smallest count. For example, counts 10 and then 6 take channel 8 to 5. A test with no
    // channels empties the list and ends the check. Negative indices are left as they are.
    for (int t = 0; t < Data->TestCount(); ++t) {
        const int count = Data->Test(t).ChannelCount();
        if (count <= 0) {
            Channels.clear();
            return;
        }
        for (std::int32_t& channel : Channels)
            if (channel >= count)
                channel = count - 1;
    }
}

} // namespace kvx::graphs
