#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace kvx::pageframework {

class PersistentComponent;

// The classes that the object stream can create by name while reading child
// records. Classes register when the program starts and unregister at exit;
// ScopedClassRegistration does both for one class.
class ClassRegistry {
public:
    using Factory = std::unique_ptr<PersistentComponent> (*)();

    static ClassRegistry& instance();

    void registerClass(std::string name, Factory factory);
    void unregisterClass(std::string_view name);
    // Matched without regard to letter case; null when not registered.
    Factory find(std::string_view name) const;

private:
    struct NameLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    mutable std::mutex m_mutex;
    std::map<std::string, Factory, NameLess> m_factories;
};

// Registers a class for its lifetime.
class ScopedClassRegistration {
public:
    ScopedClassRegistration(std::string name, ClassRegistry::Factory factory);
    ~ScopedClassRegistration();
    ScopedClassRegistration(const ScopedClassRegistration&) = delete;
    ScopedClassRegistration& operator=(const ScopedClassRegistration&) = delete;

private:
    std::string m_name;
};

} // namespace kvx::pageframework
