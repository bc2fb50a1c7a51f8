// The graph's layout, automatic limits and recording, in the graph's
// printer dots (origin at its top left corner).
#include "graphs/TWPGraph.h"

#include "graphs/DrawingSupport.h"

#include "pageframework/AdjustFontToPrinter.h"
#include "pageframework/BmpPicture.h"
#include "testdata/TDatabuffer.h"

#include "base/NumberText.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace kvx::graphs {

using pageframework::Canvas;
using pageframework::DotRect;
using pageframework::EdgeRect;

namespace {

// A whole picture of tiles is cut into at most this many copies; more make
// one picture of the tiles first.
constexpr std::int64_t kMaxTileCopies = 64;
// This caps the pixel count of the composed tile picture at 16×1024×1024; a tiled watermark larger
// than that is not drawn.
constexpr std::int64_t kMaxComposedPixels = 16LL * 1024 * 1024;

// Multiply then divide, rounded to nearest (halves away from zero).
std::int32_t mulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
    // A zero divisor gives -1; every shown call divides by 1000 or 100.
    if (c == 0)
        return -1;
    // The product is formed in double, so a*b cannot overflow the integers. For example,
    // mulDiv(1960, 950, 1000) gives 1862, and mulDiv(3, 1, 2) gives 1.5, which rounds to 2.
    const double q = static_cast<double>(a) * static_cast<double>(b) / static_cast<double>(c);
    return roundToDots(std::round(q));
}

// The smallest range holding every range added to it.
struct RangeUnion {
    // found tells an empty union apart from a real range of 0 to 0.
    bool found = false;
    double min = 0;
    double max = 0;

    // The first range is taken as it is; later ranges only widen it. For example, adding 2..5 and
    // then 1..3 gives 1..5.
    void add(double low, double high) {
        min = found ? std::min(min, low) : low;
        max = found ? std::max(max, high) : high;
        found = true;
    }
};

// One axis's channels over the rows its own filter keeps (ChannelRange of
// the test set); false when no channel gave a range.
bool filteredRange(testdata::TDatabuffer& data, const std::vector<std::int32_t>& channels, const TAsse& filterAxis,
                   double& min, double& max) {
    RangeUnion range;
    for (const std::int32_t channel : channels) {
        // Both ends start as NaN, so a channel that still has a NaN end afterwards adds nothing.
        double low = std::numeric_limits<double>::quiet_NaN();
        double high = low;
        // A non-zero filtrotipo makes the filter compare as text.
        const bool text = filterAxis.filtrotipo != 0;
        try {
            data.ChannelRange(channel, filterAxis.filtro, text, filterAxis.filtrovalore, filterAxis.filtrotolleranza,
                              low, high);
        } catch (const std::invalid_argument&) {
            // A filter value or tolerance that is not a number compares as text.
            data.ChannelRange(channel, filterAxis.filtro, true, filterAxis.filtrovalore,
                              filterAxis.filtrotolleranza, low, high);
        }
        if (std::isnan(low) || std::isnan(high))
            continue;
        range.add(low, high);
    }
    // When no channel gave a range, min and max are left untouched, so callers keep their own
    // defaults.
    if (range.found) {
        min = range.min;
        max = range.max;
    }
    return range.found;
}

} // namespace

std::int32_t TWPGraph::ZonePos(int kind) const {
    // Width and height are taken in 64 bits before any multiplication.
    const std::int64_t w = static_cast<std::int64_t>(PageRect.right) - PageRect.left;
    const std::int64_t h = static_cast<std::int64_t>(PageRect.bottom) - PageRect.top;
    // For example, a height of 2000 with ZoneassiT 10 and ZoneassiB 990 gives an axes top of 20
    // and an axes bottom of 1980.
    const std::int32_t axesTop = mulDiv(h, ZoneassiT, 1000);
    const std::int32_t axesBottom = mulDiv(h, ZoneassiB, 1000);
    switch (kind) {
    case kZoneAxesTop: return axesTop;
    case kZoneAxesBottom: return axesBottom;
    case kZonePlotLeft: return mulDiv(w, ZonegraphL, 1000);
    case kZonePlotRight: return mulDiv(w, ZonegraphR, 1000);
    // ZonegraphB and ZonegraphT are per mille of the axes band, not of the page. Continuing the
    // example: 20 + 1960×950/1000 gives 1882 for the bottom, and 20 + 98 gives 118 for the top.
    case kZonePlotBottom:
        return roundToDots(static_cast<double>(axesTop) +
                           mulDiv(static_cast<std::int64_t>(axesBottom) - axesTop, ZonegraphB, 1000));
    case kZonePlotTop:
        return roundToDots(static_cast<double>(axesTop) +
                           mulDiv(static_cast<std::int64_t>(axesBottom) - axesTop, ZonegraphT, 1000));
    default: return 0;
    }
}

// Sections are stacked downward from top. Each section's height is its Size percent of the span
// from top to the plot bottom, and its axes split width left to right.
void TWPGraph::layoutSide(TWPSide& side, std::int32_t top, std::int32_t left, std::int32_t width) {
    const std::int32_t plotBottom = ZonePos(kZonePlotBottom);
    std::int64_t y = top;
    for (int s = 0; s < side.SectionCount(); ++s) {
        TWPSection& section = side.Section(s);
        // With Size 100, top 118 and a plot bottom of 1882, the section is 1764 dots high.
        const std::int64_t height = mulDiv(section.Size, static_cast<std::int64_t>(plotBottom) - top, 100);
        const int units = section.WidthUnits();
        // A section without axes has no columns to share out.
        const std::int64_t unit = units > 0 ? width / units : 0;
        std::int64_t x = left;
        for (int a = 0; a < section.AxisCount(); ++a) {
            TAsse& axis = section.Axis(a);
            // A DoubleAxe takes two units; any other axis takes one.
            const std::int64_t axisWidth = axis.DoubleAxe ? 2 * unit : unit;
            axis.Area = {roundToDots(static_cast<double>(x)), roundToDots(static_cast<double>(y)),
                         roundToDots(static_cast<double>(x + axisWidth)), roundToDots(static_cast<double>(y + height))};
            // The axis receives the graph's PlotRect, so Layout must set PlotRect before calling
            // this.
            axis.PlotRect = PlotRect;
            axis.GlobalGrid = Globalgrid;
            axis.GlobalTicks = Globtacvert;
            x += axisWidth;
        }
        y += height;
    }
}

// Every Area and PlotRect here is recomputed from PageRect and the zones, so Layout has to run
// before drawing or hit-testing uses them.
void TWPGraph::Layout() {
    const std::int32_t w = PageRect.right - PageRect.left;
    const std::int32_t axesTop = ZonePos(kZoneAxesTop);
    const std::int32_t axesBottom = ZonePos(kZoneAxesBottom);
    const std::int32_t plotLeft = ZonePos(kZonePlotLeft);
    const std::int32_t plotRight = ZonePos(kZonePlotRight);
    const std::int32_t plotTop = ZonePos(kZonePlotTop);
    const std::int32_t plotBottom = ZonePos(kZonePlotBottom);
    if (Legend.Visible)
        Legend.Area = {50, axesTop, w - 50, plotTop};
    XAxis.Area = {plotLeft, plotBottom, plotRight, axesBottom};
    // With a visible legend, the Y axes and the plot start below it at the plot top; otherwise
    // they start at the axes top.
    const std::int32_t top = Legend.Visible ? plotTop : axesTop;
    PlotRect = {plotLeft, top, plotRight, plotBottom};
    XAxis.PlotRect = PlotRect;
    // The left side spans from 0 up to one dot before the plot's left edge, and the right side
    // spans from the plot's right edge to the graph's width.
    layoutSide(LeftSide, top, 0, plotLeft - 1);
    layoutSide(RightSide, top, plotRight, w - plotRight);
}

std::pair<double, double> TWPGraph::DataRange(const TAsse& axis) const {
    // An axis without channels, or a graph without a test set, gets the range 0 to 100.
    if (axis.Channels.empty() || !Data)
        return {0.0, 100.0};
    double min = 0;
    double max = 100;
    // A Y axis takes its own channels, filtered by its own filter.
    if (&axis != &XAxis) {
        if (!filteredRange(*Data, axis.Channels, axis, min, max))
            return {0.0, 100.0};
        return {min, max};
    }
    // The X axis takes the union of its channels, filtered by each Y axis that has channels. For
    // example, ranges of 0..10 and 5..20 give 0..20.
    RangeUnion range;
    for (const TAsse* yAxis : YAxes()) {
        if (yAxis->Channels.empty())
            continue;
        double low = 0;
        double high = 0;
        if (filteredRange(*Data, axis.Channels, *yAxis, low, high))
            range.add(low, high);
    }
    if (range.found)
        return {range.min, range.max};
    // Without a Y axis that has channels: the X channels over every row.
    if (!filteredRange(*Data, axis.Channels, axis, min, max))
        return {0.0, 100.0};
    return {min, max};
}

void TWPGraph::ComputeAutoLimits() {
    // The Y axes are done before the X axis, left side before right side.
    for (TAsse* axis : YAxes()) {
        if (!axis->limitiautomatici)
            continue;
        const auto [min, max] = DataRange(*axis);
        axis->SetAutoLimits(min, max);
    }
    if (XAxis.limitiautomatici) {
        auto [min, max] = DataRange(XAxis);
        // A logarithmic scale takes the range of its own channels, its own filter applied.
        if (XAxis.Logarithmic && Data && !XAxis.Channels.empty())
            filteredRange(*Data, XAxis.Channels, XAxis, min, max);
        XAxis.SetAutoLimits(min, max);
    }
}

void TWPGraph::drawWatermark(Canvas& canvas) {
    // The bitmap is decoded again on every draw; a watermark that cannot be decoded is skipped.
    const std::optional<pageframework::BmpPicture> picture = pageframework::DecodeBmp(Filigrana.bmpFile());
    if (!picture)
        return;
    const DotRect target{ZonePos(kZonePlotLeft), ZonePos(kZonePlotTop), ZonePos(kZonePlotRight),
                         ZonePos(kZonePlotBottom)};
    // An empty plot area draws nothing.
    if (target.width() <= 0 || target.height() <= 0)
        return;
    const pageframework::Bitmap& bitmap = picture->bitmap;
    // The natural size converts the bitmap's pixels from the picture's dpi to the canvas's dpi, at
    // least 1 dot. For example, 300 pixels at 96 dpi on a 600 dpi canvas gives 1875 dots.
    const std::int32_t naturalWidth = std::max(1, roundToDots(std::round(bitmap.width * canvas.dpiX() / picture->dpiX)));
    const std::int32_t naturalHeight =
        std::max(1, roundToDots(std::round(bitmap.height * canvas.dpiY() / picture->dpiY)));
    switch (Filigrana_Status) {
    case kWatermarkTiled: {
        // Only whole tiles are drawn. If not even one tile fits in either direction, nothing is
        // drawn.
        const std::int64_t columns = target.width() / naturalWidth;
        const std::int64_t rows = target.height() / naturalHeight;
        if (columns <= 0 || rows <= 0)
            return;
        // Up to 64 copies are drawn one at a time.
        if (columns * rows <= kMaxTileCopies) {
            for (std::int64_t r = 0; r < rows; ++r)
                for (std::int64_t c = 0; c < columns; ++c) {
                    const auto x = static_cast<std::int32_t>(target.left + c * naturalWidth);
                    const auto y = static_cast<std::int32_t>(target.top + r * naturalHeight);
                    canvas.stretchDraw({x, y, x + naturalWidth, y + naturalHeight}, bitmap);
                }
            return;
        }
        // Many small tiles: one picture of all of them, drawn over the same dots.
        if (columns * bitmap.width * rows * bitmap.height > kMaxComposedPixels)
            return;
        pageframework::Bitmap tiles;
        tiles.width = static_cast<std::int32_t>(columns * bitmap.width);
        tiles.height = static_cast<std::int32_t>(rows * bitmap.height);
        tiles.pixels.resize(static_cast<std::size_t>(tiles.width) * static_cast<std::size_t>(tiles.height));
        // Each pixel repeats the source through the modulo of its row and column.
        for (std::int32_t y = 0; y < tiles.height; ++y)
            for (std::int32_t x = 0; x < tiles.width; ++x)
                tiles.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(tiles.width) +
                             static_cast<std::size_t>(x)] =
                    bitmap.pixels[static_cast<std::size_t>(y % bitmap.height) * static_cast<std::size_t>(bitmap.width) +
                                  static_cast<std::size_t>(x % bitmap.width)];
        // The composed picture covers exactly the dots the separate tiles would have covered.
        canvas.stretchDraw({target.left, target.top, static_cast<std::int32_t>(target.left + columns * naturalWidth),
                            static_cast<std::int32_t>(target.top + rows * naturalHeight)},
                           tiles);
        return;
    }
    case kWatermarkStretched:
        // The bitmap is stretched to the whole plot area, whatever its aspect ratio.
        canvas.stretchDraw(target, bitmap);
        return;
    // This branch handles centred placement and any unknown status. The natural size is clipped to
    // the target and centred; a larger bitmap is squeezed into the clipped rectangle, not cropped.
    // A natural width of 1875 in a 1000-dot target gives width 1000 at the target's left edge.
    default: {
        const std::int32_t width = std::min(naturalWidth, target.width());
        const std::int32_t height = std::min(naturalHeight, target.height());
        const std::int32_t x = target.left + (target.width() - width) / 2;
        const std::int32_t y = target.top + (target.height() - height) / 2;
        canvas.stretchDraw({x, y, x + width, y + height}, bitmap);
        return;
    }
    }
}

void TWPGraph::DrawContent(Canvas& canvas) {
    // The automatic limits are computed only once per ReadGraph or other setting of LimitsPending.
    if (LimitsPending) {
        ComputeAutoLimits();
        LimitsPending = false;
    }
    canvas.font = pageframework::Font{};
    canvas.font.family = "Arial";
    canvas.font.sizePoints = 30;
    pageframework::AdjustFontToPrinter(canvas);
    Layout();

    const std::int32_t w = PageRect.right - PageRect.left;
    const std::int32_t h = PageRect.bottom - PageRect.top;
    if (border.Visible) {
        canvas.pen = {border.Color, border.Width, pageframework::PenStyle::Solid};
        // The inset is half the pen width plus 1 (2 for width 3), which keeps the stroke inside
        // the graph's rectangle.
        const std::int32_t inset = border.Width / 2 + 1;
        const pageframework::DotPoint frame[] = {
            {inset, inset}, {inset, h - inset}, {w - inset, h - inset}, {w - inset, inset}, {inset, inset}};
        canvas.polyline(frame);
    }
    // This sorts the shared test set in place by the first X channel, and only when it is not
    // already sorted.
    if (XAxis.ValueSort && Data && !Data->Sorted && !XAxis.Channels.empty())
        Data->SortAll(XAxis.Channels.front());
    // The watermark is drawn before the axes and curves, which are then drawn over it.
    if (!Filigrana.empty())
        drawWatermark(canvas);

    // A clear brush keeps the axes from filling over the watermark.
    canvas.brush.style = pageframework::BrushStyle::Clear;
    XAxis.Draw(canvas, Data);
    for (TAsse* axis : YAxes())
        axis->Draw(canvas, Data);
    // One ChannelNumbers instance is shared by all series in order; series without a test set are
    // skipped.
    ChannelNumbers numbers;
    for (const auto& series : Series)
        if (series->Data)
            series->Draw(canvas, &numbers);
    Legend.Draw(canvas);
}

// The frames use the Areas from the last Layout, so they line up only with the last DrawContent.
void TWPGraph::DrawSelection(Canvas& canvas) const {
    // In the order the axes are drawn.
    XAxis.DrawSelectionFrame(canvas);
    for (const TAsse* axis : YAxes())
        axis->DrawSelectionFrame(canvas);
}

pageframework::DisplayList TWPGraph::RecordSelection(const pageframework::TextMetrics& metrics, std::int32_t dpiX,
                                                     std::int32_t dpiY) const {
    // The list has the graph's size, with its origin at the graph's top left corner.
    pageframework::DisplayList list(PageRect.right - PageRect.left, PageRect.bottom - PageRect.top, dpiX, dpiY);
    pageframework::RecordingCanvas canvas(list, metrics);
    DrawSelection(canvas);
    return list;
}

// This method is not const because DrawContent may compute limits, sort the test set and rerun
// Layout.
pageframework::DisplayList TWPGraph::RecordContent(const pageframework::TextMetrics& metrics, std::int32_t dpiX,
                                                   std::int32_t dpiY) {
    pageframework::DisplayList list(PageRect.right - PageRect.left, PageRect.bottom - PageRect.top, dpiX, dpiY);
    pageframework::RecordingCanvas canvas(list, metrics);
    DrawContent(canvas);
    return list;
}

} // namespace kvx::graphs
