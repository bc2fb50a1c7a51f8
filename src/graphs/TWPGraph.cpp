/*
 * The graph page element: it registers a factory under its class name, builds a default X axis
 * plus one section with one Y axis on each side, and keeps Series in step with the Y axes. Each
 * TSerie holds pointers to the X axis and to one Y axis, so Series is cleared before any side
 * frees axes and is rebuilt afterwards. Mouse input arrives as MouseDown/MouseUp, which store
 * LastMousePoint, then Click or DblClick, which hit-test the axes at that point and run the
 * handlers that bindAxis wired to AxisClick and AxisDblClick. WriteGraph and readParts must keep
 * the same order of parts.
 */
#include "graphs/TWPGraph.h"

#include "pageframework/ClassRegistry.h"
#include "pageframework/ObjectStream.h"

namespace kvx::graphs {

using pageframework::PropertyDescriptor;

namespace {

// The factory makes a graph with no test set and returns it as the framework's base type.
const pageframework::ScopedClassRegistration registration("TWPGraph", [] {
    return std::unique_ptr<pageframework::PersistentComponent>(std::make_unique<TWPGraph>());
});

} // namespace

// The X axis, the legend and the graph start with the same test set pointer.
TWPGraph::TWPGraph(testdata::TDatabuffer* data) : XAxis(data), Legend(data), Data(data) {
    border.Width = 3;
    XAxis.Vertical = false;
    XAxis.Channels = {0};
    // These handlers capture this, so they call back into this graph object; m_shiftDown is only
    // true while Click is running.
    XAxis.OnClick = [this](TAsse& clicked) { AxisClick(clicked, m_shiftDown); };
    XAxis.OnDblClick = [this](TAsse& clicked) { AxisDblClick(clicked); };
    // Each AddSections call ends in RebuildSeries, so after the second call there are exactly two
    // series: the left axis's, then the right axis's.
    AddSections(LeftSide, 1, true, 1);
    AddSections(RightSide, 1, false, 1);
}

// Switching off marks the window ClosingByOwner before the graph drops its reference, so any other
// holder of the shared pointer can see that the graph is going away.
TWPGraph::~TWPGraph() {
    SetCursorValues(false);
}

const pageframework::ClassDescription& TWPGraph::description() {
    using P = PropertyDescriptor;
    // This is a function-local static, built on the first call and chained to TMetaobj's
    // description. The axes, the sides and the legend are not listed here; WriteGraph streams them
    // as separate records.
    static const pageframework::ClassDescription description(
        "TWPGraph", &TMetaobj::description(),
        {
            P::integer<&TWPGraph::ZoneassiL>("ZoneassiL"),
            P::integer<&TWPGraph::ZoneassiR>("ZoneassiR"),
            P::integer<&TWPGraph::ZoneassiT>("ZoneassiT"),
            P::integer<&TWPGraph::ZoneassiB>("ZoneassiB"),
            P::integer<&TWPGraph::ZonegraphL>("ZonegraphL"),
            P::integer<&TWPGraph::ZonegraphR>("ZonegraphR"),
            P::integer<&TWPGraph::ZonegraphT>("ZonegraphT"),
            P::integer<&TWPGraph::ZonegraphB>("ZonegraphB"),
            P::object<&TWPGraph::border>("border"),
            P::boolean<&TWPGraph::Globalgrid>("Globalgrid"),
            P::integer<&TWPGraph::Globtacvert>("Globtacvert"),
            P::object<&TWPGraph::Filigrana>("Filigrana"),
            P::integer<&TWPGraph::Filigrana_Status>("Filigrana_Status"),
        });
    return description;
}

// For example, Zone(5) gives ZonegraphR, while Zone(8) gives 0, which cannot be told apart from a
// zone that is stored as 0.
std::int32_t TWPGraph::Zone(int index) const {
    switch (index) {
    case 0: return ZoneassiL;
    case 1: return ZoneassiR;
    case 2: return ZoneassiT;
    case 3: return ZoneassiB;
    case 4: return ZonegraphL;
    case 5: return ZonegraphR;
    case 6: return ZonegraphT;
    case 7: return ZonegraphB;
    default: return 0;
    }
}

void TWPGraph::SetZone(int index, std::int32_t value) {
    switch (index) {
    case 0: ZoneassiL = value; break;
    case 1: ZoneassiR = value; break;
    case 2: ZoneassiT = value; break;
    case 3: ZoneassiB = value; break;
    case 4: ZonegraphL = value; break;
    case 5: ZonegraphR = value; break;
    case 6: ZonegraphT = value; break;
    case 7: ZonegraphB = value; break;
    default: break;
    }
}

// The Size and the new axes go to every section of the side, the older sections included. The
// LeftSide flags and the rebuild run even when nothing was added.
void TWPGraph::AddSections(TWPSide& side, int count, bool left, int axesPerSection) {
    if (count > 0 && axesPerSection > 0) {
        for (int i = 0; i < count; ++i)
            side.AddSection();
        for (int s = 0; s < side.SectionCount(); ++s) {
            TWPSection& section = side.Section(s);
            for (int a = 0; a < axesPerSection; ++a)
                section.AddAxis(std::make_unique<TAsse>(Data));
            // This is integer division: a count of 3 gives each section 33, so the sections cover
            // 99 percent of the height.
            section.Size = 100 / count;
        }
    }
    for (TAsse* axis : side.Axes())
        axis->LeftSide = left;
    RebuildSeries();
}

void TWPGraph::ClearSide(TWPSide& side) {
    // The series refer to the axes: drop them before the axes go.
    Series.clear();
    side.Clear();
    RebuildSeries();
}

// This overwrites any handlers the axis already had. The new series has no test set yet;
// RebuildSeries supplies it.
void TWPGraph::bindAxis(TAsse& axis, bool left) {
    axis.LeftSide = left;
    axis.OnClick = [this](TAsse& clicked) { AxisClick(clicked, m_shiftDown); };
    axis.OnDblClick = [this](TAsse& clicked) { AxisDblClick(clicked); };
    Series.push_back(std::make_unique<TSerie>(&XAxis, &axis));
}

void TWPGraph::BindSide(TWPSide& side, bool left) {
    for (TAsse* axis : side.Axes())
        bindAxis(*axis, left);
}

// Clearing first prevents duplicates. Binding left then right fixes the series order, which
// matches YAxes.
void TWPGraph::RebuildSeries() {
    Series.clear();
    BindSide(LeftSide, true);
    BindSide(RightSide, false);
    for (const auto& series : Series)
        series->Data = Data;
}

// CursorWindow is not updated here; it keeps the test set it was given in SetCursorValues.
void TWPGraph::SetData(testdata::TDatabuffer* data) {
    Data = data;
    XAxis.Data = data;
    for (TAsse* axis : YAxes())
        axis->Data = data;
    Legend.Data = data;
    for (const auto& series : Series)
        series->Data = data;
}

// The pointers stay valid only until a side adds or frees axes.
std::vector<TAsse*> TWPGraph::YAxes() const {
    std::vector<TAsse*> axes = LeftSide.Axes();
    const std::vector<TAsse*> right = RightSide.Axes();
    axes.insert(axes.end(), right.begin(), right.end());
    return axes;
}

void TWPGraph::SelectAllAxes() {
    for (TAsse* axis : YAxes())
        axis->Selected = true;
    XAxis.Selected = true;
}

void TWPGraph::DeselectAllAxes() {
    for (TAsse* axis : YAxes())
        axis->Selected = false;
    XAxis.Selected = false;
}

TAsse* TWPGraph::FirstSelectedAxis() const {
    for (TAsse* axis : YAxes())
        if (axis->Selected)
            return axis;
    // The method is const but returns a mutable pointer, so the member X axis needs the
    // const_cast.
    return XAxis.Selected ? const_cast<TAsse*>(&XAxis) : nullptr;
}

std::vector<const TAsse*> TWPGraph::SelectedAxes() const {
    std::vector<const TAsse*> selected;
    for (const TAsse* axis : YAxes())
        if (axis->Selected)
            selected.push_back(axis);
    if (XAxis.Selected)
        selected.push_back(&XAxis);
    return selected;
}

bool TWPGraph::AxisHitTest(std::int32_t x, std::int32_t y, bool doubleClick) {
    // The X axis is tested first, so it wins wherever its Area overlaps a Y axis. Only the first
    // hit runs a handler.
    std::vector<TAsse*> axes{&XAxis};
    const std::vector<TAsse*> yAxes = YAxes();
    axes.insert(axes.end(), yAxes.begin(), yAxes.end());
    for (TAsse* axis : axes) {
        const pageframework::EdgeRect& area = axis->Area;
        if (x < area.left || x > area.right || y < area.top || y > area.bottom)
            continue;
        // On a double-click, an axis with no double-click handler falls back to its click handler.
        if (doubleClick && axis->OnDblClick)
            axis->OnDblClick(*axis);
        else if (axis->OnClick)
            axis->OnClick(*axis);
        return true;
    }
    return false;
}

void TWPGraph::AxisClick(TAsse& axis, bool shiftDown) {
    // The state is read before DeselectAllAxes would clear it. Without Shift, clicking an
    // unselected axis leaves only that axis selected, while clicking a selected one leaves nothing
    // selected.
    const bool wasSelected = axis.Selected;
    if (!shiftDown)
        DeselectAllAxes();
    axis.Selected = !wasSelected;
    SelectionChanged = true;
}

void TWPGraph::AxisDblClick(TAsse& axis) {
    if (OnEditAxis)
        OnEditAxis(axis);
    // This makes MouseDown ignore the press that follows the double-click.
    IgnoreNextPress = true;
}

bool TWPGraph::MouseDown(pageframework::DotPoint point) {
    if (IgnoreNextPress) {
        IgnoreNextPress = false;
        return false;
    }
    LastMousePoint = point;
    return true;
}

void TWPGraph::MouseUp(pageframework::DotPoint point) {
    LastMousePoint = point;
}

void TWPGraph::MouseMove(pageframework::DotPoint point) {
    if (CursorWindow)
        CursorWindow->SetMousePos(point.x, point.y);
}

bool TWPGraph::Click(bool shiftDown) {
    // The handlers bound in bindAxis read m_shiftDown during the hit test. Resetting it afterwards
    // means a handler called by any other route sees false.
    m_shiftDown = shiftDown;
    const bool hit = AxisHitTest(LastMousePoint.x, LastMousePoint.y, false);
    m_shiftDown = false;
    return hit;
}

bool TWPGraph::DblClick() {
    if (AxisHitTest(LastMousePoint.x, LastMousePoint.y, true))
        return true;
    // Shown again only when the picture changes.
    if (FirstSelectedAxis() != nullptr) {
        DeselectAllAxes();
        SelectionChanged = true;
    }
    return false;
}

void TWPGraph::SetCursorValues(bool on) {
    CursorValuesOn = on;
    // Repeated calls with the same value do nothing. Init receives the X axis and the sides by
    // address, so the window shows this graph's live objects.
    if (on && !CursorWindow) {
        CursorWindow = std::make_shared<CursorValues>();
        CursorWindow->Init(Data, &XAxis, &RightSide, &LeftSide);
    } else if (!on && CursorWindow) {
        CursorWindow->ClosingByOwner = true;
        CursorWindow.reset();
    }
}

// The order is the graph's record, the X axis, the left side, the right side, then the legend;
// readParts reads them back in the same order.
void TWPGraph::WriteGraph(base::ByteWriter& out) const {
    pageframework::WriteObject(out, *this);
    pageframework::WriteObject(out, XAxis);
    LeftSide.writeSide(out);
    RightSide.writeSide(out);
    pageframework::WriteObject(out, Legend);
}

base::Result<void> TWPGraph::readParts(base::ByteReader& in) {
    // Every step returns on the first failure, which leaves the parts read so far in place.
    if (base::Result<void> read = pageframework::ReadObject(in, *this); !read)
        return read;
    // The X axis is prepared before its record is read over it.
    XAxis.PrepareForRecord();
    if (base::Result<void> read = pageframework::ReadObject(in, XAxis); !read)
        return read;
    // The series refer to the axes about to be freed.
    Series.clear();
    if (base::Result<void> read = LeftSide.readSide(in, Data); !read)
        return read;
    if (base::Result<void> read = RightSide.readSide(in, Data); !read)
        return read;
    return pageframework::ReadObject(in, Legend);
}

base::Result<void> TWPGraph::ReadGraph(base::ByteReader& in) {
    // The series are rebuilt even when reading failed, so they always match whatever axes exist.
    // LimitsPending makes the next DrawContent recompute the automatic limits.
    base::Result<void> result = readParts(in);
    RebuildSeries();
    LimitsPending = true;
    return result;
}

} // namespace kvx::graphs
