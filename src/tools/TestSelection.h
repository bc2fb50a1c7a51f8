#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::tools {

inline constexpr int kMaxSelectedTests = 10;
inline constexpr std::string_view kTooManyTestsMessage = "Attenzione al massimo si possono caricare 10 prove";
inline constexpr std::string_view kSelectOneFileMessage = "Occorre selezionare almeno un file!";
inline constexpr std::string_view kLoadingModelExtension = ".WHF";

// The state of the test selection dialog ("Seleziona prove"): up to ten
// test paths in order, the preview switch and the preview range (1-based
// lines). Operations return the message the dialog shows, empty when there
// is none.
class TestSelection {
public:
    std::vector<std::string> Selected;
    bool PreviewOn = false;
    std::int32_t PreviewFirst = 1;
    std::int32_t PreviewLast = 3;

    // Adds a path unless it is listed; refused with the message when ten
    // are listed.
    std::string_view Add(const std::string& path);
    // Removes entry i (a double click or Delete); nothing for another i.
    void Remove(int i);
    // "Definisci Anteprima": a text that is an integer replaces its line
    // (0 or less becomes 1), any other text leaves it; the two are swapped
    // when the last comes before the first.
    void SetPreviewRange(std::string_view firstText, std::string_view lastText);
    // OK needs at least one file.
    std::string_view OkRefusal() const { return Selected.empty() ? kSelectOneFileMessage : std::string_view(); }

    // Reads the preview settings from the remembered values of memoryFile
    // ("Anteprima FIle", "Anteprima From", "Anteprima To"); missing or
    // unreadable values leave the defaults.
    void ReadRemembered(const std::string& memoryFile);
    // On OK: stores the preview settings, the folder shown ("Path Main
    // Prove") and the chosen model name ("Last WHF Used", only when one is
    // chosen). Failures are ignored.
    void WriteRemembered(const std::string& memoryFile, const std::string& folderShown,
                         const std::string& modelName) const;
};

// The preview of a test file: lines first to last (1-based), each control
// character (tabs included) shown as a blank; an unreadable file gives what
// was read. Reading stops after the last line.
std::vector<std::string> PreviewLines(const std::string& path, std::int32_t first, std::int32_t last);

// The names, without ".WHF", of the loading models in a folder, sorted.
std::vector<std::string> LoadingModelNames(const std::string& folder);

} // namespace kvx::tools
