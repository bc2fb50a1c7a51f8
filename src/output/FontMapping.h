#pragma once

#include <string_view>

namespace kvx::output {

// How a family name that pages ask for is drawn: the installed face that
// measures and draws it here, and the name written into enhanced metafiles
// for other programs (a face every Windows system and office suite knows).
struct FontFaceMapping {
    std::string_view familyName;
    std::string_view installedFace;
    std::string_view portableFace;
};

// The face for text whose family is neither in the table nor installed: a
// sans face, as for the program's default font "Orvane".
inline constexpr std::string_view kFallbackInstalledFace = "Liberation Sans";
inline constexpr std::string_view kFallbackPortableFace = "Arial";

// The table's row for the family (letter case ignored), or null when the
// family is not in it.
const FontFaceMapping* findFontMapping(std::string_view family);
// The name written into metafiles: the table's portable face, or the family
// itself when it is not in the table.
std::string_view portableFaceName(std::string_view family);

} // namespace kvx::output
