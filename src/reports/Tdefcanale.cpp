/*
 * Describes how a report column is persisted: its properties in stream order, each bound to a
 * member, with the factory that makes an empty column for reading.
 */
#include "reports/Tdefcanale.h"

#include <string_view>

namespace kvx::reports {

namespace {

// Enumeration names in ColumnGrid order: index 0 is None and index 3 is Both, so the enum and this
// list must keep the same order.
constexpr std::string_view kGridNames[] = {"gs_none", "gs_vertical", "gs_horizontal", "gs_both"};

} // namespace

const pageframework::ClassDescription& Tdefcanale::description() {
    using P = pageframework::PropertyDescriptor;
    // Built once, on the first call. The list order is the stream order, and formato is limited to
    // 255 characters.
    static const pageframework::ClassDescription description(
        "Tdefcanale", &PersistentComponent::description(),
        {
            P::integer<&Tdefcanale::pwidth>("pwidth"),
            P::integer<&Tdefcanale::Height>("Height"),
            P::floating<&Tdefcanale::DIMW>("DIMW"),
            P::floating<&Tdefcanale::DIMH>("DIMH"),
            P::enumeration<&Tdefcanale::Grid>("Grid", kGridNames),
            P::object<&Tdefcanale::Pen>("Pen"),
            P::object<&Tdefcanale::Brush>("Brush"),
            P::object<&Tdefcanale::FontI>("FontI"),
            P::object<&Tdefcanale::FontD>("FontD"),
            P::integer<&Tdefcanale::Canale>("Canale"),
            P::integer<&Tdefcanale::Prova>("Prova"),
            P::integer<&Tdefcanale::Align>("Align"),
            P::integer<&Tdefcanale::IAlign>("IAlign"),
            P::string<&Tdefcanale::formato>("formato", 255),
        });
    return description;
}

std::unique_ptr<pageframework::PersistentComponent> Tdefcanale::create() {
    return std::make_unique<Tdefcanale>();
}

} // namespace kvx::reports
