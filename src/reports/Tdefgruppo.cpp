/*
 * Describes how a report group is persisted (its four properties in stream order) and makes empty
 * groups for reading.
 */
#include "reports/Tdefgruppo.h"

namespace kvx::reports {

const pageframework::ClassDescription& Tdefgruppo::description() {
    using P = pageframework::PropertyDescriptor;
    // The list order is the stream order; the two strings are limited to 255 characters.
    static const pageframework::ClassDescription description(
        "Tdefgruppo", &PersistentComponent::description(),
        {
            P::boolean<&Tdefgruppo::tipizza>("tipizza"),
            P::string<&Tdefgruppo::tipo>("tipo", 255),
            P::string<&Tdefgruppo::titolo>("titolo", 255),
            P::boolean<&Tdefgruppo::Enabled>("Enabled"),
        });
    return description;
}

std::unique_ptr<pageframework::PersistentComponent> Tdefgruppo::create() {
    return std::make_unique<Tdefgruppo>();
}

} // namespace kvx::reports
