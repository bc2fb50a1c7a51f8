#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kvx::shell {

// The texts the user sees in the three languages of the program. Italian is
// the source: a text is looked up by its Italian form (UTF-8, accelerator
// "&" included) and comes back in the active language.
enum class Language : int { Italian = 1, English = 2, German = 3 };

struct LocalisedText {
    const char* italian;
    const char* english;
    const char* german;
};

// Every text of the table.
std::span<const LocalisedText> localisationTable();

// The active language (1 to 3); 1 until set. A value out of range sets 1.
int activeLanguage();
void setActiveLanguage(int language);

// The text in the language; a text missing from the table comes back as given.
std::string localise(std::string_view italian, int language);
std::string localise(std::string_view italian);

} // namespace kvx::shell
