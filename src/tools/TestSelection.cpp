/*
 * Holds the state of the test selection dialog and the file helpers it needs. Add and Remove edit
 * the ordered path list, and SetPreviewRange parses the range texts. ReadRemembered and
 * WriteRemembered store the preview switch and range under the memory file's keys. PreviewLines
 * reads the lines to show, and LoadingModelNames lists the model files of a folder.
 */
#include "tools/TestSelection.h"

#include "base/FileHelpers.h"

#include "base/NumberText.h"
#include "shell/FileHelpers.h"
#include "shell/PathMemory.h"
#include "testdata/TextLineReader.h"

#include <algorithm>

namespace kvx::tools {

std::string_view TestSelection::Add(const std::string& path) {
    // Paths are compared as exact strings, so a path already listed gives no message, even when
    // ten are listed.
    if (std::find(Selected.begin(), Selected.end(), path) != Selected.end())
        return {};
    if (Selected.size() >= static_cast<std::size_t>(kMaxSelectedTests))
        return kTooManyTestsMessage;
    Selected.push_back(path);
    return {};
}

void TestSelection::Remove(int i) {
    if (i >= 0 && static_cast<std::size_t>(i) < Selected.size())
        Selected.erase(Selected.begin() + i);
}

// A text that does not parse leaves its field unchanged. For example, "0" and "-3" give 1 and 1,
// and "abc" with "2", while the first line is 3, gives 3 and 2, which are then swapped to 2 and 3.
void TestSelection::SetPreviewRange(std::string_view firstText, std::string_view lastText) {
    std::int32_t value = 0;
    if (base::parseInteger(firstText, value))
        PreviewFirst = std::max(value, 1);
    if (base::parseInteger(lastText, value))
        PreviewLast = std::max(value, 1);
    if (PreviewLast < PreviewFirst)
        std::swap(PreviewFirst, PreviewLast);
}

// Unlike SetPreviewRange, this does not clamp or swap, so a stored 0 stays 0. PreviewOn becomes
// true only for the text "1".
void TestSelection::ReadRemembered(const std::string& memoryFile) {
    if (const auto on = shell::ReadRememberedPath(memoryFile, shell::kPreviewOnKey))
        PreviewOn = *on == "1";
    std::int32_t value = 0;
    if (const auto from = shell::ReadRememberedPath(memoryFile, shell::kPreviewFromKey))
        if (base::parseInteger(*from, value))
            PreviewFirst = value;
    if (const auto to = shell::ReadRememberedPath(memoryFile, shell::kPreviewToKey))
        if (base::parseInteger(*to, value))
            PreviewLast = value;
}

void TestSelection::WriteRemembered(const std::string& memoryFile, const std::string& folderShown,
                                    const std::string& modelName) const {
    // With no model chosen, the key is not written and the value stored before remains.
    if (!modelName.empty())
        shell::WriteRememberedPath(memoryFile, shell::kLastLoadingModelKey, modelName);
    shell::WriteRememberedPath(memoryFile, shell::kMainTestsPathKey, folderShown);
    shell::WriteRememberedPath(memoryFile, shell::kPreviewOnKey, PreviewOn ? "1" : "0");
    shell::WriteRememberedPath(memoryFile, shell::kPreviewFromKey, std::to_string(PreviewFirst));
    shell::WriteRememberedPath(memoryFile, shell::kPreviewToKey, std::to_string(PreviewLast));
}

std::vector<std::string> PreviewLines(const std::string& path, std::int32_t first, std::int32_t last) {
    std::vector<std::string> lines;
    testdata::TextLineReader reader;
    if (!reader.open(path))
        return lines;
    std::string_view line;
    // Reading stops at last, so lines after it are never read. A first of 0 or less acts as 1, and
    // a first beyond last gives no lines.
    for (std::int32_t number = 1; number <= last; ++number) {
        if (reader.next(line) != testdata::TextLineReader::Status::Line)
            break;
        if (number < first)
            continue;
        std::string shown(line);
        // Only bytes below 32 become blanks, so bytes 127 and above stay as they are.
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 32)
                c = ' ';
        lines.push_back(std::move(shown));
    }
    return lines;
}

std::vector<std::string> LoadingModelNames(const std::string& folder) {
    std::vector<std::string> files;
    shell::ListFilesByMask(files, base::withTrailingSlash(folder) + "*" + std::string(kLoadingModelExtension));
    std::vector<std::string> names;
    for (const std::string& file : files)
        names.push_back(file.substr(0, file.size() - kLoadingModelExtension.size()));
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kvx::tools
