#pragma once

#include "pageframework/GraphicsTypes.h"
#include "output/TrueTypeSubset.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvx::output {

// What PDF output needs of one installed face: its name, its outline and
// metric tables (the bytes of the font file's tables), the glyphs of the
// Windows-1252 bytes and the metrics a font descriptor states. Read once by
// the face source and then shared read-only between writer threads. Lengths are in
// font units (unitsPerEm to the em), y up.
struct PdfFace {
    // The face's name without spaces, for the embedded font ("LiberationSans-Bold").
    std::string postscriptName;
    std::int32_t unitsPerEm = 1000;
    // The outline, metric and hinting tables; empty for a face without
    // TrueType outlines, whose glyphs go out as filled paths instead.
    TrueTypeTables tables;
    // The advance of every glyph of the face.
    std::vector<std::uint16_t> advances;
    // The glyph and the character of each Windows-1252 byte.
    std::array<std::uint16_t, 256> glyphOf{};
    std::array<char32_t, 256> unicodeOf{};
    // For faces without tables: each byte's outline as PDF path operators.
    std::array<std::string, 256> outlineOf;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::array<std::int32_t, 4> boundingBox{};
    std::int32_t italicAngle = 0;
    std::int32_t capHeight = 0;
    // Underline and strike-out: distance of the line's middle below
    // (underline) or above (strike-out) the baseline, and its thickness.
    double underlinePosition = 0;
    double strikeOutPosition = 0;
    double lineThickness = 0;

    std::uint16_t advanceOf(std::uint16_t glyph) const {
        if (advances.empty())
            return 0;
        return glyph < advances.size() ? advances[glyph] : advances.back();
    }
};

// Where the PDF writer finds the faces it embeds: the installed face that
// draws a font (its family through the font mapping, bold and italic), the
// same face the text metrics measure. Implemented where the fonts are known
// (render/ reads them through Qt's font engine).
class PdfFaces {
public:
    virtual ~PdfFaces() = default;
    // The face of the font, read on first use and kept; safe across threads.
    virtual std::shared_ptr<const PdfFace> faceFor(const pageframework::Font& font) const = 0;
};

} // namespace kvx::output
