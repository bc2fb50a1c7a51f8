/*
 * Builds a two-line preview chart from test data and draws it on a canvas. MakePreviewChart takes
 * the measured points from two channels of the loaded test, sorted by X, and the fitted points
 * from preview vector 0 against vector k. It then runs extend over both lists to set shared
 * limits, widening any axis whose limits meet. DrawPreviewChart lays out a plot area with margins
 * for labels and draws the frame, limits, titles and legend. It maps each line through placed into
 * dot coordinates clipped to that area; the strictly increasing limits that MakePreviewChart
 * ensures keep the divisions in placed away from a zero span.
 */
#include "tools/PreviewChart.h"

#include "base/NumberText.h"

#include <algorithm>
#include <cmath>

namespace kvx::tools {

namespace {

// Grows the chart's limits to cover points. any is shared across the two calls, so the first point
// of whichever list is non-empty seeds all four limits in place of the struct's 0..1 defaults.
// Example: acquired empty and interpolated {(2,5),(4,3)} gives x 2..4 and y 3..5.
void extend(const std::vector<ChartPoint>& points, PreviewChart& chart, bool& any) {
    for (const ChartPoint& point : points) {
        if (!any) {
            chart.xMin = chart.xMax = point.x;
            chart.yMin = chart.yMax = point.y;
            any = true;
            continue;
        }
        chart.xMin = std::min(chart.xMin, point.x);
        chart.xMax = std::max(chart.xMax, point.x);
        chart.yMin = std::min(chart.yMin, point.y);
        chart.yMax = std::max(chart.yMax, point.y);
    }
}

// Maps points linearly into plot: x from the left edge, y from the bottom edge upward. Example:
// xMin 0, xMax 10, plot.left 100, width 200, point.x 5 gives 100 + 0.5 * 200 = 200. Points giving
// a non-finite dot are dropped, and the rest are clamped to ±1e6 before rounding so the int32 cast
// holds.
std::vector<pageframework::DotPoint> placed(const std::vector<ChartPoint>& points, const pageframework::DotRect& plot,
                                            const PreviewChart& chart) {
    std::vector<pageframework::DotPoint> dots;
    dots.reserve(points.size());
    const double width = plot.width();
    const double height = plot.height();
    for (const ChartPoint& point : points) {
        const double x = plot.left + (point.x - chart.xMin) / (chart.xMax - chart.xMin) * width;
        const double y = plot.bottom - (point.y - chart.yMin) / (chart.yMax - chart.yMin) * height;
        if (std::isfinite(x) && std::isfinite(y))
            dots.push_back({static_cast<std::int32_t>(std::lround(std::clamp(x, -1e6, 1e6))),
                            static_cast<std::int32_t>(std::lround(std::clamp(y, -1e6, 1e6)))});
    }
    return dots;
}

} // namespace

PreviewChart MakePreviewChart(const testdata::TdataProva& loaded, int xChannel, int yChannel,
                              const testdata::TdataProva& preview, int k) {
    PreviewChart chart;
    const testdata::Tdatavector& x = loaded.Channel(xChannel);
    const testdata::Tdatavector& y = loaded.Channel(yChannel);
    // Rows pair up only as far as the shorter of the two channels.
    for (int row = 0; row < x.Count() && row < y.Count(); ++row)
        chart.acquired.push_back({x.NumberOrZero(row), y.NumberOrZero(row)});
    // The measured line runs along X, as over a test sorted by the X channel.
    std::stable_sort(chart.acquired.begin(), chart.acquired.end(),
                     [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
    // Vector 0 is the X vector itself, so only k from 1 to VectorCount() - 1 yields a fitted line;
    // any other k leaves interpolated empty.
    if (k >= 1 && k < preview.VectorCount()) {
        const testdata::Tdatavector& px = preview.Channel(0);
        const testdata::Tdatavector& py = preview.Channel(k);
        for (int row = 0; row < px.Count() && row < py.Count(); ++row)
            chart.interpolated.push_back({px.NumberOrZero(row), py.NumberOrZero(row)});
    }
    // With no points in either list, any stays false and the limits keep their 0..1 defaults,
    // which already pass the checks below.
    bool any = false;
    extend(chart.acquired, chart, any);
    extend(chart.interpolated, chart, any);
    // The negated test also catches NaN limits. Example: every x equal to 3 gives the range 2..4.
    if (!(chart.xMax > chart.xMin)) {
        chart.xMin -= 1;
        chart.xMax += 1;
    }
    if (!(chart.yMax > chart.yMin)) {
        chart.yMin -= 1;
        chart.yMax += 1;
    }
    chart.xTitle = loaded.ChannelCaption(xChannel);
    chart.yTitle = loaded.ChannelCaption(yChannel);
    return chart;
}

void DrawPreviewChart(pageframework::Canvas& canvas, const pageframework::DotRect& rect, const PreviewChart& chart) {
    canvas.brush = {pageframework::kWhite, pageframework::BrushStyle::Solid};
    canvas.fillRect(rect);
    const std::int32_t text = canvas.textHeight("0");
    const std::int32_t labelWidth = canvas.textWidth("-0000000000");
    // Margins: left holds the widest expected y label plus two text heights, top holds two for the
    // legend, bottom holds three for the x limits and the x title.
    const pageframework::DotRect plot{rect.left + labelWidth + text * 2, rect.top + text * 2,
                                      rect.right - text * 2, rect.bottom - text * 3};
    // A rect too small for any plot gets only its white ground.
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    canvas.pen = {};
    canvas.brush.style = pageframework::BrushStyle::Clear;
    canvas.rectangle(plot);

    canvas.font.colour = pageframework::kBlack;
    canvas.textAlign = pageframework::kAlignRight | pageframework::kAlignTop;
    canvas.textOut(plot.left - text / 2, plot.top, base::formatGeneral(chart.yMax));
    // Drawn one text height above the bottom edge so that its top-aligned text ends at the frame's
    // bottom.
    canvas.textOut(plot.left - text / 2, plot.bottom - text, base::formatGeneral(chart.yMin));
    canvas.textAlign = pageframework::kAlignLeft | pageframework::kAlignTop;
    canvas.textOut(plot.left, plot.bottom + text / 4, base::formatGeneral(chart.xMin));
    canvas.textAlign = pageframework::kAlignRight | pageframework::kAlignTop;
    canvas.textOut(plot.right, plot.bottom + text / 4, base::formatGeneral(chart.xMax));
    canvas.textAlign = pageframework::kAlignCenter | pageframework::kAlignTop;
    // Sits below the x limit labels, one and a half text heights under the frame.
    canvas.textOut((plot.left + plot.right) / 2, plot.bottom + text + text / 2, chart.xTitle);
    // 900 tenths of a degree turns the y title vertical; the angle is reset right after so the
    // legend is drawn horizontally.
    canvas.font.angleTenths = 900;
    canvas.textAlign = pageframework::kAlignCenter | pageframework::kAlignTop;
    canvas.textOut(rect.left + text / 4, (plot.top + plot.bottom) / 2, chart.yTitle);
    canvas.font.angleTenths = 0;

    // The legend above the plot.
    canvas.textAlign = pageframework::kAlignLeft | pageframework::kAlignTop;
    canvas.font.colour = kAcquiredColour;
    canvas.textOut(plot.left, rect.top + text / 2, "Dati acquisiti");
    canvas.font.colour = kInterpolatedColour;
    canvas.textOut(plot.left + canvas.textWidth("Dati acquisiti") + text * 2, rect.top + text / 2, "Dati interpolati");
    canvas.font.colour = pageframework::kBlack;

    // Keeps both lines inside the frame; the clip is removed at the end so later drawing on this
    // canvas is not cut.
    canvas.setClipRect(&plot);
    canvas.pen = {kAcquiredColour, 1, pageframework::PenStyle::Solid, true};
    const auto acquired = placed(chart.acquired, plot, chart);
    // A polyline needs at least two dots, so a line with fewer is not drawn.
    if (acquired.size() >= 2)
        canvas.polyline(acquired);
    canvas.pen = {kInterpolatedColour, 1, pageframework::PenStyle::Solid, true};
    const auto interpolated = placed(chart.interpolated, plot, chart);
    if (interpolated.size() >= 2)
        canvas.polyline(interpolated);
    canvas.setClipRect(nullptr);
    canvas.pen = {};
}

} // namespace kvx::tools
