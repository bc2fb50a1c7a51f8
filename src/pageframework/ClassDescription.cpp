/*
 * Builds a class's persisted property table from its base's table and its own declarations, and
 * answers lookups and base-chain questions. Each lookup is a linear scan that compares names
 * through sameName.
 */
#include "pageframework/ClassDescription.h"

namespace kvx::pageframework {

ClassDescription::ClassDescription(std::string name, const ClassDescription* base,
                                   std::vector<PropertyDescriptor> properties)
    : m_name(std::move(name)), m_base(base) {
    // The base's table is copied first, so inherited properties keep their order ahead of new
    // ones.
    if (base != nullptr)
        m_properties.assign(base->m_properties.begin(), base->m_properties.end());
    for (PropertyDescriptor& property : properties) {
        bool redeclared = false;
        for (PropertyDescriptor& inherited : m_properties) {
            // A redeclared property overwrites the inherited entry in its position instead of
            // being appended.
            if (sameName(inherited.name, property.name)) {
                inherited = std::move(property);
                redeclared = true;
                break;
            }
        }
        if (!redeclared)
            m_properties.push_back(std::move(property));
    }
}

const PropertyDescriptor* ClassDescription::findProperty(std::string_view name) const {
    for (const PropertyDescriptor& property : m_properties)
        if (sameName(property.name, name))
            return &property;
    return nullptr;
}

bool ClassDescription::derivesFrom(const ClassDescription& other) const {
    // The walk starts at this class, so a description derives from itself; it ends at the null
    // base.
    for (const ClassDescription* description = this; description != nullptr; description = description->m_base)
        if (description == &other)
            return true;
    return false;
}

} // namespace kvx::pageframework
