#pragma once

#include "base/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::shell {

// The texts of one language as a compiled gettext catalogue (.mo) holds
// them: each Italian text (with its context when one Italian text needs two
// translations) and its translation, UTF-8. Sizes and offsets are in bytes.
class TranslationCatalogue {
public:
    struct Entry {
        std::string context;  // empty when the text has none
        std::string italian;
        std::string translation;
    };

    // Reads a catalogue of either byte order. Every count, offset and length
    // is checked against the bytes; a string must end with its NUL inside
    // them. The header entry and untranslated entries are left out; of a
    // plural entry the singular and its first form are kept.
    static base::Result<TranslationCatalogue> read(std::span<const std::uint8_t> bytes);

    // The translation, or nullptr when the catalogue has none.
    const std::string* find(std::string_view italian, std::string_view context = {}) const;
    // Every entry, ordered by context, then Italian text.
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

} // namespace kvx::shell
