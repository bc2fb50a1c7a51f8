/*
 * Parses a compiled gettext catalogue into a sorted vector of entries and looks translations up in
 * it. read checks the header, takes the byte order from the magic and validates both string
 * tables. It then turns each original and translation pair into an Entry, splitting off the
 * context and keeping only the first plural form. find binary-searches the sorted vector by
 * context, then Italian text. WordReader and stringAt give read its bounds-checked access to the
 * bytes.
 */
#include "shell/TranslationCatalogue.h"

#include <algorithm>
#include <utility>

namespace kvx::shell {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
constexpr std::size_t kHeaderSize = 28;      // magic, revision, count, two table offsets, hash size and offset
constexpr std::size_t kTableEntrySize = 8;   // length, offset
constexpr char kContextSeparator = '\x04';

// The catalogue's bytes as 32-bit words in its own byte order.
class WordReader {
public:
    WordReader(std::span<const std::uint8_t> bytes, bool swapped) : m_bytes(bytes), m_swapped(swapped) {}

    // The word at offset; the caller has checked that it lies inside.
    std::uint32_t at(std::size_t offset) const {
        const std::uint8_t* p = m_bytes.data() + offset;
        if (m_swapped)
            return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
        // Unswapped words are little-endian: bytes 01 02 03 04 give 0x04030201.
        return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    }

private:
    std::span<const std::uint8_t> m_bytes;
    bool m_swapped;
};

base::Error failure(std::string message, std::size_t offset) { return base::Error{std::move(message), offset}; }

// The string that entry index of the table at tableOffset describes: its
// length bytes at its offset, followed by a NUL.
base::Result<std::string_view> stringAt(std::span<const std::uint8_t> bytes, const WordReader& words,
                                        std::size_t tableOffset, std::size_t index) {
    const std::size_t entryOffset = tableOffset + index * kTableEntrySize;
    // Length and offset are widened to 64 bits so offset + length cannot wrap around before the
    // bounds check.
    const std::uint64_t length = words.at(entryOffset);
    const std::uint64_t offset = words.at(entryOffset + 4);
    // The byte at offset + length must lie inside the bytes and be NUL, which also places the
    // whole string inside them.
    if (offset + length >= bytes.size() || bytes[static_cast<std::size_t>(offset + length)] != 0)
        return failure("string " + std::to_string(index) + " lies outside the catalogue or lacks its end",
                       entryOffset);
    return std::string_view(reinterpret_cast<const char*>(bytes.data() + offset), static_cast<std::size_t>(length));
}

// Entries are ordered and found by context, then Italian text.
using Key = std::pair<std::string_view, std::string_view>;
Key keyOf(const TranslationCatalogue::Entry& entry) { return {entry.context, entry.italian}; }

// A plural entry holds its forms one after the other, NUL between them.
std::string_view firstForm(std::string_view text) { return text.substr(0, text.find('\0')); }

} // namespace

base::Result<TranslationCatalogue> TranslationCatalogue::read(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderSize)
        return failure("catalogue shorter than its header", 0);
    // The magic is first read as little-endian; a big-endian catalogue then reads as
    // kSwappedMagic, and the reader for the rest is built swapped.
    const std::uint32_t magic = WordReader(bytes, false).at(0);
    if (magic != kMagic && magic != kSwappedMagic)
        return failure("not a compiled catalogue", 0);
    const WordReader words(bytes, magic == kSwappedMagic);
    // Only the upper 16 bits are checked, so major revisions 0 and 1 pass with any minor revision.
    const std::uint32_t majorRevision = words.at(4) >> 16;
    if (majorRevision > 1)
        return failure("unknown catalogue revision " + std::to_string(majorRevision), 4);
    const std::uint64_t count = words.at(8);
    const std::uint64_t originalsOffset = words.at(12);
    const std::uint64_t translationsOffset = words.at(16);
    // The remaining bytes are divided rather than count multiplied, so nothing overflows: with 100
    // bytes and a table at 60, at most 5 entries fit.
    for (const std::uint64_t tableOffset : {originalsOffset, translationsOffset})
        if (tableOffset > bytes.size() || count > (bytes.size() - tableOffset) / kTableEntrySize)
            return failure("string table lies outside the catalogue", 8);

    TranslationCatalogue catalogue;
    for (std::size_t i = 0; i < count; ++i) {
        const auto original = stringAt(bytes, words, static_cast<std::size_t>(originalsOffset), i);
        if (!original)
            return original.error();
        const auto translation = stringAt(bytes, words, static_cast<std::size_t>(translationsOffset), i);
        if (!translation)
            return translation.error();
        std::string_view key = firstForm(*original);
        std::string_view context;
        // Context and text are split at the first 0x04 byte; an original without one has an empty
        // context.
        if (const std::size_t separator = key.find(kContextSeparator); separator != std::string_view::npos) {
            context = key.substr(0, separator);
            key = key.substr(separator + 1);
        }
        const std::string_view text = firstForm(*translation);
        if ((key.empty() && context.empty()) || text.empty())
            continue;  // the header entry, or a text without translation
        catalogue.m_entries.push_back({std::string(context), std::string(key), std::string(text)});
    }
    // The sort is stable, so entries with the same key keep file order, and find, which takes the
    // first match, returns the earliest one in the file.
    std::stable_sort(catalogue.m_entries.begin(), catalogue.m_entries.end(),
                     [](const Entry& a, const Entry& b) { return keyOf(a) < keyOf(b); });
    return catalogue;
}

const std::string* TranslationCatalogue::find(std::string_view italian, std::string_view context) const {
    const Key key{context, italian};
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                     [](const Entry& entry, const Key& wanted) { return keyOf(entry) < wanted; });
    // lower_bound gives the first entry not less than the key; only an exact key is a hit.
    if (at == m_entries.end() || keyOf(*at) != key)
        return nullptr;
    return &at->translation;
}

} // namespace kvx::shell
