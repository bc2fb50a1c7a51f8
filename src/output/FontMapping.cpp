/*
 * Maps a family name that pages ask for to the faces in a fixed table: findFontMapping returns the
 * table's row, and portableFaceName uses that row to pick the name written into metafiles, falling
 * back to the family itself.
 */
#include "output/FontMapping.h"

#include "base/AsciiText.h"


namespace kvx::output {

namespace {

// Windows names map to Debian's metric-compatible faces (fonts-liberation2)
// so that texts keep the widths they have on the system the pages come from.
constexpr FontFaceMapping kFontTable[] = {
    {"Orvane", "Liberation Sans", "Arial"},
    {"Arial", "Liberation Sans", "Arial"},
    {"Helvetica", "Liberation Sans", "Arial"},
    {"MS Sans Serif", "Liberation Sans", "Arial"},
    {"Microsoft Sans Serif", "Liberation Sans", "Arial"},
    {"Tahoma", "Liberation Sans", "Tahoma"},
    {"Segoe UI", "Liberation Sans", "Segoe UI"},
    {"Calibri", "Liberation Sans", "Calibri"},
    {"Liberation Sans", "Liberation Sans", "Arial"},
    {"Verdana", "DejaVu Sans", "Verdana"},
    {"DejaVu Sans", "DejaVu Sans", "Verdana"},
    {"Times New Roman", "Liberation Serif", "Times New Roman"},
    {"Times", "Liberation Serif", "Times New Roman"},
    {"MS Serif", "Liberation Serif", "Times New Roman"},
    {"Liberation Serif", "Liberation Serif", "Times New Roman"},
    {"Courier New", "Liberation Mono", "Courier New"},
    {"Courier", "Liberation Mono", "Courier New"},
    {"Liberation Mono", "Liberation Mono", "Courier New"},
};

} // namespace

// A linear scan that ignores letter case; no two rows share a family name, so the first match is
// the only one.
const FontFaceMapping* findFontMapping(std::string_view family) {
    for (const FontFaceMapping& row : kFontTable) {
        if (base::equalsIgnoringCase(row.familyName, family))
            return &row;
    }
    return nullptr;
}

// For example, "tahoma" gives the row's portable face, "Garamond" comes back unchanged, and an
// empty family gives kFallbackPortableFace.
std::string_view portableFaceName(std::string_view family) {
    if (const FontFaceMapping* row = findFontMapping(family))
        return row->portableFace;
    return family.empty() ? kFallbackPortableFace : family;
}

} // namespace kvx::output
