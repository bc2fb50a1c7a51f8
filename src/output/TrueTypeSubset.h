#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace kvx::output {

// The tables of one TrueType face by their four-letter tags ("glyf", "head",
// ...), as the face's file holds them (big-endian).
using TrueTypeTables = std::map<std::string, std::string>;

// A font program for embedding in a PDF file: the face's outline, metric and
// hinting tables with only the outlines of the given glyphs (and of the
// glyphs their composite outlines use, and glyph 0) kept; every other glyph
// is left empty, so glyph numbers stay those of the face. Empty when the
// tables are not a usable TrueType face (no "glyf", damaged offsets).
std::string subsetTrueType(const TrueTypeTables& tables, std::span<const std::uint16_t> glyphs);

} // namespace kvx::output
