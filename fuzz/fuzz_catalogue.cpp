// Reads arbitrary bytes as a compiled catalogue of texts (.mo). Every entry
// a catalogue gives must be found again by its context and Italian text.
// Damaged catalogues are expected outcomes; crashes, leaks, undefined
// behaviour and lost entries are not.
#include "shell/TranslationCatalogue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto catalogue = kvx::shell::TranslationCatalogue::read(std::span<const std::uint8_t>(data, size));
    if (!catalogue)
        return 0;
    for (const kvx::shell::TranslationCatalogue::Entry& entry : catalogue->entries())
        if (catalogue->find(entry.italian, entry.context) == nullptr)
            std::abort();
    return 0;
}
