/*
 * Keeps a process-wide, mutex-guarded map from class names to factories, ordered without regard to
 * letter case. ScopedClassRegistration adds a name when it is built and removes it when it is
 * destroyed.
 */
#include "pageframework/ClassRegistry.h"

#include "base/AsciiText.h"

#include <algorithm>

namespace kvx::pageframework {

bool ClassRegistry::NameLess::operator()(std::string_view a, std::string_view b) const {
    // With this ordering, names that differ only in letter case count as one key.
    return base::lessIgnoringCase(a, b);
}

ClassRegistry& ClassRegistry::instance() {
    // A function-local static is built on first use, whatever the order of static initialisers
    // that register classes.
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::registerClass(std::string name, Factory factory) {
    const std::lock_guard lock(m_mutex);
    // Registering a name again replaces the earlier factory.
    m_factories.insert_or_assign(std::move(name), factory);
}

void ClassRegistry::unregisterClass(std::string_view name) {
    const std::lock_guard lock(m_mutex);
    const auto it = m_factories.find(name);
    // An unregistered name is ignored.
    if (it != m_factories.end())
        m_factories.erase(it);
}

ClassRegistry::Factory ClassRegistry::find(std::string_view name) const {
    const std::lock_guard lock(m_mutex);
    const auto it = m_factories.find(name);
    return it == m_factories.end() ? nullptr : it->second;
}

ScopedClassRegistration::ScopedClassRegistration(std::string name, ClassRegistry::Factory factory)
    : m_name(std::move(name)) {
    ClassRegistry::instance().registerClass(m_name, factory);
}

ScopedClassRegistration::~ScopedClassRegistration() {
    // Removes the entry under the name, whichever factory it holds at that point.
    ClassRegistry::instance().unregisterClass(m_name);
}

} // namespace kvx::pageframework
