/*
 * Reads and edits initialisation-style text, and on top of that stores the remembered folders in
 * their file. findIniValue and setIniValue work on text in memory. They share the same line
 * splitting, header detection, key extraction and name matching, so a lookup and an update agree
 * on which line is meant. ReadRememberedPath and WriteRememberedPath add file access, capped at 1
 * MiB. A write reads the existing file, changes one key and replaces the file whole, so every
 * other section survives.
 */
#include "shell/PathMemory.h"

#include "base/AsciiText.h"
#include "base/FileHelpers.h"
#include "shell/InstallLayout.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace kvx::shell {

namespace {

// The file is a handful of lines; anything larger is not one of ours.
constexpr std::size_t kMaxFileBytes = 1u << 20;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    // A trailing CR is trimmed too, for a line that still carries one.
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Names match after trimming and without regard to case: " Last edit path" equals "last edit
// path".
bool sameName(std::string_view a, std::string_view b) { return base::equalsIgnoringCase(trimBlanks(a), trimBlanks(b)); }

// Lines without their CR and LF; a last line without line end counts too.
std::vector<std::string_view> splitLines(std::string_view content) {
    std::vector<std::string_view> lines;
    while (!content.empty()) {
        // "a\r\nb" splits into "a" and "b". With "a\n", the content is empty after the first line,
        // so no empty last line is added. Empty content gives no lines.
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        content.remove_prefix(end + 1);
    }
    return lines;
}

// The section name when the line is a "[name]" header.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trimBlanks(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    // "[Jedi Path]" gives "Jedi Path"; with no closing bracket, the rest of the line is the name.
    return line.substr(0, line.find(']'));
}

// The key of a "key=value" line.
std::optional<std::string_view> keyOf(std::string_view line) {
    // The line splits at the first '=', so a value may itself hold '='.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return line.substr(0, equals);
}

std::optional<std::string> readContent(const std::string& filePath) {
    // One byte beyond the limit is asked for: a file of exactly 1 MiB is accepted, and a larger
    // one is recognised and refused rather than cut.
    auto bytes = base::readFilePrefix(filePath, kMaxFileBytes + 1);
    if (!bytes || bytes->size() > kMaxFileBytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

std::optional<std::string> findIniValue(std::string_view content, std::string_view section,
                                        std::string_view key) {
    bool inSection = false;
    for (std::string_view line : splitLines(content)) {
        // Every header switches the current section, so a section name that appears twice is
        // searched in both places.
        if (const auto name = sectionName(line)) {
            inSection = sameName(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        const auto lineKey = keyOf(line);
        // The first matching key in a matching section wins.
        if (!lineKey || !sameName(*lineKey, key))
            continue;
        // The untrimmed key's length plus one skips past the '=', even when blanks surround the
        // key.
        std::string_view value = trimBlanks(line.substr(lineKey->size() + 1));
        // ` "C:\x" ` gives C:\x; a lone quote is kept.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

std::string setIniValue(std::string_view content, std::string_view section,
                        std::string_view key, std::string_view value) {
    std::vector<std::string> lines;
    for (std::string_view line : splitLines(content))
        lines.emplace_back(line);
    const std::string entry = std::string(key) + "=" + std::string(value);

    // lines.size() marks "section not found".
    std::size_t sectionLine = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i]);
        if (name && sameName(*name, section)) {
            sectionLine = i;
            break;
        }
    }
    if (sectionLine == lines.size()) {
        // A blank line separates the new section, unless the last line is already blank.
        if (!lines.empty() && !trimBlanks(lines.back()).empty())
            lines.emplace_back();
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(entry);
    } else {
        std::size_t lastEntry = sectionLine;
        bool replaced = false;
        // The search stops at the next header, so a key in a later section is never replaced.
        for (std::size_t i = sectionLine + 1; i < lines.size() && !sectionName(lines[i]); ++i) {
            const auto lineKey = keyOf(lines[i]);
            if (lineKey && sameName(*lineKey, key)) {
                lines[i] = entry;
                replaced = true;
                break;
            }
            // Only non-blank lines move lastEntry. With a header at 0, entries at 1 and 2, a blank
            // at 3 and a header at 4, the new key goes in at 3, before the blank line.
            if (!trimBlanks(lines[i]).empty())
                lastEntry = i;
        }
        if (!replaced)
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1), entry);
    }

    std::string out;
    for (const std::string& line : lines) {
        out += line;
        // Every line, the last included, ends in CRLF, so a file written with LF comes back with
        // CRLF.
        out += "\r\n";
    }
    return out;
}

std::optional<std::string> ReadRememberedPath(const std::string& filePath, std::string_view key) {
    const auto content = readContent(filePath);
    if (!content)
        return std::nullopt;
    auto value = findIniValue(*content, kPathMemorySection, key);
    // An empty value counts as not remembered.
    if (!value || value->empty())
        return std::nullopt;
    if (value->size() > kMaxRememberedPathLength)
        value->resize(kMaxRememberedPathLength);
    return value;
}

base::Result<void> WriteRememberedPath(const std::string& filePath, std::string_view key, std::string_view value) {
    const std::string_view trimmedKey = trimBlanks(key);
    // Emptiness and a leading '[' are checked on the trimmed key; '=' and line breaks on the raw
    // key. The value may hold '=', because the read splits at the first '='.
    if (trimmedKey.empty() || trimmedKey.front() == '[' || key.find('=') != std::string_view::npos ||
        hasLineBreak(key) || hasLineBreak(value))
        return base::Error{"cannot write " + filePath + ": the key or the value would change the file's structure", 0};
    std::string content;
    std::error_code error;
    const bool exists = std::filesystem::exists(filePath, error);
    // An error while checking tells apart "cannot check" from "absent", so an unknown state never
    // leads to writing.
    if (error)
        return base::Error{"cannot write " + filePath + ": " + base::fileErrorText(error.value()), 0};
    // An absent file starts from empty content, so the result holds only the section and the key.
    if (exists) {
        auto existing = readContent(filePath);
        // An existing file that cannot be read, or that is over 1 MiB, is kept and the write is
        // refused.
        if (!existing)
            return base::Error{"cannot write " + filePath + ": the file there cannot be read, so it is kept", 0};
        content = std::move(*existing);
    }
    return base::writeFileReplacing(filePath, setIniValue(content, kPathMemorySection, key, value));
}

std::optional<std::string> ReadRememberedPath(std::string_view key) {
    return ReadRememberedPath(PathMemoryFilePath(), key);
}

base::Result<void> WriteRememberedPath(std::string_view key, std::string_view value) {
    return WriteRememberedPath(PathMemoryFilePath(), key, value);
}

} // namespace kvx::shell
