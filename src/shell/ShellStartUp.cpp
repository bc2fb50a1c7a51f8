/*
 * Runs the file work of shell start-up on the process-wide settings record and returns what the
 * main window needs: the install-root message, whether its folders are ready, and the recent-files
 * list.
 */
#include "shell/ShellStartUp.h"

#include "base/Separators.h"
#include "shell/InstallLayout.h"
#include "shell/RecentFiles.h"
#include "shell/SettingsRecord.h"
#include "shell/TraceLog.h"

namespace kvx::shell {

ShellStartUpOutcome startShellFiles(std::string_view programPath) {
    ShellStartUpOutcome outcome;
    SettingsRecord& settings = settingsRecord();
    settings = SettingsRecord::startUpDefaults();
    settings.Language = 1;
    base::setFileDecimalSeparator(base::systemDecimalSeparator());
    settings.LimitsMethod = 0;
    settings.IncludeZero = false;

    // The log goes in the program's folder, so "/opt/app/kvx" gives "/opt/app/DEBUG_Path.txt"; a
    // path without a slash gives the bare file name.
    const std::size_t slash = programPath.rfind('/');
    setTraceLogPath(std::string(slash == std::string_view::npos ? std::string_view()
                                                                : programPath.substr(0, slash + 1)) +
                    "DEBUG_Path.txt");

    const InstallRootOutcome root = ComputeInstallRoot(programPath);
    outcome.message = root.message;
    outcome.foldersReady = root.ok;

    LoadSettings();
    outcome.recentFiles = readRecentFiles(RecentFilesFilePath());
    if (outcome.recentFiles.size() > kMaxRecentFiles)
        outcome.recentFiles.resize(kMaxRecentFiles);
    // The repair comes after loading because the file may hold any byte in that field.
    fixLanguage(settings);
    return outcome;
}

} // namespace kvx::shell
