/*
 * Converts between argument lists and the classic quoted command-line text, and decides what a
 * command line opens. planCommandLine chains extractDocumentPath, resolveParentReferences and the
 * caller's existence test into the document path, then reads the switches from the
 * splitCommandLine tokens. processCommandLine supplies the current folder and the file system and
 * sends the resulting trace entries to the trace log.
 */
#include "shell/CommandLine.h"

#include "base/AsciiText.h"

#include "shell/TraceLog.h"

#include <filesystem>
#include <system_error>

namespace kvx::shell {

namespace {

// Blanks in the classic sense: the blank and every control character.
bool isBlankOrControl(char c) {
    // Casting to unsigned char keeps bytes above 127, such as parts of UTF-8 names, from counting
    // as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlankOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

void appendQuoted(std::string& out, std::string_view argument) {
    out += '"';
    // Backslashes are held back until the next character shows how many to write. In a\"b the
    // single backslash becomes three before the quote, giving "a\\\"b". Before any other character
    // they are written unchanged.
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and the quote escaped.
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // Backslashes before the closing quote are doubled.
    out.append(2 * backslashes, '\\');
    out += '"';
}

bool needsQuotes(std::string_view argument) {
    if (argument.empty())
        return true;
    for (char c : argument)
        if (isBlankOrControl(c) || c == '"')
            return true;
    return false;
}

} // namespace

std::string BuildCommandLine(std::span<const std::string> arguments) {
    std::string commandLine;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            commandLine += ' ';
        // Index 0 is always quoted so that extractDocumentPath's two quote cuts land right after
        // the program path.
        if (i == 0 || needsQuotes(arguments[i]))
            appendQuoted(commandLine, arguments[i]);
        else
            commandLine += arguments[i];
    }
    return commandLine;
}

std::string BuildCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc && argv[i] != nullptr; ++i)
        arguments.emplace_back(argv[i]);
    return BuildCommandLine(arguments);
}

std::vector<std::string> splitCommandLine(std::string_view commandLine) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (true) {
        while (i < commandLine.size() && isBlankOrControl(commandLine[i]))
            ++i;
        if (i >= commandLine.size())
            break;
        std::string token;
        bool quoted = false;
        // A quote toggles grouping and is dropped, so a"b c"d gives the one token ab cd; an
        // unclosed quote runs to the end of the text.
        for (; i < commandLine.size() && (quoted || !isBlankOrControl(commandLine[i])); ++i) {
            if (commandLine[i] == '"')
                quoted = !quoted;
            else
                token += commandLine[i];
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::string extractDocumentPath(std::string_view commandLine) {
    std::string text(commandLine);
    // For "/bin/kvx" "/doc a.kvx" \P the two cuts leave "/doc a.kvx" \P with a leading blank.
    // Trimming and the cut at the blank-backslash leave "/doc a.kvx" with its quotes. Those quotes
    // turn into blanks and are trimmed away, giving /doc a.kvx.
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t quote = text.find('"');
        if (quote != std::string::npos)
            text.erase(0, quote + 1);
    }
    text = std::string(trim(text));
    const std::size_t switchStart = text.find(" \\");
    if (switchStart != std::string::npos)
        text.resize(switchStart);
    for (char& c : text)
        if (c == '"')
            c = ' ';
    return std::string(trim(text));
}

std::string resolveParentReferences(std::string_view path, std::string_view currentFolder) {
    // Only text holding "../" is resolved, so a/.. or ./x come back as given. Past this check the
    // path is never empty, which front() below relies on.
    if (path.find("../") == std::string_view::npos)
        return std::string(path);
    std::string combined;
    if (path.front() == '/' || currentFolder.empty())
        combined = std::string(path);
    else
        combined = std::string(currentFolder) + "/" + std::string(path);

    const bool absolute = combined.front() == '/';
    std::vector<std::string_view> parts;
    std::string_view rest = combined;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        // In an absolute path a surplus ".." is dropped, so /a/../.. gives "/". In a relative one
        // with an empty current folder it is kept, so ../x/.. gives "..".
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
            continue;
        }
        parts.push_back(part);
    }
    std::string resolved = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            resolved += '/';
        resolved.append(parts[i]);
    }
    return resolved.empty() ? std::string(".") : resolved;
}

CommandLinePlan planCommandLine(std::string_view commandLine, std::string_view currentFolder,
                                const std::function<bool(const std::string&)>& fileExists) {
    CommandLinePlan plan;
    plan.documentPath = resolveParentReferences(extractDocumentPath(commandLine), currentFolder);
    if (plan.documentPath.empty() || !fileExists(plan.documentPath)) {
        plan.traceEntries.push_back({std::string(kTraceError), std::string(commandLine)});
        return plan;
    }
    plan.traceEntries.push_back({std::string(kTraceOk), std::string(commandLine)});

    std::string entry = plan.documentPath + kStx;
    // The arguments after the document path, up to the first empty one.
    const std::vector<std::string> tokens = splitCommandLine(commandLine);
    // Tokens 0 and 1 are the program and the document, so switches start at index 2. Each token is
    // searched in upper case and may add both switches. The scan ends at the first empty token.
    for (std::size_t i = 2; i < tokens.size() && !tokens[i].empty(); ++i) {
        const std::string upper = base::toUpperAscii(tokens[i]);
        if (upper.find("\\P") != std::string::npos)
            entry.append("\\P").push_back(kStx);
        if (upper.find("\\C") != std::string::npos)
            entry.append("\\C").push_back(kStx);
    }
    plan.queueEntry = std::move(entry);
    return plan;
}

std::optional<std::string> processCommandLine(std::string_view commandLine) {
    std::error_code error;
    // When the current folder cannot be read an empty one is passed instead, so a relative path is
    // resolved without it.
    const std::string currentFolder = std::filesystem::current_path(error).string();
    const auto isFile = [](const std::string& path) {
        std::error_code statusError;
        return std::filesystem::is_regular_file(path, statusError);
    };
    CommandLinePlan plan = planCommandLine(commandLine, error ? std::string() : currentFolder, isFile);
    for (const TraceEntry& entry : plan.traceEntries)
        TraceLog(entry.tag, entry.value);
    return std::move(plan.queueEntry);
}

} // namespace kvx::shell
