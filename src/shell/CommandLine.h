#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::shell {

// The command-line routine: it takes the classic command-line text (the
// program path, the document path, optional switches "\P" and "\C") of this
// process or of a second instance, and queues the named document.

// Separates the path from the switches in an open-queue entry.
inline constexpr char kStx = '\x02';

// Builds the classic command-line text from argv. The program path is always
// enclosed in double quotes, as a program started by the desktop sees it, so
// the path extraction below finds the document after it. Every other argument
// is enclosed only when it is empty or holds a blank, a control character or
// a double quote; inside the quotes a double quote becomes \" and the
// backslashes before a double quote or before the closing quote are doubled.
std::string BuildCommandLine(std::span<const std::string> arguments);
std::string BuildCommandLine(int argc, const char* const* argv);

// Splits a command line the classic way: characters up to the blank separate
// arguments, double quotes group blanks into an argument and are removed.
// A pair of quotes with nothing between gives an empty argument.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// The document path in a command line: twice, when the text holds a double
// quote, everything up to and including the first one goes; the text is
// trimmed; when it holds a blank followed by a backslash it is cut before
// that blank; the remaining double quotes become blanks; it is trimmed again.
std::string extractDocumentPath(std::string_view commandLine);

// Resolves a path that holds "../": a relative path is first put below
// currentFolder; then, from left to right, "." parts and empty parts go and
// each ".." removes the part before it (".." at the root stays at the root,
// ".." at the start of a relative path is kept). Symbolic links are not
// followed. A path without "../" is returned unchanged.
std::string resolveParentReferences(std::string_view path, std::string_view currentFolder);

struct TraceEntry {
    std::string tag;
    std::string value;
};

// What the routine decides for one command line.
struct CommandLinePlan {
    std::string documentPath;
    // The open-queue entry: the path, STX, then "\P" STX and/or "\C" STX.
    std::optional<std::string> queueEntry;
    // "ERR->" or "OK->" with the whole command line.
    std::vector<TraceEntry> traceEntries;
};

// The routine without side effects: fileExists answers whether a regular
// file of that path exists.
CommandLinePlan planCommandLine(std::string_view commandLine, std::string_view currentFolder,
                                const std::function<bool(const std::string&)>& fileExists);

// The routine on this machine: resolves against the current folder, checks
// the file system, writes the trace entries to the process-wide trace log and
// returns the entry to append to the open queue (nullopt when nothing opens).
std::optional<std::string> processCommandLine(std::string_view commandLine);

} // namespace kvx::shell
