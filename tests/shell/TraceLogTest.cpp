/*
 * Checks the trace log: each entry is a label line, a "Val->" line holding the value, and a dashed
 * line, all ending in CR LF and appended to whatever the file already holds. Write errors are
 * dropped silently, one test uses the process-wide path set through setTraceLogPath, and another
 * checks that entries appended from several threads never interleave.
 */
#include "shell/TraceLog.h"

#include "ShellTestFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace kvx::shell {
namespace {

using testing::ShellTestFolder;

class TraceLogFile : public ShellTestFolder {};

TEST_F(TraceLogFile, AppendsThreeLineEntries) {
    const std::string log = pathOf("DEBUG_Path.txt");
    appendTraceEntry(log, kTraceError, "\"/opt/k/bin/kvxreader\" \"/tmp/x.KVX\"");
    appendTraceEntry(log, kTraceNotExists, "");
    EXPECT_EQ(readText(log),
              "ERR->\r\n"
              "Val->\"/opt/k/bin/kvxreader\" \"/tmp/x.KVX\"\r\n"
              "-------------\r\n"
              "No Exists->\r\n"
              "Val->\r\n"
              "-------------\r\n");
}

TEST_F(TraceLogFile, KeepsWhatTheFileAlreadyHeld) {
    const std::string log = pathOf("DEBUG_Path.txt");
    writeText(log, "earlier\r\n");
    // The value is written out as raw bytes, with no conversion of the 0xE9 byte.
    appendTraceEntry(log, kTraceOpen, "caf\xE9");
    EXPECT_EQ(readText(log), "earlier\r\nOpen->\r\nVal->caf\xE9\r\n-------------\r\n");
}

TEST_F(TraceLogFile, WriteErrorsAreIgnored) {
    appendTraceEntry(pathOf("no-folder/DEBUG_Path.txt"), kTraceOk, "x");
    // The folder itself is passed as the log path, so opening it as a file fails.
    appendTraceEntry(folder(), kTraceOk, "x");  // a folder, not a file
    EXPECT_TRUE(entries().empty());
}

TEST_F(TraceLogFile, ProcessWideLogGoesToTheChosenPath) {
    const std::string log = pathOf("chosen.txt");
    const std::string previous = traceLogPath();
    setTraceLogPath(log);
    TraceLog(kTraceLoad, "/a.KVX");
    // The previous path is put back before the check so that later tests log where they did
    // before.
    setTraceLogPath(previous);
    EXPECT_EQ(readText(log), formatTraceEntry("LOAD->", "/a.KVX"));
}

// Four threads each append 50 entries of 200 equal letters, giving 200 entries of one fixed size,
// so cutting the text every entrySize bytes must give whole entries.
TEST_F(TraceLogFile, EntriesFromSeveralThreadsStayWhole) {
    const std::string log = pathOf("DEBUG_Path.txt");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 50; ++i)
                appendTraceEntry(log, kTraceExcept, std::string(200, static_cast<char>('a' + t)));
        });
    for (std::thread& thread : threads)
        thread.join();
    const std::string text = readText(log);
    const std::size_t entrySize = formatTraceEntry(kTraceExcept, std::string(200, 'a')).size();
    ASSERT_EQ(text.size(), 200 * entrySize);
    for (std::size_t at = 0; at < text.size(); at += entrySize) {
        // Offset 15 is taken to lie inside the value, so it gives the letter of the thread that
        // wrote the entry; an entry mixed with another thread's bytes matches no single-letter
        // entry.
        const char filler = text[at + 15];
        EXPECT_EQ(text.substr(at, entrySize), formatTraceEntry(kTraceExcept, std::string(200, filler)));
    }
}

} // namespace
} // namespace kvx::shell
