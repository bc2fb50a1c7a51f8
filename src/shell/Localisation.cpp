/*
 * Turns Italian source texts into English or German, using catalogues embedded in the program that
 * are read on first use. The active language is one process-wide atomic from 1 to 3. localise and
 * localiseInContext look up the catalogue of the language they are given and fall back to the
 * Italian text. localisationTable merges both catalogues into one row per context and Italian
 * text.
 */
#include "shell/Localisation.h"

#include "shell/EmbeddedCatalogues.h"
#include "shell/TranslationCatalogue.h"

#include <atomic>
#include <map>
#include <utility>

namespace kvx::shell {

namespace {

// Atomic so that a language set on one thread is read whole on another; it starts at Italian (1).
std::atomic<int> currentLanguage{1};

TranslationCatalogue loadCatalogue(std::string_view languageCode) {
    auto catalogue = TranslationCatalogue::read(embeddedCatalogue(languageCode));
    // The build makes the bytes with msgfmt; should they not read, the
    // texts stay Italian rather than the program failing.
    return catalogue ? std::move(*catalogue) : TranslationCatalogue();
}

// The catalogue of a translated language, read once on first use; nullptr
// for Italian, the source.
const TranslationCatalogue* catalogueOf(int language) {
    // Function-local statics are initialised once, and C++ makes that first initialisation
    // thread-safe; the first call reads both catalogues.
    static const TranslationCatalogue english = loadCatalogue("en");
    static const TranslationCatalogue german = loadCatalogue("de");
    switch (language) {
    case static_cast<int>(Language::English): return &english;
    case static_cast<int>(Language::German): return &german;
    // Italian, or any other value, gets no catalogue, so the text comes back as given.
    default: return nullptr;
    }
}

} // namespace

std::vector<LocalisedText> localisationTable() {
    // Keying on (context, Italian) merges the English and German entries of one text into a single
    // row and orders the rows. A text found in only one catalogue leaves the other language empty.
    std::map<std::pair<std::string, std::string>, LocalisedText> texts;
    for (const int language : {static_cast<int>(Language::English), static_cast<int>(Language::German)}) {
        for (const TranslationCatalogue::Entry& entry : catalogueOf(language)->entries()) {
            LocalisedText& text = texts[{entry.context, entry.italian}];
            text.context = entry.context;
            text.italian = entry.italian;
            (language == static_cast<int>(Language::English) ? text.english : text.german) = entry.translation;
        }
    }
    std::vector<LocalisedText> table;
    for (auto& [key, text] : texts)
        table.push_back(std::move(text));
    return table;
}

int activeLanguage() { return currentLanguage.load(); }

// A value out of range, such as 0 or 4, stores 1.
void setActiveLanguage(int language) { currentLanguage.store(language >= 1 && language <= 3 ? language : 1); }

std::string localiseInContext(std::string_view context, std::string_view italian, int language) {
    if (const TranslationCatalogue* catalogue = catalogueOf(language))
        if (const std::string* translation = catalogue->find(italian, context))
            return *translation;
    return std::string(italian);
}

std::string localise(std::string_view italian, int language) { return localiseInContext({}, italian, language); }

std::string localise(std::string_view italian) { return localise(italian, activeLanguage()); }

} // namespace kvx::shell
