#pragma once

#include "graphs/AxisAttributes.h"

#include "pageframework/PersistentFont.h"
#include "pageframework/TcanvasObj.h"
#include "pageframework/Tvaluedefnt.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::testdata {
class TDatabuffer;
class Tdatavector;
}

namespace kvx::pageframework {
class Canvas;
}

namespace kvx::graphs {

// Range over which a fitted polynomial is evaluated when this axis is the X axis.
enum class LimitKind : std::uint8_t { LK_RealData, LK_AXELimit };

// One scale of a graph: the horizontal X axis or a vertical Y axis of a
// section. Names the channels it shows, holds its limits, fonts, titles, the
// curve style of its series and an optional row filter. Positions are the
// graph's printer dots; pen widths count in 1/360 inch.
// Persisted (after `Tag` and `Pen`, all always written except zero floats
// and empty strings), then the binary extra property "Asse": the channel
// list, LineAttributes, the "Griglia " marker, GridAttributes, CurveAttributes.
class TAsse : public pageframework::TcanvasObj {
public:
    static constexpr std::string_view kGridMarker = "Griglia ";

    explicit TAsse(const testdata::TDatabuffer* data = nullptr);
    ~TAsse() override;

    bool centeraxe = false;
    double Maximum = 100.0;
    double Minimum = 0.0;
    double Increment = 10.0;
    bool Vertical = true;
    bool LeftSide = true;
    bool DoubleAxe = false;
    pageframework::PersistentFont FontGrand;
    pageframework::PersistentFont FontUmis;
    pageframework::PersistentFont FontValues;
    std::string Grandezza;
    std::string Umisura;
    std::string Caption;
    std::string Formato = "0.0";
    bool limitiautomatici = true;
    std::uint8_t tipoetichette = 0;
    std::uint8_t Sottotacche = 1;
    bool See_line = false;
    bool See_funzionale = false;
    std::int32_t Gradofunzionale = 2;
    bool usa_attributi_asse = true;
    std::int32_t filtro = -1;
    std::uint8_t filtrotipo = 0;
    std::string filtrovalore;
    std::string filtrotolleranza;
    pageframework::Tvaluedefnt valori;
    bool ValueSort = false;
    std::string Conversionformula;
    std::string Umis2;
    bool Zeroinclude = false;
    bool Scala2Indipendente = false;
    bool Logarithmic = false;
    bool ShowLineAttrib = false;
    LimitKind UseLimitkind = LimitKind::LK_RealData;

    // Channel indices in display order; the X axis's first one is the X
    // channel of every curve. Stored in "Asse".
    std::vector<std::int32_t> Channels;
    LineAttributes Line;
    GridAttributes Grid;
    CurveAttributes Curve;

    // Set after "Asse" was read: the next drawing checks the channels against
    // the loaded tests.
    bool NeedsChannelCheck = false;
    // The loaded tests of the owning graph; not owned.
    const testdata::TDatabuffer* Data = nullptr;
    // Bound by the graph: selection on a click, the axis dialog on a double-click.
    std::function<void(TAsse&)> OnClick;
    std::function<void(TAsse&)> OnDblClick;

    // Scale geometry in the graph's dots, recomputed at every draw: for a
    // vertical axis the top and bottom of the scale, for the X axis its left
    // and right end; ScaleLength = ScaleEnd - ScaleStart.
    std::int32_t ScaleStart = 0;
    std::int32_t ScaleEnd = 0;
    std::int32_t ScaleLength = 0;
    // Length of a labelled tick, 1/12 inch at the drawing resolution.
    std::int32_t TickLength = 30;
    // Written by the graph's layout: the plot rectangle and the global grid.
    pageframework::EdgeRect PlotRect;
    bool GlobalGrid = false;
    std::int32_t GlobalTicks = 25;

    // Lays the scale out inside Area and draws line, ticks, labels and
    // titles. formulaData is the test set a second scale's conversion
    // formula reads (the graph's own); without it the formula sees no tests.
    // A selected axis gets its selection frame (the graph deselects every
    // axis before printing).
    void Draw(pageframework::Canvas& canvas, testdata::TDatabuffer* formulaData = nullptr);
    // The thick black frame of a selected axis, 5 dots inside its Area as
    // the last Draw laid it out; nothing when the axis is not selected.
    void DrawSelectionFrame(pageframework::Canvas& canvas) const;
    // Only the layout step of Draw: ScaleStart, ScaleEnd and ScaleLength
    // from Area and the text heights on canvas.
    void LayoutScale(pageframework::Canvas& canvas);

    // The position in dots along the axis of a value (x for the X axis, y
    // for a vertical one, where Minimum is at ScaleEnd). A zero range, a
    // non-positive value on a logarithmic axis or anything not finite gives 0.
    std::int32_t ValueToPos(double value) const;
    double PosToValue(std::int32_t position) const;
    // Limits from a data range with the automatic-limits method of the
    // settings. On a logarithmic axis min and max are the range of the
    // axis's own channels (the graph passes them) and become decade exponents.
    void SetAutoLimits(double min, double max);
    // round((Maximum - Minimum) / Increment), 0 when Increment is 0 or the
    // quotient is not a finite 32-bit number; round(Maximum - Minimum) on a
    // logarithmic axis.
    std::int32_t IntervalCount() const;
    // The lower and upper value limits (10 raised to them on a logarithmic axis).
    double LowerLimitValue() const;
    double UpperLimitValue() const;
    // The vector of the axis's k-th channel in a test; null when the test,
    // the channel entry or the channel does not exist.
    const testdata::Tdatavector* ChannelVector(int test, int k) const;
    // Titles of a channel from the first loaded test, the quantity and unit
    // fields or the label list, by tipoetichette.
    std::string FullLabel(int channel) const;
    std::string QuantityLabel(int channel) const;
    std::string UnitLabel(int channel) const;
    // Pulls channel indices beyond the loaded tests' channels back to the
    // last channel (clears the list for a test without channels).
    void CheckChannels();

    // The axis data block "Asse". Reading stops at the first fault, with in
    // failed and the blocks read before it kept; an older block without the
    // "Griglia " marker leaves Grid as it was.
    void writeAsse(base::ByteWriter& out) const;
    void readAsse(base::ByteReader& in);

    // Before a record is read into this axis: the properties whose initial
    // value is not zero or empty but which a record leaves out when they are
    // (Maximum, Increment, Formato) take that zero or empty value, so that an
    // absent entry reads back as what was stored.
    void PrepareForRecord();

    void DefineExtraProperties(pageframework::ExtraPropertyFiler& filer) const override;
    const pageframework::ClassDescription& classDescription() const override { return description(); }
    static const pageframework::ClassDescription& description();
};

} // namespace kvx::graphs
