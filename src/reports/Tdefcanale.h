#pragma once

#include "pageframework/PersistentBrush.h"
#include "pageframework/PersistentComponent.h"
#include "pageframework/PersistentFont.h"
#include "pageframework/PersistentPen.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kvx::reports {

// Grid lines of one column; stored with the column but not used, the grid
// being a setting of the whole report.
enum class ColumnGrid : std::uint8_t { None, Vertical, Horizontal, Both };

// Text alignment flags of report texts: left, right or centred on x.
inline constexpr std::uint16_t kAlignLeft = 0;
inline constexpr std::uint16_t kAlignRight = 2;
inline constexpr std::uint16_t kAlignCentre = 6;

// One column of a report group: one channel of one test, with its fonts,
// alignments, background and value format. `pwidth` is in printer dots,
// `DIMW` in percent of the report width. Stored as a "Tdefcanale" record
// inside the report's "Report" property; no property has a declared default.
class Tdefcanale : public pageframework::PersistentComponent {
public:
    Tdefcanale() = default;
    Tdefcanale(const Tdefcanale&) = default;
    Tdefcanale& operator=(const Tdefcanale&) = default;

    // Column width in printer dots, computed by every layout.
    std::int32_t pwidth = 0;
    // Stored, not used.
    std::int32_t Height = 0;
    // Width in percent of the report width, for the width rule "impostato"
    // and for columns without a channel.
    float DIMW = 10.0f;
    // Stored, not used.
    float DIMH = 10.0f;
    ColumnGrid Grid = ColumnGrid::Both;
    pageframework::PersistentPen Pen;
    // Background of the column's header cells and, without row colours, of
    // its data cells.
    pageframework::PersistentBrush Brush;
    // Font of the two header lines (label and unit).
    pageframework::PersistentFont FontI;
    // Font of the values.
    pageframework::PersistentFont FontD;
    // 0-based channel index within the test; -1: the column has no channel.
    std::int32_t Canale = -1;
    // 0-based position of the test in the loaded test set.
    std::int32_t Prova = -1;
    // Alignment of the values and of the two header lines.
    std::uint16_t Align = kAlignLeft;
    std::uint16_t IAlign = kAlignCentre;
    // The value format name ("0.00", "hh:nn", "Stringa", ...), at most 255 characters.
    std::string formato = "0.0";

    const pageframework::ClassDescription& classDescription() const override { return description(); }
    static const pageframework::ClassDescription& description();
    static std::unique_ptr<pageframework::PersistentComponent> create();
};

} // namespace kvx::reports
