#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvx::shell {

// The texts the user sees in the three languages of the program. Italian is
// the source: a text is looked up by its Italian form (UTF-8, accelerator
// "&" included) and comes back in the active language. The English and
// German texts live in po/en.po and po/de.po, compiled into the program.
enum class Language : int { Italian = 1, English = 2, German = 3 };

struct LocalisedText {
    std::string context;  // empty unless one Italian text has two translations
    std::string italian;
    std::string english;  // empty when the catalogue lacks it
    std::string german;
};

// Every text of the catalogues, ordered by context, then Italian text.
std::vector<LocalisedText> localisationTable();

// The active language (1 to 3); 1 until set. A value out of range sets 1.
int activeLanguage();
void setActiveLanguage(int language);

// The text in the language; a text missing from the catalogue comes back as given.
std::string localise(std::string_view italian, int language);
std::string localise(std::string_view italian);
// The same for an Italian text that needs a context to tell its meanings apart.
std::string localiseInContext(std::string_view context, std::string_view italian, int language);

} // namespace kvx::shell
