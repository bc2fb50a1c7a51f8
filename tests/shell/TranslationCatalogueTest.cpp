/*
 * Builds compiled gettext catalogues in memory, with no hash table and in either byte order, and
 * checks how TranslationCatalogue::read and find behave. A context is joined to its text by byte
 * 4, and plural forms are separated by NUL bytes. An empty translation and the header entry count
 * as no translation. Then every truncated copy, and copies with one header or table word patched,
 * must give an error with a message instead of a crash.
 */
#include "shell/TranslationCatalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kvx::shell {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Message {
    std::string original;     // "context\x04text" for a text with a context
    std::string translation;  // plural forms separated by NUL
};

// Writes a 32-bit word in the chosen order; 0x950412de becomes 95 04 12 DE in big-endian order and
// DE 12 04 95 in little-endian order.
void putWord(Bytes& bytes, std::size_t offset, std::uint32_t value, bool bigEndian) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(value >> (bigEndian ? 24 - 8 * i : 8 * i));
}

// A compiled catalogue laid out as msgfmt lays it out, without hash table:
// the 28-byte header, the table of originals, the table of translations
// (length and offset of each string), then the strings, each ending in NUL.
Bytes catalogueBytes(const std::vector<Message>& messages, bool bigEndian = false) {
    // For the seven test messages the translations table starts at 28 + 56 = 84 and the strings at
    // 140.
    const std::size_t count = messages.size();
    const std::size_t originals = 28;
    const std::size_t translations = originals + 8 * count;
    Bytes bytes(translations + 8 * count);
    putWord(bytes, 0, 0x950412de, bigEndian);  // magic
    putWord(bytes, 4, 0, bigEndian);           // revision
    putWord(bytes, 8, static_cast<std::uint32_t>(count), bigEndian);
    putWord(bytes, 12, static_cast<std::uint32_t>(originals), bigEndian);
    putWord(bytes, 16, static_cast<std::uint32_t>(translations), bigEndian);
    putWord(bytes, 20, 0, bigEndian);  // hash table size
    putWord(bytes, 24, 0, bigEndian);  // hash table offset
    // The offset recorded is the buffer size before the insert, which is where the string starts;
    // the length leaves out the trailing NUL.
    auto addString = [&](std::size_t tableEntry, const std::string& text) {
        putWord(bytes, tableEntry, static_cast<std::uint32_t>(text.size()), bigEndian);
        putWord(bytes, tableEntry + 4, static_cast<std::uint32_t>(bytes.size()), bigEndian);
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    };
    for (std::size_t i = 0; i < count; ++i)
        addString(originals + 8 * i, messages[i].original);
    for (std::size_t i = 0; i < count; ++i)
        addString(translations + 8 * i, messages[i].translation);
    return bytes;
}

const std::vector<Message> kMessages = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},  // the header entry
    {"Nuova pagina", "Neue Seite"},
    {"&Apri Prove...", "&Prüfungen öffnen..."},
    {"Non tradotto", ""},
    {std::string("Prova\x04") + "Apri", "Öffnen"},
    {"Apri", "Öffnen (ohne Kontext)"},
    {std::string("canale\0canali", 13), std::string("Kanal\0Kanäle", 13)},
};

TEST(TranslationCatalogue, ReadsTextsContextsAndPluralsInBothByteOrders) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        // Both byte orders must give the same lookups.
        const auto catalogue = TranslationCatalogue::read(catalogueBytes(kMessages, bigEndian));
        ASSERT_TRUE(catalogue.ok()) << catalogue.error().message;
        struct Case {
            const char* context;
            const char* italian;
            const char* expected;  // nullptr: no translation
        };
        const Case cases[] = {
            {"", "Nuova pagina", "Neue Seite"},
            {"", "&Apri Prove...", "&Prüfungen öffnen..."},
            {"", "Apri", "Öffnen (ohne Kontext)"},
            {"Prova", "Apri", "Öffnen"},
            {"", "canale", "Kanal"},          // singular and first form
            {"", "Non tradotto", nullptr},    // an empty translation is none
            {"", "", nullptr},                // the header is not a text
            {"Altro", "Apri", nullptr},
            {"", "Nuova", nullptr},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.italian);
            const std::string* found = catalogue->find(c.italian, c.context);
            if (c.expected == nullptr)
                EXPECT_EQ(found, nullptr);
            else
                EXPECT_EQ(found ? *found : "(none)", c.expected);
        }
        // Five of the seven messages count as entries: the header and the empty translation are
        // left out.
        EXPECT_EQ(catalogue->entries().size(), 5u);
    }
}

// Every shorter prefix has to fail, even one that cuts only the last NUL.
TEST(TranslationCatalogue, EveryTruncationIsAnErrorNotACrash) {
    const Bytes good = catalogueBytes(kMessages);
    ASSERT_TRUE(TranslationCatalogue::read(good).ok());
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(TranslationCatalogue::read({good.data(), size}).ok());
    }
}

// Each case patches one little-endian word of a good catalogue.
TEST(TranslationCatalogue, RefusesHostileCountsOffsetsAndLengths) {
    const Bytes good = catalogueBytes(kMessages);
    const std::size_t originals = 28;
    const std::size_t translations = originals + 8 * kMessages.size();
    // firstString is 140. The first original is empty, so its NUL sits at 140 and "Nuova pagina"
    // starts at 141; pointing the empty string at 141 therefore finds 'N' where its NUL should be.
    const std::size_t firstString = translations + 8 * kMessages.size();
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"magic", 0, 0x12345678},
        {"major revision 2", 4, 0x00020000},
        {"count past the tables", 8, static_cast<std::uint32_t>(kMessages.size() + 1)},
        {"count of four thousand million", 8, 0xffffffff},
        {"originals table past the end", 12, static_cast<std::uint32_t>(good.size())},
        {"originals table at the last word", 12, 0xfffffff8},
        {"translations table past the end", 16, 0xffffffff},
        {"string length past the end", originals, static_cast<std::uint32_t>(good.size())},
        {"string length of four thousand million", originals, 0xffffffff},
        {"string offset past the end", originals + 4, static_cast<std::uint32_t>(good.size())},
        {"string offset wrapping round", originals + 4, 0xfffffffe},
        {"string without its NUL", originals + 4, static_cast<std::uint32_t>(firstString + 1)},
        {"translation offset past the end", translations + 12, 0xffffff00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        putWord(bad, c.offset, c.value, false);
        const auto catalogue = TranslationCatalogue::read(bad);
        ASSERT_FALSE(catalogue.ok());
        EXPECT_FALSE(catalogue.error().message.empty());
    }
}

} // namespace
} // namespace kvx::shell
