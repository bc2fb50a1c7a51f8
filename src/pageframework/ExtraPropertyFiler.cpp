/*
 * Finds an extra property by a linear scan in definition order, comparing names through sameName,
 * so case is ignored.
 */
#include "pageframework/ExtraPropertyFiler.h"

#include "pageframework/NamedConstants.h"

namespace kvx::pageframework {

// On duplicate names, the earliest defined property wins; nullptr means the object names no
// property of that name.
const ExtraProperty* ExtraPropertyFiler::find(std::string_view name) const {
    for (const ExtraProperty& property : m_properties)
        if (sameName(property.name, name))
            return &property;
    return nullptr;
}

} // namespace kvx::pageframework
