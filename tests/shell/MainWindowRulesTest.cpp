/*
 * Tests rules of the main window that can run without widgets. They cover the recent list
 * (AddRecent, chooseRecent and the menu captions), the open queue drained one entry per timer tick
 * with trace log lines, and the settings form's mapping to and from SettingsRecord. The settings
 * checks include the port, the header row and the length of texts. File existence is passed in as
 * a lambda, so only the trace log touches the disk.
 */
#include "shell/MainWindowRules.h"

#include "shell/CommandLine.h"
#include "shell/TraceLog.h"

#include "ShellTestFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace kvx::shell {
namespace {

using testing::ShellTestFolder;
using Paths = std::vector<std::string>;

TEST(RecentList, KeepsTheTenNewestFirstAndLeavesKnownPathsInPlace) {
    Paths recent;
    // Each new path goes to the front and returns true; the eleventh pushes doc1 out, leaving
    // doc11 down to doc2.
    for (int i = 1; i <= 11; ++i)
        EXPECT_TRUE(AddRecent(recent, "/d/doc" + std::to_string(i) + ".KVX"));
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), "/d/doc11.KVX");
    EXPECT_EQ(recent.back(), "/d/doc2.KVX");

    // Already present (letter case ignored): it keeps its place.
    EXPECT_FALSE(AddRecent(recent, "/D/DOC5.kvx"));
    EXPECT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), "/d/doc11.KVX");
    // doc5 stays at index 6, after doc11, doc10, doc9, doc8, doc7 and doc6.
    EXPECT_EQ(recent[6], "/d/doc5.KVX");
}

TEST(RecentList, ChoosingAnEntryOpensOnlyExistingDocuments) {
    const std::set<std::string> existing = {"/d/doc.KVX", "/d/doc.kvx", "/d/prova.txt", "/d/kvx"};
    const auto exists = [&](const std::string& path) { return existing.count(path) > 0; };
    struct Case {
        const char* path;
        RecentChoice expected;
    };
    // Only existing .KVX files, in any letter case, open. Other existing names are ignored, even
    // the bare name "kvx". A missing .KVX gives Missing.
    const Case cases[] = {
        {"/d/doc.KVX", RecentChoice::Open},
        {"/d/doc.kvx", RecentChoice::Open},
        {"/d/prova.txt", RecentChoice::Ignore},  // a test file does nothing
        {"/d/kvx", RecentChoice::Ignore},
        {"/d/gone.KVX", RecentChoice::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(chooseRecent(c.path, exists), c.expected);
    }
}

TEST(RecentList, MenuCaptionsCountFromOne) {
    // Indexes count from zero: a recent caption is index+1, a space and the path; a window caption
    // is index+1, '>' and the name.
    EXPECT_EQ(recentMenuCaption(0, "/d/a.KVX"), "1 /d/a.KVX");
    EXPECT_EQ(windowMenuCaption(2, "prova1.txt"), "3>prova1.txt");
}

class OpenQueueTest : public ShellTestFolder {
protected:
    void SetUp() override {
        ShellTestFolder::SetUp();
        // The trace log goes into the test folder so its text can be read back.
        setTraceLogPath(pathOf("DEBUG_Path.txt"));
    }
};

TEST_F(OpenQueueTest, TakesOneEntryPerTickAndTracesIt) {
    // An entry is a path followed by kStx, with an optional "\P" and kStx after it; only the part
    // before the first kStx is the document.
    std::vector<std::string> queue = {std::string("/d/a.KVX") + kStx + "\\P" + kStx, "/d/missing.KVX" + std::string(1, kStx)};
    const auto exists = [](const std::string& path) { return path == "/d/a.KVX"; };

    // An existing document is opened and the timer restarted for the next entry.
    OpenQueueStep first = takeOpenQueueEntry(queue, exists);
    ASSERT_TRUE(first.documentToOpen);
    EXPECT_EQ(*first.documentToOpen, "/d/a.KVX");
    EXPECT_TRUE(first.restartTimer);

    // A missing document opens nothing, and with the queue now empty the timer is not restarted.
    OpenQueueStep second = takeOpenQueueEntry(queue, exists);
    EXPECT_FALSE(second.documentToOpen);
    EXPECT_FALSE(second.restartTimer);
    EXPECT_TRUE(queue.empty());

    // An empty queue gives neither a document nor a restart.
    OpenQueueStep idle = takeOpenQueueEntry(queue, exists);
    EXPECT_FALSE(idle.documentToOpen);
    EXPECT_FALSE(idle.restartTimer);

    // Each taken entry logs a load line and then an exists or not-exists line.
    EXPECT_EQ(readText(pathOf("DEBUG_Path.txt")),
              formatTraceEntry(kTraceLoad, "/d/a.KVX") + formatTraceEntry(kTraceExists, "/d/a.KVX") +
                  formatTraceEntry(kTraceLoad, "/d/missing.KVX") +
                  formatTraceEntry(kTraceNotExists, "/d/missing.KVX"));
}

TEST(SettingsForm, RoundTripKeepsEveryField) {
    SettingsRecord record;
    record.LoadingType = 1;
    record.HeaderRow = 7;
    record.IncludeZero = true;
    record.LimitsMethod = 1;
    record.ServerActive = true;
    record.ServerPort = 5000;
    record.RemotePrinter = "Ufficio";
    record.RemoteOutputFile = "/tmp/out.pdf";
    record.Language = 3;
    record.CloseDocument = true;
    // The stored printer is selected only when it appears in the given list.
    const SettingsForm form = settingsFormFrom(record, {"PDF", "Ufficio"});
    // Language 3 maps to index 2, one less than the stored value.
    EXPECT_EQ(form.languageIndex, 2);
    // LoadingType 1 maps to mode index 0.
    EXPECT_EQ(form.loadingModeIndex, 0);
    ASSERT_TRUE(form.printer);
    EXPECT_EQ(*form.printer, "Ufficio");

    SettingsRecord back;
    const SettingsApplied applied = applySettingsForm(form, back);
    EXPECT_FALSE(applied.invalidPort);
    // associate was not set, so no association write is asked for.
    EXPECT_FALSE(applied.writeAssociation);
    // Comparing serialized bytes checks every field at once.
    EXPECT_EQ(back.toBytes(), record.toBytes());
}

TEST(SettingsForm, PrinterNotListedIsNotSelectedAndStoresEmpty) {
    SettingsRecord record;
    record.RemotePrinter = "Gone";
    SettingsForm form = settingsFormFrom(record, {"PDF"});
    EXPECT_FALSE(form.printer);
    // An unlisted printer leaves form.printer empty, and applying stores "".
    applySettingsForm(form, record);
    EXPECT_EQ(record.RemotePrinter, "");
}

TEST(SettingsForm, PortAndHeaderRowBoxes) {
    struct Case {
        const char* port;
        bool invalid;
        std::int32_t stored;
    };
    // The port is the absolute value of the text. Non-numbers, an empty box and values with no
    // positive int32 give invalidPort and keep 1234. "-2147483648" fails because its absolute
    // value exceeds int32.
    const Case cases[] = {
        {"8080", false, 8080},
        {"-8080", false, 8080},          // the absolute value
        {"abc", true, 1234},             // the message; the port stays
        {"", true, 1234},
        {"-2147483648", true, 1234},     // no positive value of that size
        {"99999999999", true, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        SettingsRecord record;
        record.ServerPort = 1234;
        SettingsForm form = settingsFormFrom(record, {});
        form.portText = c.port;
        form.headerRowText = "x";
        EXPECT_EQ(applySettingsForm(form, record).invalidPort, c.invalid);
        EXPECT_EQ(record.ServerPort, c.stored);
        // A header row box that is not an integer stores 1.
        EXPECT_EQ(record.HeaderRow, 1);  // not an integer: 1
    }
}

TEST(SettingsForm, CutsTextsToTheirCapacity) {
    SettingsRecord record;
    SettingsForm form = settingsFormFrom(record, {});
    // 150 and 300 characters are cut to the record's 100 and 250.
    form.printer = std::string(150, 'p');
    form.outputFile = std::string(300, 'f');
    form.associate = true;
    // associate set asks the caller to write the file association.
    EXPECT_TRUE(applySettingsForm(form, record).writeAssociation);
    EXPECT_EQ(record.RemotePrinter.size(), 100u);
    EXPECT_EQ(record.RemoteOutputFile.size(), 250u);
}

} // namespace
} // namespace kvx::shell
