/*
 * Tests how the shell finds its install root from the program path. It covers the folders and
 * files derived from that root, the temp and user folders taken from environment variables, and
 * the start-up step that loads settings and recent files. ScopedEnvironment lets a case set or
 * clear a variable and restores it when the case ends. The ShellStartUp fixture prepares
 * inst/System and puts back the trace log path afterwards. This is needed because startShellFiles
 * moves the log next to the program, and settingsRecord() keeps its values across tests in the
 * process.
 */
#include "shell/InstallLayout.h"

#include "base/Separators.h"
#include "shell/RecentFiles.h"
#include "shell/SettingsRecord.h"
#include "shell/ShellStartUp.h"
#include "shell/TraceLog.h"

#include "ShellTestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace kvx::shell {
namespace {

using testing::ShellTestFolder;

// Sets or clears an environment variable and puts the old value back.
class ScopedEnvironment {
public:
    // The old value is saved before the variable is changed, so the destructor can put it back.
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        // getenv's pointer may not survive a later setenv, so the value is copied into a string
        // now.
        if (const char* old = std::getenv(name))
            m_previous = old;
        // A null value removes the variable, letting a case test the fallback for an unset
        // variable.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Restores the saved value, or removes the variable if it was unset at construction.
    ~ScopedEnvironment() {
        if (m_previous)
            setenv(m_name, m_previous->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Points at the caller's string, which must outlive the object; the tests pass literals.
    const char* m_name;
    // Empty when the variable was unset at construction.
    std::optional<std::string> m_previous;
};

// The program counts as in bin only when its folder is named bin in any letter case. Then the root
// is the parent of that folder; otherwise it is the program's own folder. Roots end with '/', and
// a bare relative name gives "./", e.g. "bin/prog" gives "./" and "prog" gives "./".
TEST(InstallLayout, InstallRootIsTheParentOfBin) {
    struct Case { const char* program; const char* root; bool inBin; };
    const Case cases[] = {
        {"/opt/x/bin/prog", "/opt/x/", true},
        {"/opt/x/Bin/prog", "/opt/x/", true},   // letter case ignored
        {"/opt/x/BIN/prog", "/opt/x/", true},
        {"/bin/prog", "/", true},
        {"bin/prog", "./", true},
        {"/opt/x/binx/prog", "/opt/x/binx/", false},
        {"/opt/bin/x/prog", "/opt/bin/x/", false},
        {"/opt/x/bi/prog", "/opt/x/bi/", false},
        {"/prog", "/", false},
        {"prog", "./", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const InstallRootLocation location = locateInstallRoot(c.program);
        EXPECT_EQ(location.root, c.root);
        EXPECT_EQ(location.inBinFolder, c.inBin);
    }
}

class InstallTree : public ShellTestFolder {};

TEST_F(InstallTree, ProgramInBinGetsItsFoldersCreated) {
    // The program file need not exist; only the folders below the root are created.
    const InstallRootOutcome outcome = ComputeInstallRoot(pathOf("inst/bin/kvxreader"));
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(outcome.message.empty());
    EXPECT_EQ(InstallRoot(), pathOf("inst/"));
    // A program in bin gets System and Configurazioni created below the root.
    EXPECT_TRUE(std::filesystem::is_directory(pathOf("inst/System")));
    EXPECT_TRUE(std::filesystem::is_directory(pathOf("inst/Configurazioni")));
    // Every derived path hangs off the root that ComputeInstallRoot just stored, so these calls
    // depend on that call coming first.
    EXPECT_EQ(SettingsFilePath(), pathOf("inst/System/impostazioni.set"));
    EXPECT_EQ(RecentFilesFilePath(), pathOf("inst/System/recenti.set"));
    EXPECT_EQ(PathMemoryFilePath(), pathOf("inst/System/JEDIVAR.SET"));
    EXPECT_EQ(DefaultProjectFilePath(), pathOf("inst/System/defcfg.set"));
    EXPECT_EQ(ConfigurationsFolder(), pathOf("inst/Configurazioni"));
    EXPECT_EQ(ManualFilePath(), pathOf("inst/Manuale/kova7000.pdf"));
}

TEST_F(InstallTree, ProgramOutsideBinGetsTheMessageAndNoFolder) {
    std::filesystem::create_directories(pathOf("inst/app"));
    const InstallRootOutcome outcome = ComputeInstallRoot(pathOf("inst/app/kvxreader"));
    // Being outside bin is still ok; only the message tells the caller.
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.message, "L'applicazione non risiede nella directory corretta");
    EXPECT_EQ(InstallRoot(), pathOf("inst/app/"));
    // Without a bin folder nothing is created below the root.
    EXPECT_FALSE(std::filesystem::exists(pathOf("inst/app/System")));
    EXPECT_FALSE(std::filesystem::exists(pathOf("inst/app/Configurazioni")));
}

TEST_F(InstallTree, FolderCreationFailureIsReported) {
    std::filesystem::create_directories(pathOf("inst/bin"));
    // A file named System blocks the folder, so the outcome is not ok.
    writeText(pathOf("inst/System"), "a file where the folder belongs");
    EXPECT_FALSE(ComputeInstallRoot(pathOf("inst/bin/kvxreader")).ok);
}

TEST(InstallLayout, TempFolderIsBelowTheUserCache) {
    struct Case { const char* cache; const char* home; const char* expected; };
    // An absolute XDG_CACHE_HOME is used with any trailing '/' dropped. An unset, empty or
    // relative value falls back to HOME plus "/.cache", and HOME "/" gives "/.cache".
    const Case cases[] = {
        {"/x/cache", "/home/u", "/x/cache/Kova7k/Temp"},
        {"/x/cache/", "/home/u", "/x/cache/Kova7k/Temp"},
        {nullptr, "/home/u", "/home/u/.cache/Kova7k/Temp"},
        {"", "/home/u/", "/home/u/.cache/Kova7k/Temp"},
        {"relative/cache", "/home/u", "/home/u/.cache/Kova7k/Temp"},  // relative values are ignored
        {nullptr, "/", "/.cache/Kova7k/Temp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Both objects end with the loop body, so each case starts from the variables as they were
        // before the loop.
        ScopedEnvironment cache("XDG_CACHE_HOME", c.cache);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(TempFolder(), c.expected);
    }
    ScopedEnvironment data("XDG_DATA_HOME", nullptr);
    ScopedEnvironment home("HOME", "/home/u");
    // With XDG_DATA_HOME unset, user data falls back to HOME plus "/.local/share".
    EXPECT_EQ(SpecialFolder(SpecialFolderId::UserData), "/home/u/.local/share");
    EXPECT_EQ(SpecialFolder(SpecialFolderId::Home), "/home/u");
}

TEST(InstallLayout, ProgramPathIsTheRunningTestProgram) {
    const std::string path = ProgramPath();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    // ProgramFolder ends with a separator, since the file name is appended with no '/' between.
    EXPECT_EQ(ProgramFolder() + std::filesystem::path(path).filename().string(), path);
    // The trace log sits in the program's folder.
    EXPECT_EQ(TraceLogFilePath(), ProgramFolder() + "DEBUG_Path.txt");
}

class ShellStartUp : public ShellTestFolder {
protected:
    void SetUp() override {
        ShellTestFolder::SetUp();
        // Saved because startShellFiles sets the trace log path and later tests must not inherit
        // it.
        m_previousLog = traceLogPath();
        // Only System is made; inst/bin stays absent, so the program path never has to exist.
        std::filesystem::create_directories(pathOf("inst/System"));
    }
    void TearDown() override {
        setTraceLogPath(m_previousLog);
        ShellTestFolder::TearDown();
    }
    std::string program() const { return pathOf("inst/bin/kvxreader"); }

private:
    std::string m_previousLog;
};

TEST_F(ShellStartUp, ZeroSettingsFileStartsInItalianWithAddressedLoading) {
    // 1288 zero bytes is a settings file with every field zero.
    writeBytes(pathOf("inst/System/impostazioni.set"), std::vector<std::uint8_t>(1288, 0));
    // A nonzero port before loading shows that the 0 checked later comes from the file.
    settingsRecord().ServerPort = 99;  // left from an earlier run in this process
    const ShellStartUpOutcome outcome = startShellFiles(program());
    EXPECT_TRUE(outcome.message.empty());
    EXPECT_TRUE(outcome.foldersReady);
    const SettingsRecord& settings = settingsRecord();
    // The stored Language 0 is raised to 1 after loading.
    EXPECT_EQ(settings.Language, 1);
    EXPECT_EQ(settings.LoadingType, 0);
    EXPECT_EQ(settings.HeaderRow, 0);
    EXPECT_FALSE(settings.ServerActive);
    EXPECT_EQ(settings.ServerPort, 0);
    // startShellFiles points the trace log into the program's folder.
    EXPECT_EQ(traceLogPath(), pathOf("inst/bin/DEBUG_Path.txt"));
}

TEST_F(ShellStartUp, LanguageIsFixedUpAfterLoading) {
    // Each pair is a stored byte and the Language expected after loading: 7 and 0 become 1, while
    // 2 and 3 are kept.
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {{7, 1}, {0, 1}, {2, 2}, {3, 3}};
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(stored));
        std::vector<std::uint8_t> bytes(1288, 0);
        // Offset 368 of the 1288-byte record is the byte that becomes Language.
        bytes[368] = stored;
        writeBytes(pathOf("inst/System/impostazioni.set"), bytes);
        startShellFiles(program());
        EXPECT_EQ(settingsRecord().Language, expected);
    }
}

TEST_F(ShellStartUp, MissingFilesLeaveTheDefaults) {
    base::ScopedDecimalSeparator separator(',');
    // The file separator is set to '.' first, so the check below shows start-up setting it to ','.
    base::setFileDecimalSeparator('.');
    const ShellStartUpOutcome outcome = startShellFiles(program());
    EXPECT_EQ(base::fileDecimalSeparator(), ',');
    EXPECT_TRUE(outcome.recentFiles.empty());
    // With no settings file the record serializes to all zeros except Language at offset 368,
    // which is 1.
    const auto bytes = settingsRecord().toBytes();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], i == 368 ? 1 : 0) << i;
}

TEST_F(ShellStartUp, KeepsTenRecentFiles) {
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i)
        paths.push_back("/docs/" + std::to_string(i) + ".KVX");
    // Twelve paths are written; loading keeps the first ten in their order.
    ASSERT_TRUE(writeRecentFiles(pathOf("inst/System/recenti.set"), paths));
    const ShellStartUpOutcome outcome = startShellFiles(program());
    paths.resize(10);
    EXPECT_EQ(outcome.recentFiles, paths);
}

} // namespace
} // namespace kvx::shell
