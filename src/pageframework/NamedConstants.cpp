/*
 * Holds the name tables for colours, font charsets and cursors as constexpr arrays. Each array is
 * wrapped once in a function-local static NamedConstants that keeps a span over it. Lookups scan
 * one array linearly in table order. nameOf returns the first entry holding a value, and valueOf
 * returns the first entry whose name matches without regard to case. A value or name missing from
 * the table comes back as an empty view or as nullopt.
 */
#include "pageframework/NamedConstants.h"

#include "base/AsciiText.h"

namespace kvx::pageframework {

namespace {

// Sign-extends the 32-bit pattern through int32, so table values match the signed property value:
// 0xFF00000F becomes -16777201, while 0x00FFFFFF stays 16777215.
constexpr std::int64_t colour(std::uint32_t bits) {
    return static_cast<std::int32_t>(bits);
}

// In the order the writer searches them: the first name of a value wins.
constexpr NamedConstants::Entry kColours[] = {
    {"clBlack", colour(0x000000)},
    {"clMaroon", colour(0x000080)},
    {"clGreen", colour(0x008000)},
    {"clOlive", colour(0x008080)},
    {"clNavy", colour(0x800000)},
    {"clPurple", colour(0x800080)},
    {"clTeal", colour(0x808000)},
    {"clGray", colour(0x808080)},
    {"clSilver", colour(0xC0C0C0)},
    {"clRed", colour(0x0000FF)},
    {"clLime", colour(0x00FF00)},
    {"clYellow", colour(0x00FFFF)},
    {"clBlue", colour(0xFF0000)},
    {"clFuchsia", colour(0xFF00FF)},
    {"clAqua", colour(0xFFFF00)},
    {"clWhite", colour(0xFFFFFF)},
    {"clMoneyGreen", colour(0xC0DCC0)},
    {"clSkyBlue", colour(0xF0CAA6)},
    {"clCream", colour(0xF0FBFF)},
    {"clMedGray", colour(0xA4A0A0)},
    {"clActiveBorder", colour(0xFF00000A)},
    {"clActiveCaption", colour(0xFF000002)},
    {"clAppWorkSpace", colour(0xFF00000C)},
    {"clBackground", colour(0xFF000001)},
    {"clBtnFace", colour(0xFF00000F)},
    {"clBtnHighlight", colour(0xFF000014)},
    {"clBtnShadow", colour(0xFF000010)},
    {"clBtnText", colour(0xFF000012)},
    {"clCaptionText", colour(0xFF000009)},
    {"clDefault", colour(0x20000000)},
    {"clGradientActiveCaption", colour(0xFF00001B)},
    {"clGradientInactiveCaption", colour(0xFF00001C)},
    {"clGrayText", colour(0xFF000011)},
    {"clHighlight", colour(0xFF00000D)},
    {"clHighlightText", colour(0xFF00000E)},
    {"clHotLight", colour(0xFF00001A)},
    {"clInactiveBorder", colour(0xFF00000B)},
    {"clInactiveCaption", colour(0xFF000003)},
    {"clInactiveCaptionText", colour(0xFF000013)},
    {"clInfoBk", colour(0xFF000018)},
    {"clInfoText", colour(0xFF000017)},
    {"clMenu", colour(0xFF000004)},
    {"clMenuBar", colour(0xFF00001E)},
    {"clMenuHighlight", colour(0xFF00001D)},
    {"clMenuText", colour(0xFF000007)},
    {"clNone", colour(0x1FFFFFFF)},
    {"clScrollBar", colour(0xFF000000)},
    {"cl3DDkShadow", colour(0xFF000015)},
    {"cl3DLight", colour(0xFF000016)},
    {"clWindow", colour(0xFF000005)},
    {"clWindowFrame", colour(0xFF000006)},
    {"clWindowText", colour(0xFF000008)},
};

// Each value appears once, so here nameOf and valueOf undo each other: nameOf(128) gives
// SHIFTJIS_CHARSET, and valueOf("shiftjis_charset") gives 128.
constexpr NamedConstants::Entry kCharsets[] = {
    {"ANSI_CHARSET", 0},         {"DEFAULT_CHARSET", 1},     {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},         {"SHIFTJIS_CHARSET", 128},  {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},      {"GB2312_CHARSET", 134},    {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},      {"TURKISH_CHARSET", 162},   {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178},     {"BALTIC_CHARSET", 186},    {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},       {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};

// "crSize" follows "crSizeAll": both are -22, the writer uses "crSizeAll".
constexpr NamedConstants::Entry kCursors[] = {
    {"crDefault", 0},     {"crArrow", -2},     {"crCross", -3},      {"crIBeam", -4},
    {"crSizeNESW", -6},   {"crSizeNS", -7},    {"crSizeNWSE", -8},   {"crSizeWE", -9},
    {"crUpArrow", -10},   {"crHourGlass", -11}, {"crDrag", -12},     {"crNoDrop", -13},
    {"crHSplit", -14},    {"crVSplit", -15},   {"crMultiDrag", -16}, {"crSQLWait", -17},
    {"crNo", -18},        {"crAppStart", -19}, {"crHelp", -20},      {"crHandPoint", -21},
    {"crSizeAll", -22},   {"crSize", -22},
};

} // namespace

// Delegates to base::equalsIgnoringCase; valueOf here and ExtraPropertyFiler::find both match
// names through this one function.
bool sameName(std::string_view a, std::string_view b) { return base::equalsIgnoringCase(a, b); }

// The returned view points into a static array of string literals, so it stays valid for the whole
// program; for example, -16777201 gives clBtnFace, and a colour absent from the table, such as
// 0x123456, gives an empty view, which colourText turns into bare hex.
std::string_view NamedConstants::nameOf(std::int64_t value) const {
    for (const Entry& entry : m_entries)
        if (entry.value == value)
            return entry.name;
    return {};
}

// Case is ignored in the match, so "CLRED" gives 255 and "crsize" gives -22; a name the table
// lacks gives nullopt, not zero.
std::optional<std::int64_t> NamedConstants::valueOf(std::string_view name) const {
    for (const Entry& entry : m_entries)
        if (sameName(entry.name, name))
            return entry.value;
    return std::nullopt;
}

// The table is built on the first call and then shared, and C++ runs that static initialization
// once even when first calls race. It only views kColours, which lives as long as the program.
const NamedConstants& NamedConstants::colours() {
    static const NamedConstants table(kColours);
    return table;
}

// Built once on the first call like colours(), over kCharsets.
const NamedConstants& NamedConstants::charsets() {
    static const NamedConstants table(kCharsets);
    return table;
}

// Built once on the first call like colours(), over kCursors.
const NamedConstants& NamedConstants::cursors() {
    static const NamedConstants table(kCursors);
    return table;
}

} // namespace kvx::pageframework
