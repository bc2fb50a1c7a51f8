/*
 * Describes a pen's four streamed properties. Each default given here matches the member
 * initialiser, so a fresh pen equals every default and writes no property.
 */
#include "pageframework/PersistentPen.h"

namespace kvx::pageframework {

namespace {

// Sixteen names in PenMode's order, so PenMode::Copy maps to "pmCopy".
constexpr std::string_view kModeNames[] = {
    "pmBlack",       "pmWhite",      "pmNop",         "pmNot",        "pmCopy",  "pmNotCopy",
    "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge",
    "pmMask",        "pmNotMask",    "pmXor",         "pmNotXor"};
// The style names the stream writes and reads for this pen.
constexpr std::string_view kStyleNames[] = {"psSolid", "psDash",  "psDot",        "psDashDot",
                                            "psDashDotDot", "psClear", "psInsideFrame"};

} // namespace

const ClassDescription& PersistentPen::description() {
    static const ClassDescription description(
        "Pen", nullptr,
        {
            PropertyDescriptor::colour<&PersistentPen::m_color>("Color").withDefault(0),
            PropertyDescriptor::enumeration<&PersistentPen::m_mode>("Mode", kModeNames).withDefault(PenMode::Copy),
            PropertyDescriptor::enumeration<&PersistentPen::m_style>("Style", kStyleNames)
                .withDefault(PenStyle::Solid),
            PropertyDescriptor::integer<&PersistentPen::m_width>("Width").withDefault(1),
        });
    return description;
}

} // namespace kvx::pageframework
