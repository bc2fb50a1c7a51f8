/*
 * Describes a brush's two streamed properties, colour and style, each with the same default as the
 * member initialisers, so a fresh brush matches both defaults.
 */
#include "pageframework/PersistentBrush.h"

namespace kvx::pageframework {

namespace {

// The style names the stream writes and reads for this brush.
constexpr std::string_view kStyleNames[] = {"bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
                                            "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};

} // namespace

const ClassDescription& PersistentBrush::description() {
    static const ClassDescription description(
        "Brush", nullptr,
        {
            PropertyDescriptor::colour<&PersistentBrush::m_color>("Color").withDefault(kWhite),
            PropertyDescriptor::enumeration<&PersistentBrush::m_style>("Style", kStyleNames)
                .withDefault(BrushStyle::Solid),
        });
    return description;
}

} // namespace kvx::pageframework
