/*
 * Checks that the program-wide usage text, each subcommand's own help and usage, and the
 * executable's top-level replies agree with the option specs that every subcommand declares. The
 * first two tests call the library in-process: usageBlock slices one subcommand's lines out of the
 * program usage, entriesOf gathers its own and shared options, and runCommand captures the status
 * and both output streams of a run. The last test launches the built executable through a shell,
 * and the shell redirection decides which stream gets captured.
 */
#include "cli/Subcommands.h"

#include "cli/OptionParser.h"

#include "CommandSupport.h"

#include "render/QtSheetOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kvx::cli::OptionKind;
using kvx::cli::OptionSpec;
using kvx::cli::Subcommand;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The lines of "kvxreader --help" that belong to one subcommand: its usage
// lines and their continuations, up to its summary.
std::string usageBlock(const std::string& usage, const std::string& name) {
    // The trailing space makes a name match only as a whole word: for name "pdf", the line "
    // kvxreader pdfinfo ..." does not open a block.
    const std::string lead = "  kvxreader " + name + " ";
    std::string block;
    bool inside = false;
    std::size_t start = 0;
    while (start < usage.size()) {
        // When no newline is left, end is npos, substr takes the rest of the text and start jumps
        // to the size, so a last line without a newline is still examined and the loop ends.
        const std::size_t end = usage.find('\n', start);
        const std::string line = usage.substr(start, end - start);
        start = end == std::string::npos ? usage.size() : end + 1;
        // A matching usage line opens the block. A line indented eight spaces keeps the current
        // state, so continuations of this command are kept and those of other commands are
        // skipped. Any other line closes the block, including the summary, which is indented only
        // six spaces.
        if (line.starts_with(lead))
            inside = true;
        else if (!line.starts_with("        "))
            inside = false;
        if (inside)
            block += line + "\n";
    }
    return block;
}

// Own options come first, then shared ones. The pointers refer into the spec's vectors and stay
// valid only while those vectors are unchanged.
std::vector<const OptionSpec*> entriesOf(const Subcommand& subcommand) {
    std::vector<const OptionSpec*> entries;
    for (const OptionSpec& option : subcommand.spec->options)
        entries.push_back(&option);
    for (const OptionSpec& option : subcommand.spec->shared)
        entries.push_back(&option);
    return entries;
}

TEST(SubcommandUsage, ProgramUsageListsEveryOptionOfEverySubcommand) {
    const std::string usage = kvx::cli::programUsage();
    ASSERT_TRUE(usage.starts_with("KVX Reader " KVX_PROJECT_VERSION "\n")) << usage;
    // At least ten subcommands must be registered.
    EXPECT_GE(kvx::cli::subcommands().size(), 10u);
    for (const Subcommand& subcommand : kvx::cli::subcommands()) {
        const std::string name(subcommand.spec->name);
        SCOPED_TRACE(name);
        const std::string block = usageBlock(usage, name);
        // An unlisted subcommand must have no usage lines at all in the program usage.
        if (!subcommand.spec->listed) {
            EXPECT_EQ(block, "");
            continue;
        }
        ASSERT_NE(block, "");
        // The block must be followed directly by the summary, indented six spaces. Only the first
        // 20 characters are compared; a shorter summary is compared whole.
        EXPECT_TRUE(contains(usage, block + "      " + std::string(subcommand.spec->summary.substr(0, 20))))
            << usage;
        for (const OptionSpec* option : entriesOf(subcommand)) {
            SCOPED_TRACE(option->name);
            // Help options are not shown per command; one shared sentence in the usage covers them
            // all.
            if (option->kind == OptionKind::Help) {
                EXPECT_TRUE(contains(usage, "Every command takes --help."));
                continue;
            }
            // The alias wins over the name, and the value name follows after a space, so an option
            // --max-bytes with value name N must appear as "--max-bytes N".
            std::string shown(option->alias.empty() ? option->name : option->alias);
            if (!option->valueName.empty())
                shown += " " + std::string(option->valueName);
            EXPECT_TRUE(contains(block, shown)) << block;
            // The usage lines of the command's own help hold it as well.
            EXPECT_TRUE(contains(kvx::cli::commandUsage(*subcommand.spec), shown));
        }
    }
    // The options "kvxreader --help" once left out.
    for (const char* option : {"[--pdf-writers N]", "[--max-bytes N]", "[--header-row N]"})
        EXPECT_TRUE(contains(usage, option)) << option;
}

TEST(SubcommandUsage, EverySubcommandPrintsItsOwnTable) {
    for (const Subcommand& subcommand : kvx::cli::subcommands()) {
        const std::string name(subcommand.spec->name);
        SCOPED_TRACE(name);
        // Adapts runSubcommand to the command signature runCommand expects, passing the same
        // shared sheet output on every run.
        const auto run = [&subcommand](const kvx::cli::Arguments& args, std::ostream& out, std::ostream& err) {
            return kvx::cli::runSubcommand(subcommand, args, out, err, kvx::render::sharedSheetOutput());
        };
        const auto help = kvx::cli::testing::runCommand(run, {"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out, kvx::cli::commandHelp(*subcommand.spec));
        EXPECT_EQ(help.err, "");

        // The "=1" value is dropped: the error names only the option. The status is 2, stdout
        // stays empty, and stderr ends with the command's usage.
        const auto unknown = kvx::cli::testing::runCommand(run, {"--no-such-option=1"});
        EXPECT_EQ(unknown.status, 2);
        EXPECT_EQ(unknown.out, "");
        EXPECT_EQ(unknown.err, name + ": unknown option --no-such-option\n" + kvx::cli::commandUsage(*subcommand.spec));

        bool requiresSomething = false;
        // Only a required option with forms equal to 0 counts. Subcommands without one are never
        // run with no arguments here.
        for (const OptionSpec* option : entriesOf(subcommand))
            requiresSomething = requiresSomething || (option->required && option->forms == 0);
        if (!requiresSomething)
            continue;
        const auto nothing = kvx::cli::testing::runCommand(run, {});
        EXPECT_EQ(nothing.status, 2);
        // Only the name prefix and the trailing usage are checked; the wording of the cause in
        // between is left free.
        EXPECT_TRUE(nothing.err.starts_with(name + ": ")) << nothing.err;
        EXPECT_TRUE(nothing.err.ends_with(kvx::cli::commandUsage(*subcommand.spec))) << nothing.err;
    }
}

// Runs the program with the arguments (shell words) and takes what it
// prints on the stream that redirect leaves on standard output.
kvx::cli::testing::CommandOutcome runProgram(const std::string& args, const std::string& redirect) {
    // The executable path is wrapped in single quotes so spaces in the build path survive the
    // shell, while args are pasted unquoted and split into words. In "2>&1 >/dev/null" the order
    // matters: stderr is first pointed at the captured stdout, then stdout is discarded, so out
    // holds only stderr.
    return kvx::cli::testing::runShellCommand(std::string("'") + KVX_EXECUTABLE + "' " + args + " " + redirect);
}

TEST(SubcommandUsage, ProgramPrintsTheUsageTheVersionAndUnknownCommands) {
    // All three spellings print the program usage on stdout with status 0.
    for (const char* option : {"--help", "-h", "help"}) {
        SCOPED_TRACE(option);
        const auto help = runProgram(option, "2>/dev/null");
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out, kvx::cli::programUsage());
    }
    const auto version = runProgram("--version", "2>/dev/null");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "KVX Reader " KVX_PROJECT_VERSION "\n");

    // An unknown command is reported on stderr, exactly, followed by the synopses of all
    // subcommands, with status 2.
    const auto unknown = runProgram("--frobnicate", "2>&1 >/dev/null");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "kvxreader: unknown command \"--frobnicate\" (see kvxreader --help)\nusage:\n" +
                                  kvx::cli::subcommandSynopses());

    // A subcommand's own messages reach the terminal with its status.
    const auto render = runProgram("render --bogus", "2>&1 >/dev/null");
    // The status 2 from the subcommand passes through as the program's exit status.
    EXPECT_EQ(render.status, 2);
    EXPECT_TRUE(render.out.starts_with("render: unknown option --bogus\nusage: kvxreader render INPUT... "))
        << render.out;
}

} // namespace
