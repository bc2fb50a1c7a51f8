#pragma once

#include "graphs/CursorValues.h"
#include "graphs/TAsse.h"
#include "graphs/TSerie.h"
#include "graphs/TWPSide.h"
#include "graphs/Tlegenda.h"

#include "pageframework/DisplayList.h"
#include "pageframework/PersistentBitmap.h"
#include "pageframework/TBorder.h"
#include "pageframework/TMetaobj.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kvx::testdata {
class TDatabuffer;
}

namespace kvx::graphs {

// What ZonePos answers, in the graph's printer dots.
enum ZoneKind : int {
    kZoneAxesTop = 0,
    kZoneAxesBottom = 1,
    kZonePlotLeft = 2,
    kZonePlotRight = 3,
    kZonePlotBottom = 4,
    kZonePlotTop = 5,
};

// Watermark placement (`Filigrana_Status`).
enum : std::uint8_t { kWatermarkCentred = 0, kWatermarkTiled = 1, kWatermarkStretched = 2 };

// The main element of a graph page: the X axis, a left and a right side of
// sections holding the Y axes, one series per Y axis, the legend, a border
// and an optional watermark. Coordinates are printer dots from the graph's
// top left corner; zones are per mille. Stored as the graph stream: the
// graph's record, the X axis's record, the left side, the right side, the
// legend's record.
class TWPGraph : public pageframework::TMetaobj {
public:
    // A new graph: X axis on channel 0, one section of one axis on each side,
    // their two series, a hidden legend, a border of width 3.
    explicit TWPGraph(testdata::TDatabuffer* data = nullptr);
    ~TWPGraph() override;

    std::int32_t ZoneassiL = 10;
    std::int32_t ZoneassiR = 990;
    std::int32_t ZoneassiT = 10;
    std::int32_t ZoneassiB = 990;
    std::int32_t ZonegraphL = 200;
    std::int32_t ZonegraphR = 800;
    std::int32_t ZonegraphT = 50;
    std::int32_t ZonegraphB = 950;
    pageframework::TBorder border;
    bool Globalgrid = false;
    std::int32_t Globtacvert = 25;
    pageframework::PersistentBitmap Filigrana;
    std::uint8_t Filigrana_Status = kWatermarkCentred;

    TAsse XAxis;
    TWPSide LeftSide;
    TWPSide RightSide;
    // One per Y axis: the left side's (sections top to bottom, axes left to
    // right), then the right side's.
    std::vector<std::unique_ptr<TSerie>> Series;
    Tlegenda Legend;
    // The loaded tests the graph shows; not owned.
    testdata::TDatabuffer* Data = nullptr;
    // Automatic limits are computed at the next paint.
    bool LimitsPending = true;
    // The cursor values window is wanted; CursorWindow holds what it shows
    // while it is. Shared so that a screen window can watch it without
    // outliving it.
    bool CursorValuesOn = false;
    std::shared_ptr<CursorValues> CursorWindow;
    // Set by an axis double-click: the next mouse press is ignored.
    bool IgnoreNextPress = false;
    // Where the mouse was last pressed or released over the graph, in its dots.
    pageframework::DotPoint LastMousePoint;
    // Runs the axis dialog for an axis (bound by the window that shows the graph).
    std::function<void(TAsse&)> OnEditAxis;

    // The zones by index: 0 ZoneassiL, 1 ZoneassiR, 2 ZoneassiT, 3 ZoneassiB,
    // 4 ZonegraphL, 5 ZonegraphR, 6 ZonegraphT, 7 ZonegraphB. Other indices
    // read 0 and write nothing.
    std::int32_t Zone(int index) const;
    void SetZone(int index, std::int32_t value);

    // Appends count sections to the side (up to eight in all), then
    // axesPerSection new axes to every section of the side (up to eight
    // each) and gives every section of the side the Size 100 div count;
    // nothing is added unless both numbers are positive. Then every series is
    // rebuilt, so there is again exactly one per Y axis, in order.
    void AddSections(TWPSide& side, int count, bool left, int axesPerSection);
    // Frees every section of the side and rebuilds the series.
    void ClearSide(TWPSide& side);
    // For every Y axis of the side: sets LeftSide, binds its click handlers
    // to the graph and appends a series for it (without test set).
    void BindSide(TWPSide& side, bool left);
    // Frees all series, binds the left side then the right side and gives
    // every series the test set. Call it after changing the sides directly.
    void RebuildSeries();
    // Gives the graph, its axes, its legend and its series another test set.
    void SetData(testdata::TDatabuffer* data);
    // Every Y axis: the left side's, then the right side's.
    std::vector<TAsse*> YAxes() const;

    void SelectAllAxes();
    void DeselectAllAxes();
    // Left side, right side, then the X axis; null when none is selected.
    TAsse* FirstSelectedAxis() const;
    // The first axis whose Area holds the point (edges included) runs its
    // double-click handler (double set, when bound) or its click handler.
    bool AxisHitTest(std::int32_t x, std::int32_t y, bool doubleClick);
    // Selection: without Shift the other axes are deselected first; the
    // axis's selection flips.
    void AxisClick(TAsse& axis, bool shiftDown = false);
    void AxisDblClick(TAsse& axis);
    // Set when a click or double-click changed which axes are selected; the
    // graph's content stays as recorded (the frames are drawn apart, see
    // DrawSelection). Whoever shows the graph clears it.
    bool SelectionChanged = false;
    // The selected axes: left side, right side, then the X axis.
    std::vector<const TAsse*> SelectedAxes() const;

    // Mouse input in the graph's printer dots. A press stores its point,
    // except the press that directly follows an axis double-click: that one
    // only clears IgnoreNextPress and answers false.
    bool MouseDown(pageframework::DotPoint point);
    void MouseUp(pageframework::DotPoint point);
    // Passes the point to the cursor values window while it is on.
    void MouseMove(pageframework::DotPoint point);
    // A click at the last mouse point: selects the axis hit (with Shift held
    // it is added to or removed from the selection). True when an axis was hit.
    bool Click(bool shiftDown);
    // A double-click at the last mouse point: the axis dialog of the axis
    // hit; off every axis, every axis is deselected.
    bool DblClick();
    // Switches the cursor values window on (made for the test set, the X
    // axis and both sides) or off (told that its owner closes it, then freed).
    void SetCursorValues(bool on);

    // The zone coordinates from the zone per-mille values and the PageRect
    // size; any other kind gives 0.
    std::int32_t ZonePos(int kind) const;
    // Gives the legend, the X axis and every Y axis its Area, and the Y axes
    // the plot rectangle and the global grid; sets PlotRect.
    void Layout();
    // Where the curves are drawn, as the last Layout set it.
    pageframework::EdgeRect PlotRect;
    // The data range an axis's automatic limits come from: 0 ... 100 without
    // channels; a Y axis's channels over the rows its filter keeps; for the
    // X axis its channels over the rows each Y axis with channels keeps.
    std::pair<double, double> DataRange(const TAsse& axis) const;
    // SetAutoLimits(DataRange(axis)) of every axis whose limits are
    // automatic: the Y axes of the left side, of the right side, then the X axis.
    void ComputeAutoLimits();
    // Records the graph in printer dots of the canvas, origin at the graph's
    // top left corner, for a PageRect of the graph's size: border, axes,
    // curves, legend and watermark. Automatic limits still pending are
    // computed first (once). The selection frames are not part of it.
    void DrawContent(pageframework::Canvas& canvas);
    // The frames of the selected axes, drawn over the content at the axes'
    // places of the last DrawContent (the X axis, then the Y axes).
    void DrawSelection(pageframework::Canvas& canvas) const;
    // DrawSelection into a new display list of the PageRect's size.
    pageframework::DisplayList RecordSelection(const pageframework::TextMetrics& metrics, std::int32_t dpiX,
                                               std::int32_t dpiY) const;
    // DrawContent into a new display list of the PageRect's size at the
    // given resolution, measuring text with metrics.
    pageframework::DisplayList RecordContent(const pageframework::TextMetrics& metrics, std::int32_t dpiX,
                                             std::int32_t dpiY);

    // The graph stream. Writing never fails.
    void WriteGraph(base::ByteWriter& out) const;
    // Reads a graph stream into this graph. A failure stops the reading: the
    // graph keeps what was read before it and the error is returned (in has
    // failed with it). In every case the series are then rebuilt for the
    // axes there are and the limits are marked pending.
    base::Result<void> ReadGraph(base::ByteReader& in);

    const pageframework::ClassDescription& classDescription() const override { return description(); }
    static const pageframework::ClassDescription& description();

private:
    void layoutSide(TWPSide& side, std::int32_t top, std::int32_t left, std::int32_t width);
    void drawWatermark(pageframework::Canvas& canvas);
    base::Result<void> readParts(base::ByteReader& in);
    void bindAxis(TAsse& axis, bool left);

    // Whether Shift was held for the click being handled.
    bool m_shiftDown = false;
};

} // namespace kvx::graphs
