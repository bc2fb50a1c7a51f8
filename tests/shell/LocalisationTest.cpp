#include "shell/Localisation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kvx::shell {
namespace {

TEST(Localisation, EveryTextExistsOnceInAllThreeLanguages) {
    std::set<std::string> seen;
    for (const LocalisedText& text : localisationTable()) {
        SCOPED_TRACE(text.italian);
        EXPECT_TRUE(seen.insert(text.italian).second) << "listed twice";
        EXPECT_NE(std::string(text.english), "");
        EXPECT_NE(std::string(text.german), "");
        // An accelerator in the Italian text has one in the others too.
        const bool accelerator = std::string(text.italian).find('&') != std::string::npos;
        EXPECT_EQ(std::string(text.english).find('&') != std::string::npos, accelerator);
        EXPECT_EQ(std::string(text.german).find('&') != std::string::npos, accelerator);
    }
}

TEST(Localisation, LooksUpByTheItalianTextAndKeepsClassicEnglish) {
    EXPECT_EQ(localise("Impossibile trovare il file: ", 2), "Impossible to find file: ");
    EXPECT_EQ(localise("Valore Porta Server non accettabile!", 2), "Server Port value is invalid!");
    EXPECT_EQ(localise("Nuova pagina", 2), "New page");
    EXPECT_EQ(localise("Nuova pagina", 1), "Nuova pagina");
    EXPECT_EQ(localise("Nuova pagina", 3), "Neue Seite");
    EXPECT_EQ(localise("not in the table", 3), "not in the table");
}

TEST(Localisation, ActiveLanguageFallsBackToItalian) {
    setActiveLanguage(2);
    EXPECT_EQ(localise("Rinomina Documento"), "Rename document");
    setActiveLanguage(7);
    EXPECT_EQ(activeLanguage(), 1);
    setActiveLanguage(1);
}

} // namespace
} // namespace kvx::shell
