/*
 * Tests the translation of Italian interface texts. It covers the embedded English and German
 * catalogues, the built-in localisationTable, and localise by Italian text and language number (1
 * Italian, 2 English, 3 German). It also covers the active language and its fallback to Italian.
 */
#include "shell/Localisation.h"

#include "shell/EmbeddedCatalogues.h"
#include "shell/TranslationCatalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace kvx::shell {
namespace {

// '&' marks a menu accelerator, which must survive translation.
bool hasAccelerator(const std::string& text) { return text.find('&') != std::string::npos; }

TEST(Localisation, EveryTextOfTheEmbeddedCataloguesExistsInAllThreeLanguages) {
    // Only English and German have catalogues; Italian is the source text and has none.
    for (const char* code : {"en", "de"}) {
        SCOPED_TRACE(code);
        const auto catalogue = TranslationCatalogue::read(embeddedCatalogue(code));
        ASSERT_TRUE(catalogue.ok()) << catalogue.error().message;
        // Each catalogue must hold more than 150 entries.
        EXPECT_GT(catalogue->entries().size(), 150u);
    }
    EXPECT_TRUE(embeddedCatalogue("it").empty());
    for (const LocalisedText& text : localisationTable()) {
        SCOPED_TRACE(text.italian);
        EXPECT_NE(text.english, "");
        EXPECT_NE(text.german, "");
        // An accelerator in the Italian text has one in the others too.
        EXPECT_EQ(hasAccelerator(text.english), hasAccelerator(text.italian));
        EXPECT_EQ(hasAccelerator(text.german), hasAccelerator(text.italian));
    }
}

TEST(Localisation, LooksUpByTheItalianTextAndKeepsClassicEnglish) {
    struct Case {
        const char* italian;
        int language;
        const char* expected;
    };
    const Case cases[] = {
        {"Impossibile trovare il file: ", 2, "Impossible to find file: "},
        {"Valore Porta Server non accettabile!", 2, "Server Port value is invalid!"},
        {"Kova7K document file", 2, "Kova7k document file"},
        {"&Sovrapponi", 3, "Ü&berlappend"},
        {"Nuova pagina", 1, "Nuova pagina"},
        {"Nuova pagina", 2, "New page"},
        {"Nuova pagina", 3, "Neue Seite"},
        {"Converti prove", 3, "Prüfungen konvertieren"},
        {"Processo terminato!", 2, "Process finished!"},
        {"not in the table", 3, "not in the table"},
        {"Nuova pagina", 0, "Nuova pagina"},  // no such language: the source
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.italian) + " in " + std::to_string(c.language));
        EXPECT_EQ(localise(c.italian, c.language), c.expected);
    }
}

TEST(Localisation, ActiveLanguageFallsBackToItalian) {
    setActiveLanguage(2);
    EXPECT_EQ(localise("Rinomina Documento"), "Rename document");
    // 7 is no language, so the active language falls back to 1 and texts stay Italian.
    setActiveLanguage(7);
    EXPECT_EQ(activeLanguage(), 1);
    EXPECT_EQ(localise("Rinomina Documento"), "Rinomina Documento");
    // The active language is shared by later tests, so it is put back to Italian.
    setActiveLanguage(1);
}

} // namespace
} // namespace kvx::shell
