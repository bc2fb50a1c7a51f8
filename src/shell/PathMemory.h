#pragma once

#include "base/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace kvx::shell {

// The remembered dialog folders, "JEDIVAR.SET": an initialisation file
// (lines "[section]" and "key=value", CRLF line ends) whose keys all live in
// the section "Jedi Path". The keys are literal, some with a leading blank.
inline constexpr std::string_view kPathMemorySection = "Jedi Path";

inline constexpr std::string_view kLastDocPathKey = "Last doc path";
inline constexpr std::string_view kLastEditPathKey = " Last edit path";
inline constexpr std::string_view kLastNormalPathKey = " Last normal path";
inline constexpr std::string_view kDefaultTestsPathKey = "Path Prove Default";
inline constexpr std::string_view kMainTestsPathKey = "Path Main Prove";
inline constexpr std::string_view kLastLoadingModelKey = "Last WHF Used";
inline constexpr std::string_view kPreviewOnKey = "Anteprima FIle";
inline constexpr std::string_view kPreviewFromKey = "Anteprima From";
inline constexpr std::string_view kPreviewToKey = "Anteprima To";

inline constexpr std::size_t kMaxRememberedPathLength = 255;

// Reads an initialisation-file value. Lines may end in CRLF or LF. Section
// and key names match without regard to letter case or to blanks around
// them, as the classic initialisation-file reader matches them (so a file
// that holds "Last edit path" answers the key " Last edit path"); the value
// loses the blanks around it and one pair of enclosing double quotes.
// nullopt when the section or key is missing.
std::optional<std::string> findIniValue(std::string_view content, std::string_view section,
                                        std::string_view key);

// Returns content with key set to value in section: the first line of that
// key is replaced, or a line is added after the section's last entry, or the
// section is added at the end. Every other line is kept as it was; lines are
// written with CRLF. Key and value are written literally ("key=value").
std::string setIniValue(std::string_view content, std::string_view section,
                        std::string_view key, std::string_view value);

// The value of key in "Jedi Path", cut to 255 characters; nullopt when the
// value is empty or the file cannot be read.
std::optional<std::string> ReadRememberedPath(const std::string& filePath, std::string_view key);
// Stores key=value in "Jedi Path" and keeps every other section and key;
// the file is written to a temporary name and renamed into place. An error
// says why on any failure (an unreadable existing file is left alone; a key or value
// holding a line break, or a key holding "=" or starting with "[", is
// refused because it would change the file's structure).
base::Result<void> WriteRememberedPath(const std::string& filePath, std::string_view key, std::string_view value);

// The same on the process-wide file below the install root.
std::optional<std::string> ReadRememberedPath(std::string_view key);
base::Result<void> WriteRememberedPath(std::string_view key, std::string_view value);

} // namespace kvx::shell
