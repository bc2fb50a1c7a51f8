#pragma once

#include "../pageframework/RecordBytes.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Graph records and blocks assembled by hand from the byte rules, so that
// fixtures do not come from the writers under test.
namespace kvx::graphs::testing {

using pageframework::testing::RecordBytes;
using R = RecordBytes;

// The five entries of a default font (Orvane, 8 points at 96 pixels per inch).
inline R& defaultFont(R& r, const std::string& prefix) {
    return r.name(prefix + "Charset").ident("DEFAULT_CHARSET")
        .name(prefix + "Color").ident("clBlack")
        .name(prefix + "Height").int8(-11)
        .name(prefix + "Name").string("Orvane")
        .name(prefix + "Style").set({});
}

// LineAttributes of a new axis: circle markers drawn, white fill off, small.
inline R& newLineBlock(R& r) {
    return r.hex("00 000000  FFFFFF00  00 01 0000  00000000");
}

// GridAttributes of a new axis: no grid.
inline R& newGridBlock(R& r) {
    return r.hex("00 000000  00000000  00 000000  00000000  00 00 0000");
}

// CurveAttributes of a new axis: no spline, kind 4, smoothness 0.0.
inline R& newCurveBlock(R& r) {
    return r.hex("00 04 000000000000  0000000000000000  00 00000000000000");
}

// The "Asse" payload of a new axis with these channels.
inline std::vector<std::uint8_t> newAsseBlock(std::initializer_list<std::int32_t> channels, bool withGrid = true) {
    R r;
    r.le(channels.size(), 4);
    for (const std::int32_t channel : channels)
        r.le(static_cast<std::uint32_t>(channel), 4);
    newLineBlock(r);
    if (withGrid) {
        r.shortString("Griglia ");
        newGridBlock(r);
    }
    newCurveBlock(r);
    return r.bytes();
}

// The record of a new axis, with the few values that differ between the X
// axis and the Y axes of a new graph.
inline R newAxisRecord(bool vertical, bool leftSide, std::initializer_list<std::int32_t> channels) {
    R r;
    r.header("TAsse")
        .name("centeraxe").tag(R::False)
        .name("Maximum").extended("4005", "C800000000000000")    // 100.0
        .name("Increment").extended("4002", "A000000000000000")  // 10.0
        .name("Vertical").tag(vertical ? R::True : R::False)
        .name("LeftSide").tag(leftSide ? R::True : R::False)
        .name("DoubleAxe").tag(R::False);
    defaultFont(r, "FontGrand.");
    defaultFont(r, "FontUmis.");
    defaultFont(r, "FontValues.");
    r.name("Formato").string("0.0")
        .name("limitiautomatici").tag(R::True)
        .name("tipoetichette").int8(0)
        .name("Sottotacche").int8(1)
        .name("See_line").tag(R::False)
        .name("See_funzionale").tag(R::False)
        .name("Gradofunzionale").int8(2)
        .name("usa_attributi_asse").tag(R::True)
        .name("filtro").int8(-1)
        .name("filtrotipo").int8(0)
        .name("valori.SX").int8(0)
        .name("valori.SY").int8(0)
        .name("valori.X").tag(R::False)
        .name("valori.Y").tag(R::False)
        .name("valori.border").tag(R::False)
        .name("valori.bordercolor").ident("clBlack")
        .name("valori.background").tag(R::False)
        .name("valori.backgroundcolor").ident("clWhite");
    defaultFont(r, "valori.font.");
    r.name("ValueSort").tag(R::False)
        .name("Zeroinclude").tag(R::False)
        .name("Scala2Indipendente").tag(R::False)
        .name("Logarithmic").tag(R::False)
        .name("ShowLineAttrib").tag(R::False)
        .name("UseLimitkind").ident("LK_RealData")
        .name("Asse").binary(newAsseBlock(channels))
        .end();
    return r;
}

// The record of a new legend.
inline R newLegendRecord() {
    R r;
    r.header("Tlegenda");
    defaultFont(r, "legendFont.");
    r.name("Visible").tag(R::False)
        .name("Numrows").int8(1)
        .name("legendAlign").ident("alTop")
        .name("Align").int8(6)
        .name("Border.Visible").tag(R::True)
        .name("Border.Width").int8(1)
        .name("Border.Color").ident("clBlack")
        .name("showfile").tag(R::True)
        .end();
    return r;
}

// The record of a new graph: a 20 x 20 pixel control, the default zones,
// a border of width 3.
inline R newGraphRecord() {
    R r;
    r.header("TWPGraph")
        .name("Left").int8(0).name("Top").int8(0).name("Width").int8(20).name("Height").int8(20)
        .name("ZoneassiL").int8(10)
        .name("ZoneassiR").int16(990)
        .name("ZoneassiT").int8(10)
        .name("ZoneassiB").int16(990)
        .name("ZonegraphL").int16(200)
        .name("ZonegraphR").int16(800)
        .name("ZonegraphT").int8(50)
        .name("ZonegraphB").int16(950)
        .name("border.Visible").tag(R::True)
        .name("border.Width").int8(3)
        .name("border.Color").ident("clBlack")
        .name("Globalgrid").tag(R::False)
        .name("Globtacvert").int8(25)
        .name("Filigrana_Status").int8(0)
        .end();
    return r;
}

// The graph stream of a new graph.
inline R newGraphStream() {
    R r;
    r.append(newGraphRecord());
    r.append(newAxisRecord(false, true, {0}));
    r.le(1, 4).le(100, 4).le(1, 4).append(newAxisRecord(true, true, {}));
    r.le(1, 4).le(100, 4).le(1, 4).append(newAxisRecord(true, false, {}));
    r.append(newLegendRecord());
    return r;
}

} // namespace kvx::graphs::testing
