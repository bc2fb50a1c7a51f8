/*
 * Extends the component table with a control's bounds, cursor, hint and help properties, and adds
 * IsControl as a typed extra after the component's own extras. Because the component description
 * is passed as the base, the inherited Name and Tag entries come before these. A control therefore
 * streams its table entries first and then the extras named by the chain of DefineExtraProperties
 * overrides.
 */
#include "pageframework/PersistentControl.h"

#include "pageframework/ExtraPropertyFiler.h"
#include "pageframework/ObjectStreamReader.h"
#include "pageframework/ObjectStreamWriter.h"

namespace kvx::pageframework {

namespace {

// In HelpType order: Keyword is "htKeyword", Context is "htContext".
constexpr std::string_view kHelpTypeNames[] = {"htKeyword", "htContext"};

} // namespace

const ClassDescription& PersistentControl::description() {
    static const ClassDescription description(
        "Control", &PersistentComponent::description(),
        {
            PropertyDescriptor::integer<&PersistentControl::m_left>("Left"),
            PropertyDescriptor::integer<&PersistentControl::m_top>("Top"),
            PropertyDescriptor::integer<&PersistentControl::m_width>("Width"),
            PropertyDescriptor::integer<&PersistentControl::m_height>("Height"),
            PropertyDescriptor::cursor<&PersistentControl::m_cursor>("Cursor").withDefault(0),
            PropertyDescriptor::string<&PersistentControl::m_hint>("Hint"),
            PropertyDescriptor::enumeration<&PersistentControl::m_helpType>("HelpType", kHelpTypeNames)
                .withDefault(HelpType::Context),
            PropertyDescriptor::string<&PersistentControl::m_helpKeyword>("HelpKeyword"),
            PropertyDescriptor::integer<&PersistentControl::m_helpContext>("HelpContext").withDefault(0),
        });
    return description;
}

void PersistentControl::setBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

void PersistentControl::DefineExtraProperties(ExtraPropertyFiler& filer) const {
    // The base defines extras named Left and Top, the same names as this table's bounds; they are
    // written only when the design position is non-zero.
    PersistentComponent::DefineExtraProperties(filer);
    // The flag itself is the should-write test, so a false IsControl is never written and a stored
    // one reads back as the saved boolean.
    filer.defineProperty("IsControl", m_isControl, &PersistentControl::readIsControl,
                         &PersistentControl::writeIsControl);
}

void PersistentControl::readIsControl(ObjectStreamReader& in) {
    m_isControl = in.readBoolean();
}

void PersistentControl::writeIsControl(ObjectStreamWriter& out) const {
    out.writeBoolean(m_isControl);
}

} // namespace kvx::pageframework
