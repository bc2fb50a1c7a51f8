/*
 * Describes TCella's persisted properties to the page framework and makes new cells for the class
 * registry. description builds one ClassDescription on its first call. It names the class TCella,
 * chains to PersistentComponent's description, and binds each property name to its member through
 * a typed descriptor. create returns a default-constructed cell.
 */
#include "headers/TCella.h"

#include <string_view>

namespace kvx::headers {

namespace {

// Names for the Border set, listed in the order of the CellBorderBits values from bit 0 to bit 5.
constexpr std::string_view kBorderNames[] = {"BS_None", "BS_left", "BS_top", "BS_right", "BS_Bottom", "BS_ALL"};

} // namespace

const pageframework::ClassDescription& TCella::description() {
    using P = pageframework::PropertyDescriptor;
    // Function-local static: built once, on the first call, and shared by every instance through
    // classDescription.
    static const pageframework::ClassDescription description(
        "TCella", &PersistentComponent::description(),
        {
            P::integer<&TCella::Width>("Width"),
            P::integer<&TCella::Height>("Height"),
            P::floating<&TCella::DIMW>("DIMW"),
            P::floating<&TCella::DIMH>("DIMH"),
            P::set<&TCella::Border>("Border", kBorderNames),
            P::integer<&TCella::borderLwidth>("borderLwidth"),
            P::integer<&TCella::borderTwidth>("borderTwidth"),
            P::integer<&TCella::borderRwidth>("borderRwidth"),
            P::integer<&TCella::borderBwidth>("borderBwidth"),
            P::object<&TCella::Pen>("Pen"),
            P::object<&TCella::Brush>("Brush"),
            P::object<&TCella::Font>("Font"),
            P::object<&TCella::text>("text"),
            P::object<&TCella::bitmap>("bitmap"),
            P::integer<&TCella::Bitmap_visualization>("Bitmap_visualization"),
            P::integer<&TCella::Fontorientation>("Fontorientation"),
            P::integer<&TCella::WAlign>("WAlign"),
            P::integer<&TCella::HAlign>("HAlign"),
            P::boolean<&TCella::jailrect>("jailrect"),
            P::floating<&TCella::Bitmapscale>("Bitmapscale"),
        });
    return description;
}

std::unique_ptr<pageframework::PersistentComponent> TCella::create() {
    return std::make_unique<TCella>();
}

} // namespace kvx::headers
