#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvx::shell {

// What the start-up of the shell's files produced, for the main window.
struct ShellStartUpOutcome {
    // The message to show ("L'applicazione non risiede nella directory
    // corretta") or empty.
    std::string message;
    // False when the install's folders could not be created.
    bool foldersReady = true;
    // "recenti.set" as read, most recent first, at most 10 entries.
    std::vector<std::string> recentFiles;
};

// The file steps of main window creation, in order: the settings record
// back to its start-up state with Language 1, the file
// decimal separator set to the system's, LimitsMethod and IncludeZero 0,
// the install root from programPath with its folders, the settings record
// from "impostazioni.set", the recent-files list, and Language put back to 1
// when it is out of range. The trace log goes beside the program.
ShellStartUpOutcome startShellFiles(std::string_view programPath);

} // namespace kvx::shell
