/*
 * Checks how Application reads its settings at start: from the install's System folder, from a
 * file named in StartOptions, or with defaults outside an install. Missing, short or invalid files
 * each leave a notice. Settings and recent files are written by explicit save calls and read back
 * by a new Application built on the same install. The checks also cover command-line loading
 * overrides and the ten-entry recent list.
 */
#include "ApplicationTestSupport.h"

#include "graphs/AutoLimits.h"
#include "shell/SettingsRecord.h"

#include <algorithm>

namespace kvx::application {
namespace {

using testing::InstallFolder;

// True when any notice contains text as a substring, so a test can match a fragment of a longer
// message such as "not found".
bool mentions(const std::vector<std::string>& notices, const std::string& text) {
    return std::any_of(notices.begin(), notices.end(),
                       [&](const std::string& notice) { return notice.find(text) != std::string::npos; });
}

class ApplicationStartUp : public InstallFolder {};

TEST_F(ApplicationStartUp, ReadsTheInstallSettingsAndAppliesTheirLoadingMode) {
    makeInstall();
    // A first start makes the System folder; the settings saved there are
    // read by the next start.
    {
        // first lives in its own scope, so only one Application exists when the second one starts
        // and reads the saved file.
        Application first(StartOptions{programPath(), {}});
        shell::SettingsRecord record = first.settings();
        record.LoadingType = 0;
        record.HeaderRow = 3;
        record.LimitsMethod = 1;
        // record is a copy; applySettings hands it back before saving, otherwise the changes would
        // never reach the file.
        first.applySettings(record);
        ASSERT_TRUE(first.saveSettings());
    }
    Application app(StartOptions{programPath(), {}});
    EXPECT_TRUE(app.notices().empty());
    EXPECT_TRUE(app.inInstall());
    EXPECT_EQ(app.loadingSettings().LoadingType, 0);
    EXPECT_EQ(app.loadingSettings().HeaderRow, 3);
    EXPECT_EQ(app.settings().LimitsMethod, 1);
    // autoLimitsMethod is process-wide state that start-up sets from the record's LimitsMethod.
    EXPECT_EQ(graphs::autoLimitsMethod(), 1);  // the axes draw with the record's method
    EXPECT_EQ(app.defaultProjectPath(), systemFile("defcfg.set"));

    // A command line's choice wins over the record.
    app.overrideLoading({1, 0});
    // Only LoadingType is checked after the override; it becomes 1 although the saved record holds
    // 0.
    EXPECT_EQ(app.loadingSettings().LoadingType, 1);
}

TEST_F(ApplicationStartUp, MissingOrDamagedSettingsKeepTheDefaultsAndSaySo) {
    makeInstall();
    struct Case {
        const char* name;
        std::size_t size;        // 0: no file
        std::uint8_t language;   // byte 368, when the file reaches it
        const char* notice;      // empty: none expected
    };
    const Case cases[] = {
        {"missing", 0, 1, "not found"},
        {"short", 100, 1, "damaged (100 of 1288 bytes)"},
        {"bad language", 1288, 7, "names language 7"},
        {"whole", 1288, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case recreates the folder and removes the previous case's file, so nothing from an
        // earlier case leaks into this one.
        std::filesystem::create_directories(pathOf("install/System"));
        std::filesystem::remove(systemFile("impostazioni.set"));
        if (c.size > 0) {
            std::vector<std::uint8_t> bytes(c.size, 0);
            bytes[0] = 1;  // automatic loading
            // A 100-byte file never reaches the language byte, so the short case fails on size
            // alone.
            if (c.size > 368)
                bytes[368] = c.language;
            writeBytes(systemFile("impostazioni.set"), bytes);
        }
        Application app(StartOptions{programPath(), {}});
        // An empty notice means the whole file was accepted and its language byte is used. Every
        // failing case, including the rejected language 7, leaves Language at 1.
        if (*c.notice == '\0') {
            EXPECT_TRUE(app.notices().empty());
            EXPECT_EQ(app.settings().Language, c.language);
        } else {
            EXPECT_TRUE(mentions(app.notices(), c.notice)) << (app.notices().empty() ? "" : app.notices()[0]);
            EXPECT_EQ(app.settings().Language, 1);
        }
        // Without a file the record's own defaults apply: addressed on row 0.
        EXPECT_EQ(app.loadingSettings().LoadingType, c.size == 0 ? 0 : 1);
    }
}

TEST_F(ApplicationStartUp, NamedSettingsFileReplacesTheInstallOne) {
    // Byte 0 stays 0, so LoadingType reads 0 even though the program path lies outside an install,
    // where it would otherwise be 1.
    std::vector<std::uint8_t> bytes(1288, 0);
    bytes[4] = 7;    // HeaderRow 7, addressed
    bytes[368] = 2;  // English
    writeBytes(pathOf("other.set"), bytes);
    Application named(StartOptions{pathOf("loose/kvxreader"), pathOf("other.set")});
    EXPECT_TRUE(named.notices().empty());
    EXPECT_EQ(named.loadingSettings().LoadingType, 0);
    EXPECT_EQ(named.loadingSettings().HeaderRow, 7);

    // A named file that does not exist gives the same "not found" notice as a missing install
    // file.
    Application missing(StartOptions{pathOf("loose/kvxreader"), pathOf("nowhere.set")});
    EXPECT_TRUE(mentions(missing.notices(), "not found"));
}

TEST_F(ApplicationStartUp, OutsideAnInstallLoadsAutomaticallyWithoutNotices) {
    Application app(StartOptions{pathOf("loose/kvxreader"), {}});
    EXPECT_FALSE(app.inInstall());
    EXPECT_TRUE(app.notices().empty());
    EXPECT_EQ(app.loadingSettings().LoadingType, 1);
    EXPECT_EQ(app.defaultProjectPath(), "");
    // Outside an install there is no default project path, but installMessage always has text to
    // show.
    EXPECT_FALSE(app.installMessage().empty());
}

TEST_F(ApplicationStartUp, RecentFilesKeepTenWithoutRepeats) {
    makeInstall();
    Application app(StartOptions{programPath(), {}});
    // Twelve paths go into a list capped at ten, newest first: t11 sits at index 0, t5 at index 6
    // (11 minus 5), and t0 and t1 drop out.
    for (int i = 0; i < 12; ++i)
        app.addRecentFile("/data/t" + std::to_string(i) + ".KVX");
    app.addRecentFile("/data/T5.kvx");  // listed already: keeps its place
    ASSERT_EQ(app.recentFiles().size(), 10u);
    EXPECT_EQ(app.recentFiles()[0], "/data/t11.KVX");
    EXPECT_EQ(app.recentFiles()[6], "/data/t5.KVX");
    // Matching ignores case: "/data/T5.kvx" is found as t5, appears only once, and keeps its
    // stored spelling.
    EXPECT_EQ(std::count(app.recentFiles().begin(), app.recentFiles().end(), "/data/t5.KVX"), 1);
    ASSERT_TRUE(app.saveRecentFiles());
    // A new Application reads back the list written by saveRecentFiles, order included.
    Application again(StartOptions{programPath(), {}});
    EXPECT_EQ(again.recentFiles(), app.recentFiles());
}

} // namespace
} // namespace kvx::application
