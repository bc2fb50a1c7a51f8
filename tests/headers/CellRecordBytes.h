#pragma once

#include "../pageframework/RecordBytes.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Cell grid records assembled by hand from the property tables, in stream
// order, so that fixtures do not come from the writer under test.
namespace kvx::headers::testing {

using pageframework::testing::RecordBytes;

// A cell with its initial values but for its two sizes, given as extended
// floats (exponent word, significand), and its text lines.
inline RecordBytes cellRecord(std::string_view dimwExponent, std::string_view dimwSignificand,
                              std::string_view dimhExponent, std::string_view dimhSignificand,
                              const std::vector<std::string_view>& lines = {}) {
    RecordBytes bytes;
    bytes.header("TCella")
        .name("Width").int8(0)
        .name("Height").int8(0)
        .name("DIMW").extended(dimwExponent, dimwSignificand)
        .name("DIMH").extended(dimhExponent, dimhSignificand)
        .name("Border").set({"BS_None"})
        .name("borderLwidth").int8(1)
        .name("borderTwidth").int8(1)
        .name("borderRwidth").int8(1)
        .name("borderBwidth").int8(1)
        .name("Font.Charset").ident("DEFAULT_CHARSET")
        .name("Font.Color").ident("clBlack")
        .name("Font.Height").int8(-11)
        .name("Font.Name").string("Orvane")
        .name("Font.Style").set({});
    if (!lines.empty()) {
        bytes.name("text.Strings").tag(RecordBytes::List);
        for (const std::string_view line : lines)
            bytes.string(line);
        bytes.tag(RecordBytes::EndOfList);
    }
    return bytes.name("Bitmap_visualization").int8(0)
        .name("Fontorientation").int8(0)
        .name("WAlign").int8(0)
        .name("HAlign").int8(0)
        .name("jailrect").tag(RecordBytes::True)
        .name("Bitmapscale").extended("3FFF", "8000000000000000")  // 1.0
        .end();
}

// A cell of a new 5 x 5 grid: 20 by 20 percent.
inline RecordBytes defaultGridCell() {
    return cellRecord("4003", "A000000000000000", "4003", "A000000000000000");
}

// The "Intestazione" block: the counts, then the cell records row by row.
inline std::vector<std::uint8_t> cellBlock(std::int32_t colCount, std::int32_t rowCount,
                                           const std::vector<RecordBytes>& cells) {
    RecordBytes bytes;
    bytes.shortString("Ver 1,0").le(static_cast<std::uint32_t>(colCount), 4).le(static_cast<std::uint32_t>(rowCount), 4);
    for (const RecordBytes& cell : cells)
        bytes.append(cell);
    return bytes.bytes();
}

// A new grid's record (a 20 x 20 pixel control) holding the given block.
inline RecordBytes gridRecord(const std::vector<std::uint8_t>& block) {
    RecordBytes bytes;
    bytes.header("TIntestazione")
        .name("Left").int8(0)
        .name("Top").int8(0)
        .name("Width").int8(20)
        .name("Height").int8(20)
        .name("Intestazione").binary(block);
    return bytes.end();
}

} // namespace kvx::headers::testing
