/*
 * Tests the round trip between argument lists and one command-line text, finding the document path
 * in such a text, and resolving "../" against a current folder. It also tests planning what a line
 * asks for: a queue entry (the document path followed by STX, then each recognised switch followed
 * by STX) and one trace entry tagged "OK->" or "ERR->". planCommandLine takes the existence check
 * as a callback, so most tests need no files. CommandLineOnDisk runs processCommandLine on a real
 * folder. It points the trace log and the current folder there and restores both afterwards.
 */
#include "shell/CommandLine.h"

#include "shell/TraceLog.h"

#include "ShellTestFolder.h"

#include <gtest/gtest.h>

namespace kvx::shell {
namespace {

using testing::ShellTestFolder;
using Arguments = std::vector<std::string>;

// The separator that ends the document path and each switch in a queue entry.
const std::string kStxText(1, kStx);

TEST(CommandLine, BuildsTheClassicTextFromArguments) {
    struct Case { Arguments arguments; const char* expected; };
    // Arguments with blanks, tabs or quotes, and empty ones, are quoted, and quotes inside are
    // escaped with a backslash. Backslashes are doubled only before a quote, the closing one
    // included; all others stay as they are.
    const Case cases[] = {
        {{"/opt/k/bin/kvxreader"}, R"("/opt/k/bin/kvxreader")"},  // the program is always quoted
        {{"/p", "/d/doc.KVX"}, R"("/p" /d/doc.KVX)"},
        {{"/p", "/d/my doc.KVX", "\\P"}, R"("/p" "/d/my doc.KVX" \P)"},
        {{"/p", "tab\there"}, "\"/p\" \"tab\there\""},
        {{"/p", ""}, R"("/p" "")"},
        {{"/p", "say \"hi\""}, R"("/p" "say \"hi\"")"},
        {{"/p", "a\\\"b"}, R"("/p" "a\\\"b")"},           // backslash before a quote doubled
        {{"/p", "dir with blank\\"}, R"("/p" "dir with blank\\")"},  // before the closing quote
        {{"/p", "a\\b"}, R"("/p" a\b)"},
        {{"/p", "a\\\\b c"}, R"("/p" "a\\b c")"},          // other backslashes unchanged
        {{"/my prog", "x"}, R"("/my prog" x)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(BuildCommandLine(c.arguments), c.expected);
    }
    const char* argv[] = {"/p", "a b", nullptr};
    // The count 2 limits the arguments read; the trailing null only ends the array.
    EXPECT_EQ(BuildCommandLine(2, argv), R"("/p" "a b")");
}

TEST(CommandLine, SplitsWithBlanksAndQuotes) {
    struct Case { const char* text; Arguments tokens; };
    // Blanks and tabs separate tokens. Quotes group text and are dropped even inside a token: a"b
    // c"d gives "ab cd". A pair of quotes gives an empty token, and an unclosed quote runs to the
    // end of the text.
    const Case cases[] = {
        {R"("/p" "/d/my doc.KVX" \P)", {"/p", "/d/my doc.KVX", "\\P"}},
        {"  a\t b  ", {"a", "b"}},
        {R"(a"b c"d e)", {"ab cd", "e"}},
        {R"("/p" "" \C)", {"/p", "", "\\C"}},
        {"", {}},
        {R"("unterminated x)", {"unterminated x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitCommandLine(c.text), c.tokens);
    }
}

TEST(CommandLine, ExtractsTheDocumentPath) {
    struct Case { const char* text; const char* path; };
    // The path is the first argument after the quoted program, without its quotes. Switches and
    // empty arguments after it are ignored, and only the program gives an empty path.
    const Case cases[] = {
        {R"("/opt/k/bin/kvxreader" "/data/prova 1.KVX")", "/data/prova 1.KVX"},
        {R"("/opt/k/bin/kvxreader" /data/doc.KVX)", "/data/doc.KVX"},
        {R"("/opt/k/bin/kvxreader" "/data/doc.KVX" \P \C)", "/data/doc.KVX"},
        {R"("/opt/k/bin/kvxreader" /data/doc.KVX \p)", "/data/doc.KVX"},
        {R"("/opt/k/bin/kvxreader" "/data/doc.KVX" "" \C)", "/data/doc.KVX"},
        {R"(  "/p"   "/data/doc.KVX"   )", "/data/doc.KVX"},
        {R"("/opt/k/bin/kvxreader")", ""},
        {R"("/opt/k/bin/kvxreader"   )", ""},
        {"", ""},
        // Without the program's quotes the whole text is taken, as the classic routine does.
        {"/opt/k/bin/kvxreader /data/doc.KVX", "/opt/k/bin/kvxreader /data/doc.KVX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(extractDocumentPath(c.text), c.path);
    }
}

TEST(CommandLine, ResolvesParentReferences) {
    struct Case { const char* path; const char* current; const char* resolved; };
    // Only paths containing "../" change: a relative one is first joined to the current folder,
    // "." and doubled slashes are dropped, and ".." never climbs above the root. With an empty
    // current folder the path stays as is, and "a..KVX" is not a parent reference.
    const Case cases[] = {
        {"../docs/a.KVX", "/home/u/work", "/home/u/docs/a.KVX"},
        {"/data/x/../a.KVX", "/cwd", "/data/a.KVX"},
        {"/../a.KVX", "/cwd", "/a.KVX"},
        {"a/./b/../../c.KVX", "/cwd", "/cwd/c.KVX"},
        {"../../../../a.KVX", "/x", "/a.KVX"},
        {"..//a//b/../c.KVX", "/x/y/", "/x/a/c.KVX"},
        {"../a.KVX", "", "../a.KVX"},
        {"/data/a.KVX", "/cwd", "/data/a.KVX"},      // no "../": unchanged
        {"rel/a.KVX", "/cwd", "rel/a.KVX"},
        {"/data/a..KVX", "/cwd", "/data/a..KVX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(resolveParentReferences(c.path, c.current), c.resolved);
    }
}

TEST(CommandLine, MissingFileGivesOneErrorEntryAndNothingToOpen) {
    const char* lines[] = {R"("/opt/k/bin/kvxreader" "/no/such.KVX")", R"("/opt/k/bin/kvxreader")"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        int asked = 0;
        // The check counts its calls and reports every path as missing.
        const CommandLinePlan plan = planCommandLine(line, "/cwd", [&](const std::string&) {
            ++asked;
            return false;
        });
        EXPECT_FALSE(plan.queueEntry);
        ASSERT_EQ(plan.traceEntries.size(), 1u);
        EXPECT_EQ(plan.traceEntries[0].tag, "ERR->");
        EXPECT_EQ(plan.traceEntries[0].value, line);
        // The line holding only the program has no path to check, so the check may not be called
        // at all.
        EXPECT_LE(asked, 1);
    }
}

TEST(CommandLine, QueueEntryCarriesTheSwitches) {
    struct Case { Arguments after; std::string entryTail; };
    // Switches match either case and are written in upper case. "\Pother" counts as \P, and an
    // unknown switch is ignored. An argument holding both letters gives \P then \C; separate
    // arguments keep their own order.
    const Case cases[] = {
        {{}, ""},
        {{"\\P"}, "\\P" + kStxText},
        {{"\\p"}, "\\P" + kStxText},
        {{"\\c"}, "\\C" + kStxText},
        {{"\\cx\\P"}, "\\P" + kStxText + "\\C" + kStxText},  // both, "\P" first
        {{"\\C", "\\P"}, "\\C" + kStxText + "\\P" + kStxText},
        {{"\\P", "", "\\C"}, "\\P" + kStxText},                 // stops at an empty argument
        {{"\\Pother", "\\X"}, "\\P" + kStxText},
        {{"\\X"}, ""},
    };
    const std::string document = "/data/my doc.KVX";
    for (const Case& c : cases) {
        Arguments arguments = {"/opt/k/bin/kvxreader", document};
        arguments.insert(arguments.end(), c.after.begin(), c.after.end());
        const std::string line = BuildCommandLine(arguments);
        SCOPED_TRACE(line);
        const CommandLinePlan plan =
            planCommandLine(line, "/cwd", [&](const std::string& path) { return path == document; });
        ASSERT_TRUE(plan.queueEntry);
        EXPECT_EQ(*plan.queueEntry, document + kStxText + c.entryTail);
        ASSERT_EQ(plan.traceEntries.size(), 1u);
        EXPECT_EQ(plan.traceEntries[0].tag, "OK->");
        EXPECT_EQ(plan.traceEntries[0].value, line);
    }
}

TEST(CommandLine, ParentReferencesAreResolvedBeforeTheCheck) {
    std::string asked;
    // The check must receive the path already resolved against the current folder, and the entry
    // carries that resolved path.
    const CommandLinePlan plan = planCommandLine(R"("/p" ../docs/a.KVX)", "/home/u/work",
                                                 [&](const std::string& path) {
                                                     asked = path;
                                                     return true;
                                                 });
    EXPECT_EQ(asked, "/home/u/docs/a.KVX");
    EXPECT_EQ(plan.queueEntry, "/home/u/docs/a.KVX" + kStxText);
}

class CommandLineOnDisk : public ShellTestFolder {
protected:
    void SetUp() override {
        ShellTestFolder::SetUp();
        m_previousLog = traceLogPath();
        m_previousFolder = std::filesystem::current_path();
        // Each test writes its trace into its own folder instead of the shared log.
        setTraceLogPath(pathOf("DEBUG_Path.txt"));
    }
    void TearDown() override {
        setTraceLogPath(m_previousLog);
        // The log and the current folder are restored before the folder is removed, so later tests
        // do not keep using a removed folder.
        std::filesystem::current_path(m_previousFolder);
        ShellTestFolder::TearDown();
    }

private:
    std::string m_previousLog;
    std::filesystem::path m_previousFolder;
};

TEST_F(CommandLineOnDisk, QueuesAnExistingDocumentAndTracesIt) {
    const std::string document = pathOf("prova con spazi.KVX");
    writeText(document, "x");
    std::filesystem::create_directory(pathOf("sub"));
    // From "sub", "../prova con spazi.KVX" resolves to the document written above.
    std::filesystem::current_path(pathOf("sub"));

    const std::string line = BuildCommandLine(Arguments{"/opt/k/bin/kvxreader", document, "\\C"});
    // The result is the queue entry, or nullopt when there is nothing to open.
    EXPECT_EQ(processCommandLine(line), document + kStxText + "\\C" + kStxText);
    const std::string relative =
        BuildCommandLine(Arguments{"/opt/k/bin/kvxreader", "../prova con spazi.KVX"});
    EXPECT_EQ(processCommandLine(relative), document + kStxText);
    const std::string missing = BuildCommandLine(Arguments{"/opt/k/bin/kvxreader", pathOf("absent.KVX")});
    EXPECT_EQ(processCommandLine(missing), std::nullopt);
    // A folder is not a document.
    EXPECT_EQ(processCommandLine(BuildCommandLine(Arguments{"/p", folder()})), std::nullopt);

    // Each call appends one entry holding its whole line, in call order: two OK, then two ERR, the
    // folder one included.
    EXPECT_EQ(readText(pathOf("DEBUG_Path.txt")),
              formatTraceEntry("OK->", line) + formatTraceEntry("OK->", relative) +
                  formatTraceEntry("ERR->", missing) +
                  formatTraceEntry("ERR->", BuildCommandLine(Arguments{"/p", folder()})));
}

} // namespace
} // namespace kvx::shell
