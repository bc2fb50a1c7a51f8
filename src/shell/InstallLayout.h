#pragma once

#include <string>
#include <string_view>

namespace kvx::shell {

// The install layout: the program file lives in <root>/bin/, the settings
// files in <root>/System, projects and element files in <root>/Configurazioni.
// Every folder path here uses "/"; the install root always ends with "/".

// Shown by the caller when the program does not sit in a folder named "bin".
inline constexpr std::string_view kBadInstallPathMessage =
    "L'applicazione non risiede nella directory corretta";

inline constexpr std::string_view kSystemFolderName = "System";
inline constexpr std::string_view kConfigurationsFolderName = "Configurazioni";
// The clients the remote command server answers; without it, every client.
inline constexpr std::string_view kRemoteClientsFileName = "remote-clients.txt";

// Where the install root lies for a program file path, without touching any
// file: the parent of the program's folder when that folder is named "bin"
// (letter case ignored), otherwise the program's folder itself. A path
// without "/" lies in the current folder ("./").
struct InstallRootLocation {
    std::string root;      // ends with "/"
    bool inBinFolder = false;
};
InstallRootLocation locateInstallRoot(std::string_view programPath);

// Sets the process-wide install root from the program path and, when the
// program sits in "bin", creates the "System" and "Configurazioni" folders
// with all missing parents. ok is false only when creating them failed;
// message is kBadInstallPathMessage when the program is not in "bin" (no
// folder is created then), for the caller to show.
struct InstallRootOutcome {
    bool ok = true;
    std::string message;
};
InstallRootOutcome ComputeInstallRoot(std::string_view programPath);
// The same for the running program (ProgramPath()).
InstallRootOutcome ComputeInstallRoot();

// The process-wide install root; "/opt/kova7K/" until ComputeInstallRoot ran.
const std::string& InstallRoot();

// The full path of the running program file (from /proc/self/exe), and its
// folder with a trailing "/". Empty when the system cannot tell.
std::string ProgramPath();
std::string ProgramFolder();

// Files and folders below the install root and beside the program.
std::string SystemFolder();                 // InstallRoot() + "System"
std::string ConfigurationsFolder();         // InstallRoot() + "Configurazioni"
std::string SettingsFilePath();             // System/impostazioni.set
std::string RecentFilesFilePath();          // System/recenti.set
std::string PathMemoryFilePath();           // System/JEDIVAR.SET
std::string DefaultProjectFilePath();       // System/defcfg.set
std::string RemoteClientsFilePath();        // System/remote-clients.txt
std::string ManualFilePath();               // Manuale/kova7000.pdf
std::string TraceLogFilePath();             // ProgramFolder() + "DEBUG_Path.txt"

// Per-user folders that stand in for the shell's special folders.
enum class SpecialFolderId {
    Home,       // $HOME, else the password database's home folder
    UserCache,  // $XDG_CACHE_HOME when absolute, else Home + "/.cache"
    UserData,   // $XDG_DATA_HOME when absolute, else Home + "/.local/share"
};
// The folder's path without a trailing "/", or an empty string when no home
// folder is known.
std::string SpecialFolder(SpecialFolderId id);

// The per-user folder of the working copies of opened documents:
// SpecialFolder(UserCache) + "/Kova7k/Temp". The cache folder is the right
// place for them: they are disposable, rebuilt from their documents, and the
// whole "*.~tm" set is deleted when the main window goes. Empty when no home
// folder is known. The folder is not created here.
std::string TempFolder();

} // namespace kvx::shell
