#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kvx::pageframework {

// A table of names for integer values that object records write as
// identifiers: colours, font charsets and cursors. Values are held as the
// property's signed value (colours as signed 32-bit, so 0xFF00000F is
// negative).
class NamedConstants {
public:
    struct Entry {
        std::string_view name;
        std::int64_t value;
    };

    constexpr explicit NamedConstants(std::span<const Entry> entries) : m_entries(entries) {}

    // The first name in table order that has the value; empty when none has.
    std::string_view nameOf(std::int64_t value) const;
    // The value of a name, matched without regard to letter case.
    std::optional<std::int64_t> valueOf(std::string_view name) const;
    std::span<const Entry> entries() const { return m_entries; }

    static const NamedConstants& colours();
    static const NamedConstants& charsets();
    static const NamedConstants& cursors();

private:
    std::span<const Entry> m_entries;
};

// Compares two ASCII names without regard to letter case, the way records
// match property, identifier and class names.
bool sameName(std::string_view a, std::string_view b);

} // namespace kvx::pageframework
