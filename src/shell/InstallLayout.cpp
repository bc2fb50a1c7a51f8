/*
 * Locates the install root from the program's own path and holds it in one process-wide string.
 * Every install path is built from that string, which keeps its fixed default until
 * ComputeInstallRoot runs. ComputeInstallRoot stores the root even when the program is not in bin,
 * and creates the System and Configurazioni folders only when it is. The per-user folders come
 * from HOME and the XDG variables.
 */
#include "shell/InstallLayout.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace kvx::shell {

namespace {

// Until start-up computes it the install root has a fixed value; with its
// trailing "/" the folders below it still make sense.
std::string& installRootStorage() {
    static std::string root = "/opt/kova7K/";
    return root;
}

bool isBinName(std::string_view name) {
    if (name.size() != 3)
        return false;
    // Compares case-insensitively in ASCII: "Bin" and "bIN" pass, while "bins" already fails on
    // its length.
    const char* upper = "BIN";
    for (std::size_t i = 0; i < 3; ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i])
            return false;
    }
    return true;
}

std::string environmentFolder(const char* name) {
    const char* value = std::getenv(name);
    // Unset or relative values are ignored, so a relative XDG variable falls back to the
    // home-based folder.
    if (value == nullptr || value[0] != '/')
        return {};
    return value;
}

std::string homeFolder() {
    std::string home = environmentFolder("HOME");
    if (home.empty()) {
        // 16384 bytes is the scratch space for the entry's strings. If getpwuid_r fails, home
        // stays empty.
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/')
            home = found->pw_dir;
    }
    // Trailing slashes go, except the one that is the whole of "/".
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return home;
}

std::string xdgFolder(const char* variable, std::string_view homeRelative) {
    std::string folder = environmentFolder(variable);
    if (folder.empty()) {
        const std::string home = homeFolder();
        if (home.empty())
            return {};
        // A home of "/" gives "/.cache" rather than "//.cache".
        folder = (home == "/" ? std::string() : home) + std::string(homeRelative);
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

InstallRootLocation locateInstallRoot(std::string_view programPath) {
    const std::size_t slash = programPath.rfind('/');
    std::string folder =
        slash == std::string_view::npos ? std::string("./") : std::string(programPath.substr(0, slash + 1));
    // The folder without its trailing "/", split at its last "/".
    const std::string_view trimmed = std::string_view(folder).substr(0, folder.size() - 1);
    const std::size_t split = trimmed.rfind('/');
    // A relative "bin/" has the current folder as its parent.
    const std::string_view parent =
        split == std::string_view::npos ? std::string_view("./") : trimmed.substr(0, split + 1);
    const std::string_view last = split == std::string_view::npos ? trimmed : trimmed.substr(split + 1);
    if (!isBinName(last))
        return {std::move(folder), false};
    return {std::string(parent), true};
}

InstallRootOutcome ComputeInstallRoot(std::string_view programPath) {
    InstallRootLocation location = locateInstallRoot(programPath);
    // The root is stored before the check, so a program outside bin still gets its own folder as
    // root.
    installRootStorage() = std::move(location.root);
    if (!location.inBinFolder)
        return {true, std::string(kBadInstallPathMessage)};
    std::error_code error;
    std::filesystem::create_directories(SystemFolder(), error);
    // When System cannot be created, Configurazioni is not attempted.
    if (error)
        return {false, {}};
    std::filesystem::create_directories(ConfigurationsFolder(), error);
    return {!error, {}};
}

InstallRootOutcome ComputeInstallRoot() {
    return ComputeInstallRoot(ProgramPath());
}

const std::string& InstallRoot() {
    return installRootStorage();
}

std::string ProgramPath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the link cannot be read the path is empty. ComputeInstallRoot() then takes "./" as the
    // program folder and reports the bad-install message.
    return error ? std::string() : path.string();
}

std::string ProgramFolder() {
    const std::string path = ProgramPath();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string SystemFolder() {
    return InstallRoot() + std::string(kSystemFolderName);
}

std::string ConfigurationsFolder() {
    return InstallRoot() + std::string(kConfigurationsFolderName);
}

std::string SettingsFilePath() {
    return SystemFolder() + "/impostazioni.set";
}

std::string RecentFilesFilePath() {
    return SystemFolder() + "/recenti.set";
}

std::string PathMemoryFilePath() {
    return SystemFolder() + "/JEDIVAR.SET";
}

std::string DefaultProjectFilePath() {
    return SystemFolder() + "/defcfg.set";
}

std::string RemoteClientsFilePath() {
    return SystemFolder() + "/" + std::string(kRemoteClientsFileName);
}

std::string ManualFilePath() {
    return InstallRoot() + "Manuale/kova7000.pdf";
}

std::string TraceLogFilePath() {
    return ProgramFolder() + "DEBUG_Path.txt";
}

std::string SpecialFolder(SpecialFolderId id) {
    switch (id) {
    case SpecialFolderId::Home:
        return homeFolder();
    case SpecialFolderId::UserCache:
        return xdgFolder("XDG_CACHE_HOME", "/.cache");
    case SpecialFolderId::UserData:
        return xdgFolder("XDG_DATA_HOME", "/.local/share");
    }
    return {};
}

std::string TempFolder() {
    const std::string cache = SpecialFolder(SpecialFolderId::UserCache);
    return cache.empty() ? std::string() : cache + "/Kova7k/Temp";
}

} // namespace kvx::shell
