/*
 * Builds the legend around a test buffer it does not own and registers its persistent properties.
 * description is built once, chained to TcanvasObj's description, and lists the nine properties in
 * stream order with their kinds, the align names and the 255-character limit of testocomune.
 */
#include "graphs/Tlegenda.h"

namespace kvx::graphs {

using pageframework::PropertyDescriptor;

namespace {

// Same order as the TAlign enumerators, which these names pair with by position.
constexpr std::string_view kAlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};

} // namespace

Tlegenda::Tlegenda(const testdata::TDatabuffer* data) : Data(data) {}

Tlegenda::~Tlegenda() = default;

const pageframework::ClassDescription& Tlegenda::description() {
    using P = PropertyDescriptor;
    // Function-local static, built on the first call and then shared by every Tlegenda.
    static const pageframework::ClassDescription description(
        "Tlegenda", &TcanvasObj::description(),
        {
            P::object<&Tlegenda::legendFont>("legendFont"),
            P::boolean<&Tlegenda::Visible>("Visible"),
            P::object<&Tlegenda::Commenti>("Commenti"),
            P::integer<&Tlegenda::Numrows>("Numrows"),
            P::enumeration<&Tlegenda::legendAlign>("legendAlign", kAlignNames),
            P::integer<&Tlegenda::Align>("Align"),
            P::object<&Tlegenda::Border>("Border"),
            P::string<&Tlegenda::testocomune>("testocomune", 255),
            P::boolean<&Tlegenda::showfile>("showfile"),
        });
    return description;
}

} // namespace kvx::graphs
