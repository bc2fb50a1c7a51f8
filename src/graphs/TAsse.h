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

    // The axis data block "Asse". Reading stops at the first fault, with in
    // failed and the blocks read before it kept; an older block without the
    // "Griglia " marker leaves Grid as it was.
    void WriteAsse(base::ByteWriter& out) const;
    void ReadAsse(base::ByteReader& in);

    // Before a record is read into this axis: the properties whose initial
    // value is not zero or empty but which a record leaves out when they are
    // (Maximum, Increment, Formato) take that zero or empty value, so that an
    // absent entry reads back as what was stored.
    void PrepareForRecord();

    void DefineExtraProperties(pageframework::ExtraPropertyFiler& filer) const override;
    const pageframework::ClassDescription& classDescription() const override { return description(); }
    static const pageframework::ClassDescription& description();

private:
    void readAsseProperty(base::ByteReader& in) { ReadAsse(in); }
    void writeAsseProperty(base::ByteWriter& out) const { WriteAsse(out); }
};

} // namespace kvx::graphs
