// The curves of one Y axis: row filter, polylines, fitted polynomials,
// splines, markers with value labels and the grid, in the graph's printer dots.
#include "graphs/TSerie.h"

#include "graphs/CurvePath.h"
#include "graphs/DrawMarker.h"
#include "graphs/DrawingSupport.h"
#include "graphs/TAsse.h"
#include "graphs/TypingTable.h"

#include "pageframework/AdjustFontToPrinter.h"
#include "testdata/PolynomialFit.h"
#include "testdata/Spline.h"
#include "testdata/TDatabuffer.h"

#include "base/AxisValueFormat.h"
#include "base/NumberText.h"
#include "base/Separators.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kvx::graphs {

using pageframework::Canvas;
using pageframework::DotPoint;
using pageframework::PenStyle;

namespace {

// Grid lines per direction at most; a plot is a few thousand dots wide.
constexpr std::int64_t kMaxGridLines = 100000;
// Evaluated points of one spline or polynomial at most.
constexpr std::int64_t kMaxCurvePoints = 4000000;

// Marker radii in millimetres, indexed by the axis's marker size after it is clamped to 0..2.
constexpr double kMarkerRadiusMm[] = {0.4, 0.8, 1.2};

// Parallel point lists: drawPolyline walks x and indexes y at the same position, so y must be at
// least as long as x.
struct Curve {
    std::vector<double> x;
    std::vector<double> y;
};

// The dots where a curve's markers are already drawn: open addressing over
// a table at least twice the number of points, so that a marker costs a
// probe or two and no allocation.
class DrawnDots {
public:
    // The table size is the smallest power of two that is at least 16 and at least twice the point
    // count. For example, 100 points give 256 slots. At most half the slots are ever filled, so
    // every probe finds a free slot.
    explicit DrawnDots(std::size_t points) {
        std::size_t size = 16;
        while (size < 2 * points)
            size *= 2;
        m_slots.assign(size, kEmpty);
    }
    // Whether the dot was new.
    bool insert(std::int32_t x, std::int32_t y) {
        // Packs x into the high 32 bits and y into the low 32 bits, so each dot maps to its own
        // key.
        const std::uint64_t key =
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 | static_cast<std::uint32_t>(y);
        // Dot (-1, -1) packs to the all-ones value that marks a free slot, so it is tracked by a
        // flag and never stored in the table.
        if (key == kEmpty) {
            const bool fresh = !m_emptyKeySeen;
            m_emptyKeySeen = true;
            return fresh;
        }
        const std::size_t mask = m_slots.size() - 1;
        // Multiplies the key by a fixed odd constant, shifts the result and masks it to the table
        // size, which is a power of two. Collisions then step linearly to the next slot, wrapping
        // at the end.
        for (std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;; i = (i + 1) & mask) {
            if (m_slots[i] == key)
                return false;
            if (m_slots[i] == kEmpty) {
                m_slots[i] = key;
                return true;
            }
        }
    }

private:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
    std::vector<std::uint64_t> m_slots;
    bool m_emptyKeySeen = false;
};

class SeriesPainter {
public:
    // Dereferences both axes, so TSerie::Draw checks them before building a painter. The typing
    // table is held by value for the painter's lifetime.
    SeriesPainter(TSerie& series, Canvas& canvas, ChannelNumbers& numbers)
        : m_series(series), m_canvas(canvas), m_x(*series.XAxis), m_y(*series.YAxis),
          m_typing(CurrentTypingTable()), m_numbers(numbers) {}

    void draw();

private:
    void drawGrid();
    void gridLines(const TAsse& axis, bool vertical, std::int32_t from, std::int32_t to);
    void prepareRows();
    // The points of test t and Y channel k over the rows that pass the filter.
    std::optional<Curve> curve(int test, int k);
    // The pen of test t's curves: the axis's own, or its typing entry's.
    pageframework::Pen curvePen(int test) const;
    void drawPolyline(const Curve& curve, const pageframework::Pen& pen);
    void drawPolylines();
    void drawPolynomials();
    void drawSplines();
    void drawMarkers();
    void drawValueLabel(std::int32_t px, std::int32_t py, double x, double y);
    std::int64_t evaluationPoints() const;

    // m_limits and m_axisPen are set in draw() before any curve is drawn. m_tests and m_rows are
    // set only once data is present.
    TSerie& m_series;
    Canvas& m_canvas;
    const TAsse& m_x;
    const TAsse& m_y;
    TypingTable m_typing;
    ChannelNumbers& m_numbers;
    pageframework::Pen m_axisPen;
    DataLimits m_limits;
    int m_tests = 0;
    // Per test: the rows whose points are drawn (all rows without a filter).
    std::vector<std::vector<int>> m_rows;
};

// Draw order matters: the grid goes first so the curves lie over it, and prepareRows must run
// before any curve() call because curve indexes m_rows by test.
void SeriesPainter::draw() {
    // The pen and brush are reset even when nothing is drawn, so the canvas is left with a 1-dot
    // pen and a clear brush.
    m_canvas.pen.widthDots = 1;
    m_canvas.brush.style = pageframework::BrushStyle::Clear;
    if (m_x.Channels.empty() || m_y.Channels.empty())
        return;
    // Area is set only when both axes have channels. It spans the two axes' scale ends in the
    // graph's printer dots.
    m_series.Area = {m_x.ScaleStart, m_y.ScaleStart, m_x.ScaleEnd, m_y.ScaleEnd};
    m_limits = {m_x.LowerLimitValue(), m_x.UpperLimitValue(), m_y.LowerLimitValue(), m_y.UpperLimitValue()};
    if (m_y.Grid.enabled)
        drawGrid();
    m_axisPen = pageframework::CanvasPenOf(m_y.pen(), printerDotsOn(m_canvas, m_y.pen().width(), 360));
    m_canvas.pen = m_axisPen;
    // Without loaded tests, only the grid and its frame are drawn.
    if (!m_series.Data)
        return;
    m_tests = m_series.Data->TestCount();
    prepareRows();
    if (m_y.See_line)
        drawPolylines();
    if (m_y.See_funzionale)
        drawPolynomials();
    if (m_y.Curve.spline)
        drawSplines();
    if (m_y.Line.drawMarkers)
        drawMarkers();
}

// Builds, for each test, the rows that pass the Y axis's value filter. A negative filtro means no
// filter, and every row is kept.
void SeriesPainter::prepareRows() {
    const testdata::TDatabuffer& data = *m_series.Data;
    m_rows.assign(static_cast<std::size_t>(m_tests), {});
    const bool filtered = m_y.filtro >= 0;
    bool numeric = false;
    double key = 0;
    double tolerance = 0;
    // The filter compares numerically only for filtrotipo 0, and only when three values all parse
    // as numbers: the first value of the test-0 channel, the filter value and the tolerance.
    // Otherwise each row's text must equal filtrovalore exactly.
    if (filtered && m_y.filtrotipo == 0) {
        const testdata::Tdatavector* first = m_y.ChannelVector(0, 0);
        // The first value is read as the channel reads it (either separator).
        double probe = 0;
        // The other separator is tried only for the probe value. The filter value and the
        // tolerance must use the system separator.
        const char other = base::systemDecimalSeparator() == ',' ? '.' : ',';
        numeric = first && first->Count() > 0 &&
                  (first->TryNumber(0, probe) || base::parseNumber(first->ValueTextView(0), other, probe)) &&
                  base::parseNumber(m_y.filtrovalore, base::systemDecimalSeparator(), key) &&
                  base::parseNumber(m_y.filtrotolleranza, base::systemDecimalSeparator(), tolerance);
    }
    for (int t = 0; t < m_tests; ++t) {
        const testdata::Tdatavector* xVector = m_x.ChannelVector(t, 0);
        // A test without an X channel keeps an empty row list, so curve() yields no points for it.
        if (!xVector)
            continue;
        std::vector<int>& rows = m_rows[static_cast<std::size_t>(t)];
        const int count = xVector->Count();
        if (!filtered) {
            rows.resize(static_cast<std::size_t>(count));
            for (int r = 0; r < count; ++r)
                rows[static_cast<std::size_t>(r)] = r;
            continue;
        }
        const testdata::TdataProva& test = data.Test(t);
        // A test with no channel at the filter index gets no rows at all, so nothing of that test
        // is drawn.
        if (m_y.filtro >= test.VectorCount())
            continue;
        const testdata::Tdatavector& filter = test.Channel(m_y.filtro);
        // Rows past the end of either the X channel or the filter channel are never checked, so
        // they never pass.
        const int checked = std::min(count, filter.Count());
        for (int r = 0; r < checked; ++r) {
            // With key 20 and tolerance 0.5, the values 20.4 and 19.5 pass but 20.6 does not.
            const bool passes = numeric ? std::fabs(filter.NumberOrZero(r) - key) <= tolerance
                                        : filter.ValueTextView(r) == m_y.filtrovalore;
            if (passes)
                rows.push_back(r);
        }
    }
}

std::optional<Curve> SeriesPainter::curve(int test, int k) {
    const testdata::Tdatavector* xVector = m_x.ChannelVector(test, 0);
    const testdata::Tdatavector* yVector = m_y.ChannelVector(test, k);
    if (!xVector || !yVector)
        return std::nullopt;
    Curve result;
    const std::vector<int>& rows = m_rows[static_cast<std::size_t>(test)];
    result.x.reserve(rows.size());
    result.y.reserve(rows.size());
    // Lines and markers take the same curve: each channel is read once.
    const std::vector<double>& xs = m_numbers.numbers(*xVector);
    const std::vector<double>& ys = m_numbers.numbers(*yVector);
    for (const int r : rows) {
        // Rows are ascending, so the first row beyond the Y channel's numbers ends the curve.
        if (static_cast<std::size_t>(r) >= ys.size())
            break;
        result.x.push_back(xs[static_cast<std::size_t>(r)]);
        result.y.push_back(ys[static_cast<std::size_t>(r)]);
    }
    return result;
}

pageframework::Pen SeriesPainter::curvePen(int test) const {
    pageframework::Pen pen = m_axisPen;
    if (m_y.usa_attributi_asse)
        return pen;
    // Tests past the typing table's entries keep the axis's own look.
    if (const TypingEntry* entry = m_typing.entryForTest(test)) {
        pen.colour = entry->color;
        // Styles 0 to 4 map straight onto PenStyle; higher values fall back to Solid. The width is
        // clamped to 0..1000 dots.
        pen.style = entry->lineStyle <= 4 ? static_cast<PenStyle>(entry->lineStyle) : PenStyle::Solid;
        pen.widthDots = std::clamp(entry->widthDots, 0, 1000);
    }
    return pen;
}

void SeriesPainter::drawPolyline(const Curve& curve, const pageframework::Pen& pen) {
    // Each curve restarts the dash walk at piece 1 with nothing drawn, so dash patterns never
    // carry over from the previous curve.
    m_series.DashPhase = 1;
    m_series.DashLength = 0;
    m_series.DashAdvance = false;
    CurvePath path(m_canvas, pen, {m_series.DashPhase, m_series.DashLength, m_series.DashAdvance});
    const auto position = [this](double x, double y) { return DotPoint{m_x.ValueToPos(x), m_y.ValueToPos(y)}; };
    const auto inside = [this](double x, double y) {
        // A point counts as inside only when both coordinates are finite and within the two axes'
        // limits.
        return std::isfinite(x) && std::isfinite(y) && m_limits.contains(x, y);
    };
    // A point inside the limits is placed once, whichever segments it ends;
    // only segments that leave the limits are clipped.
    DotPoint previous{};
    bool previousInside = false;
    for (std::size_t i = 1; i < curve.x.size(); ++i) {
        const bool endInside = inside(curve.x[i], curve.y[i]);
        // When both ends are inside, the end point's position is computed once and reused as the
        // start of the next segment.
        if (previousInside && endInside) {
            const DotPoint end = position(curve.x[i], curve.y[i]);
            path.moveTo(previous);
            path.lineTo(end);
            previous = end;
            continue;
        }
        double x1 = curve.x[i - 1];
        double y1 = curve.y[i - 1];
        double x2 = curve.x[i];
        double y2 = curve.y[i];
        // ClipSegment works on copies of the end points. It trims them to the limits, and a
        // segment it rejects is not drawn.
        if (ClipSegment(x1, y1, x2, y2, m_limits)) {
            path.moveTo(position(x1, y1));
            path.lineTo(position(x2, y2));
        }
        // previousInside changes only on this path, because the fast path above runs only when the
        // end is inside and so leaves it true.
        previousInside = endInside;
        if (endInside)
            previous = position(curve.x[i], curve.y[i]);
    }
    path.finish();
    m_canvas.pen = pen;
}

void SeriesPainter::drawPolylines() {
    // Channels are the outer loop here, so all tests' curves of one channel are drawn before the
    // next channel's.
    for (std::size_t k = 0; k < m_y.Channels.size(); ++k)
        for (int t = 0; t < m_tests; ++t)
            if (const std::optional<Curve> points = curve(t, static_cast<int>(k)))
                drawPolyline(*points, curvePen(t));
}

// The number of evaluation points is the larger of the plot width in dots and the longest X
// channel, clamped to 1..4,000,000. For example, an 1800-dot plot with a 500-row channel gives
// 1800.
std::int64_t SeriesPainter::evaluationPoints() const {
    std::int64_t n = m_series.AreaWidth();
    for (int t = 0; t < m_tests; ++t)
        if (const testdata::Tdatavector* x = m_x.ChannelVector(t, 0))
            n = std::max<std::int64_t>(n, x->Count());
    return std::clamp<std::int64_t>(n, 1, kMaxCurvePoints);
}

void SeriesPainter::drawPolynomials() {
    const std::int64_t n = evaluationPoints();
    for (int t = 0; t < m_tests; ++t) {
        for (std::size_t k = 0; k < m_y.Channels.size(); ++k) {
            std::optional<Curve> points = curve(t, static_cast<int>(k));
            if (!points || points->x.size() < 2)
                continue;
            double low = m_limits.xMin;
            double high = m_limits.xMax;
            // The fit spans the X axis's limits only when the axis uses LK_AXELimit. Otherwise it
            // spans the curve's own smallest and largest X.
            if (m_x.UseLimitkind != LimitKind::LK_AXELimit) {
                const auto [minIt, maxIt] = std::minmax_element(points->x.begin(), points->x.end());
                low = *minIt;
                high = *maxIt;
            }
            // The Y range is read before the X values are normalized.
            const auto [yMinIt, yMaxIt] = std::minmax_element(points->y.begin(), points->y.end());
            const int count = static_cast<int>(points->x.size());
            testdata::NormalizeRange(count, points->x, low, high);
            std::vector<double> grid(static_cast<std::size_t>(n));
            // The polynomial is evaluated at n grid points. DenormalizeRange then maps those
            // points back into [low, high] for drawing.
            testdata::FillUnitGrid(grid, static_cast<int>(n));
            std::vector<double> y = points->y;
            // y holds at least n entries when handed to the fit. It is cut back to the grid's
            // length afterwards, so the drawn curve's two vectors match.
            y.resize(std::max<std::size_t>(y.size(), grid.size()));
            testdata::FitPolynomial(static_cast<int>(n), m_y.Gradofunzionale, count, grid, y, points->x, *yMinIt,
                                    *yMaxIt);
            testdata::DenormalizeRange(static_cast<int>(n), grid, low, high);
            y.resize(grid.size());
            drawPolyline({std::move(grid), std::move(y)}, curvePen(t));
        }
    }
}

// Splines are always evaluated across the X axis's limits, whatever range the data covers.
void SeriesPainter::drawSplines() {
    const std::int64_t n = evaluationPoints();
    const double low = m_limits.xMin;
    const double high = m_limits.xMax;
    for (int t = 0; t < m_tests; ++t) {
        for (std::size_t k = 0; k < m_y.Channels.size(); ++k) {
            std::optional<Curve> points = curve(t, static_cast<int>(k));
            if (!points || points->x.size() < 2)
                continue;
            testdata::Tdatatype spline;
            spline.SetPoints(points->x, points->y);
            testdata::SortSplinePoints(spline);
            testdata::SmoothSplinePoints(spline, m_y.Curve.smoothnessPercent);
            testdata::ComputeSpline(spline, m_y.Curve.splineKind, false);
            // A failed fit leaves this curve out.
            if (spline.X.empty() || spline.X[0] < 0 || spline.PointCount() < 2)
                continue;
            Curve evaluated;
            evaluated.x.resize(static_cast<std::size_t>(n + 1));
            evaluated.y.resize(static_cast<std::size_t>(n + 1));
            for (std::int64_t g = 0; g <= n; ++g) {
                // n+1 evenly spaced samples include both limits. For example, limits 0..100 with n
                // = 4 give 0, 25, 50, 75 and 100.
                const double x = low + static_cast<double>(g) * (high - low) / static_cast<double>(n);
                evaluated.x[static_cast<std::size_t>(g)] = x;
                // EvaluateSpline is given only x, so it reads the spline computed just above. This
                // loop must stay after ComputeSpline and before the next curve's fit.
                evaluated.y[static_cast<std::size_t>(g)] = testdata::EvaluateSpline(x);
            }
            drawPolyline(evaluated, curvePen(t));
        }
    }
}

void SeriesPainter::drawMarkers() {
    const int sizeIndex = std::clamp(m_y.Line.markerSize, 0, 2);
    // For example, marker size 5 clamps to index 2, and 1.2 mm at 600 dpi is about 28 dots.
    const std::int32_t radius = millimetresToDotsAt(kMarkerRadiusMm[sizeIndex], m_canvas.dpiX());
    const bool labels = m_y.valori.X || m_y.valori.Y;
    for (std::size_t k = 0; k < m_y.Channels.size(); ++k) {
        for (int t = 0; t < m_tests; ++t) {
            const std::optional<Curve> points = curve(t, static_cast<int>(k));
            if (!points)
                continue;
            pageframework::Pen pen = m_axisPen;
            int kind = m_y.Line.markerKind;
            // Typing entries override the marker kind and colour only when the axis does not use
            // its own attributes.
            if (!m_y.usa_attributi_asse) {
                if (const TypingEntry* entry = m_typing.entryForTest(t)) {
                    kind = entry->markerKind;
                    pen.colour = entry->color;
                }
            }
            // Markers are always drawn with a solid 2-dot pen, whatever the curve's line style.
            pen.widthDots = 2;
            pen.style = PenStyle::Solid;
            pageframework::Brush brush{m_y.Line.fillColor, pageframework::BrushStyle::Clear};
            // Markers are filled only in the axis's own look. Typing-table looks always draw them
            // hollow.
            if (m_y.Line.fillMarkers && m_y.usa_attributi_asse)
                brush.style = pageframework::BrushStyle::Solid;
            // One look per curve: a marker drawn again at the same dot changes nothing.
            DrawnDots drawn(points->x.size());
            for (std::size_t i = 0; i < points->x.size(); ++i) {
                const double x = points->x[i];
                const double y = points->y[i];
                if (!m_limits.contains(x, y))
                    continue;
                const std::int32_t px = m_x.ValueToPos(x);
                const std::int32_t py = m_y.ValueToPos(y);
                // With value labels on, every marker is drawn and insert is skipped by the
                // short-circuit, because each label belongs to its own point.
                if (labels || drawn.insert(px, py)) {
                    m_canvas.pen = pen;
                    m_canvas.brush = brush;
                    DrawMarker(m_canvas, px, py, kind, radius);
                }
                if (labels)
                    drawValueLabel(px, py, x, y);
            }
        }
    }
    // Only the brush is cleared afterwards. The pen stays as the last marker's.
    m_canvas.brush.style = pageframework::BrushStyle::Clear;
}

void SeriesPainter::drawValueLabel(std::int32_t px, std::int32_t py, double x, double y) {
    const auto& values = m_y.valori;
    std::string text;
    // With both X and Y selected, the label reads as the X text, then " ; ", then the Y text. Each
    // value uses its own axis's format.
    if (values.X && values.Y)
        text = base::FormatAxisValue(m_x.Formato, x) + " ; " + base::FormatAxisValue(m_y.Formato, y);
    else if (values.X)
        text = base::FormatAxisValue(m_x.Formato, x);
    else
        text = base::FormatAxisValue(m_y.Formato, y);
    // The background and border change the pen and brush, so both are saved here and restored at
    // the end for the next marker. The label font is not restored.
    const pageframework::Pen markerPen = m_canvas.pen;
    const pageframework::Brush markerBrush = m_canvas.brush;
    pageframework::SetCanvasFont(m_canvas, values.font);
    const std::int32_t ax = px + millimetresToDotsAt(values.SX, m_canvas.dpiX());
    // The label is offset from the marker by the SX/SY millimetres and pushed down by one text
    // height of "X", so it sits below the marker.
    const std::int32_t ay = py + millimetresToDotsAt(values.SY, m_canvas.dpiY()) + m_canvas.textHeight("X");
    const std::int32_t width = m_canvas.textWidth(text);
    const std::int32_t height = m_canvas.textHeight(text);
    // The box is centred on the anchor horizontally and padded by 5 dots on every side.
    const pageframework::DotRect box{ax - width / 2 - 5, ay - 5, ax + width / 2 + 5, ay + height + 5};
    if (values.background) {
        m_canvas.brush = {values.backgroundcolor, pageframework::BrushStyle::Solid};
        m_canvas.fillRect(box);
    }
    if (values.border) {
        m_canvas.pen = {values.bordercolor, 2, PenStyle::Solid};
        m_canvas.brush.style = pageframework::BrushStyle::Clear;
        m_canvas.rectangle(box);
    }
    m_canvas.brush.style = pageframework::BrushStyle::Clear;
    textAt(m_canvas, ax, ay, text, pageframework::kAlignCenter);
    m_canvas.pen = markerPen;
    m_canvas.brush = markerBrush;
}

// Draws one axis's grid lines across the range from..to of the other axis. Sub-grid lines are
// added only when the Y axis's subGrid is set.
void SeriesPainter::gridLines(const TAsse& axis, bool vertical, std::int32_t from, std::int32_t to) {
    const bool sub = m_y.Grid.subGrid != 0;
    const std::int64_t s = sub ? axis.Sottotacche : 0;
    const std::int64_t intervals = axis.IntervalCount();
    if (intervals <= 0)
        return;
    // For example, 10 intervals with 4 sub-ticks give 51 lines, spaced at a fifth of the
    // increment. Grids above 100,000 lines are skipped entirely.
    const std::int64_t count = intervals * (s + 1) + 1;
    if (count > kMaxGridLines)
        return;
    const double step = axis.Increment / static_cast<double>(s + 1);
    const std::int32_t lowPos = axis.ValueToPos(axis.LowerLimitValue());
    const std::int32_t highPos = axis.ValueToPos(axis.UpperLimitValue());
    const std::int32_t spanLow = std::min(lowPos, highPos);
    const std::int32_t spanHigh = std::max(lowPos, highPos);
    // Styles 0 to 4 map straight onto PenStyle; higher values fall back to Solid.
    const PenStyle gridStyle = m_y.Grid.lineStyle <= 4 ? static_cast<PenStyle>(m_y.Grid.lineStyle) : PenStyle::Solid;
    for (std::int64_t k = 0; k < count; ++k) {
        double value = 0;
        if (axis.Logarithmic) {
            const double product = static_cast<double>(k) * step;
            double f = product - std::trunc(product);
            if (f == 0)
                f = 1;
            // The power rises by one every s+1 lines, and the fractional part of k*step scales it,
            // with a whole number counting as 1. For example, with step 1 and no sub-ticks, line k
            // sits at 10^(k + Minimum + 1).
            value = f * std::pow(10.0, static_cast<double>(k / (s + 1)) + axis.Minimum + 1);
        } else {
            value = axis.Minimum + static_cast<double>(k) * step;
        }
        const std::int32_t at = axis.ValueToPos(value);
        // Lines whose position falls outside the span between the axis's two limit positions are
        // skipped.
        if (at < spanLow || at > spanHigh)
            continue;
        // Sub-grid lines are always 1-dot dotted lines in the grid colour. Main lines use the
        // grid's own width and style.
        if (sub && k % (s + 1) != 0)
            m_canvas.pen = {m_y.Grid.color, 1, PenStyle::Dot};
        else
            m_canvas.pen = {m_y.Grid.color, m_y.Grid.widthDots, gridStyle};
        m_canvas.moveTo(vertical ? at : from, vertical ? from : at);
        m_canvas.lineTo(vertical ? at : to, vertical ? to : at);
    }
}

void SeriesPainter::drawGrid() {
    const std::int32_t left = m_x.ValueToPos(m_x.LowerLimitValue());
    const std::int32_t right = m_x.ValueToPos(m_x.UpperLimitValue());
    const std::int32_t bottom = m_y.ValueToPos(m_y.LowerLimitValue());
    const std::int32_t top = m_y.ValueToPos(m_y.UpperLimitValue());
    // linesDrawn 0 draws both directions, 1 only the X axis's vertical lines, and 2 only the Y
    // axis's horizontal lines. Any other value draws no lines, but the frame is still drawn.
    if (m_y.Grid.linesDrawn == 0 || m_y.Grid.linesDrawn == 1)
        gridLines(m_x, true, bottom, top);
    if (m_y.Grid.linesDrawn == 0 || m_y.Grid.linesDrawn == 2)
        gridLines(m_y, false, left, right);
    m_canvas.pen = {pageframework::kBlack, m_y.Grid.widthDots, PenStyle::Solid};
    // The five points close the frame back at the bottom-left corner.
    const DotPoint frame[] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}, {left, bottom}};
    m_canvas.polyline(frame);
}

} // namespace

void TSerie::Draw(Canvas& canvas, ChannelNumbers* numbers) {
    if (!XAxis || !YAxis)
        return;
    // Without a shared cache, a local one serves this call only, so each channel's numbers are
    // read once per Draw.
    ChannelNumbers own;
    SeriesPainter(*this, canvas, numbers ? *numbers : own).draw();
}

} // namespace kvx::graphs
