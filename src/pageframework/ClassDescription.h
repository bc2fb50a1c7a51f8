#pragma once

#include "pageframework/PropertyDescriptor.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::pageframework {

// What the object property stream knows of one class: its name and its
// ordered table of persisted properties, the base's table first. A property
// that the class declares again keeps its place from the base. Each class
// keeps one as a function-local static:
//     static const ClassDescription description("Tlegenda", &TcanvasObj::description(), {...});
class ClassDescription {
public:
    ClassDescription(std::string name, const ClassDescription* base, std::vector<PropertyDescriptor> properties);

    const std::string& name() const { return m_name; }
    const ClassDescription* base() const { return m_base; }
    // Declaration order, inherited properties first.
    std::span<const PropertyDescriptor> properties() const { return m_properties; }
    // Matched without regard to letter case; null when the class has none.
    const PropertyDescriptor* findProperty(std::string_view name) const;
    bool derivesFrom(const ClassDescription& other) const;

private:
    std::string m_name;
    const ClassDescription* m_base;
    std::vector<PropertyDescriptor> m_properties;
};

} // namespace kvx::pageframework
