/*
 * Calls the info subcommand in process and checks what it lists for each test: the channel and row
 * counts, a tab-separated table with each channel's name, unit, minimum, maximum and count of
 * values that are not numbers, and the header items. The info helper keeps the current decimal
 * separator in place around each call, so tests that need "." set it themselves first. Other cases
 * cover a comma-written file under both separators, damaged rows, the header-row option, files
 * that load no test, warnings, usage errors and the exit status of the real program.
 */
#include "cli/Commands.h"

#include "base/Separators.h"

#include "CommandSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct InfoOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

const std::string kTests = std::string(KVX_TEST_DATA) + "/tests/";

// Calls runInfo in process; the separators it sets are put back afterwards.
InfoOutcome info(const std::vector<std::string>& args) {
    // Passing the current system separator means a ScopedDecimalSeparator that a test set before
    // calling stays in force during runInfo, and it is put back after the call.
    kvx::base::ScopedDecimalSeparator keep(kvx::base::systemDecimalSeparator());
    std::ostringstream out;
    std::ostringstream err;
    InfoOutcome outcome;
    outcome.status = kvx::cli::runInfo(args, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

TEST(InfoCommand, PrintsChannelsExtremesAndHeaderItems) {
    kvx::base::ScopedDecimalSeparator separator('.');
    const InfoOutcome outcome = info({kTests + "prova1.txt"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    const std::string& out = outcome.out;
    EXPECT_TRUE(contains(out, "test 0: " + kTests + "prova1.txt\nchannels: 7\nrows: 240\n")) << out;
    // Fase has 240 non-numbers in 240 rows and prints 0 for both extremes.
    EXPECT_TRUE(contains(out, "index\tname\tunit\tmin\tmax\tnot numbers\n0\tTempo\ts\t0\t23.9\t0\n1\tFase\t-\t0\t0\t240\n")) << out;
    EXPECT_TRUE(contains(out, "\n4\tTemperatura olio\t\xC2\xB0" "C\t38\t51.04\t0\n")) << out;  // UTF-8 for the terminal
    EXPECT_TRUE(contains(out, "\n6\tVelocit\xC3\xA0\tgiri/min\t-2\t1455\t0\n")) << out;
    EXPECT_TRUE(contains(out, "header items: 15\n1,1#5\n2,1#Banco prova pompe 3\n4,1#Commessa 2026-118\n")) << out;
}

// The same comma file gives the same rows and values under either separator; only the printed
// decimals change, 0.02 against 0,02, while whole numbers such as 1455 print the same.
TEST(InfoCommand, CommaFileUnderBothSeparators) {
    struct Case { const char* separator; const char* pressure; const char* speed; };
    const Case cases[] = {
        // "," texts read with the other separator on a "." system, as values do.
        {".", "2\tPressione\tbar\t0.02\t183.76\t0\n", "6\tVelocit\xC3\xA0\tgiri/min\t2\t1455\t0\n"},
        {",", "2\tPressione\tbar\t0,02\t183,76\t0\n", "6\tVelocit\xC3\xA0\tgiri/min\t2\t1455\t0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.separator);
        const InfoOutcome outcome = info({kTests + "prova-virgola.txt", "--decimal-separator", c.separator});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_TRUE(contains(outcome.out, "rows: 120\n")) << outcome.out;
        EXPECT_TRUE(contains(outcome.out, c.pressure)) << outcome.out;
        EXPECT_TRUE(contains(outcome.out, c.speed)) << outcome.out;
    }
}

TEST(InfoCommand, DamagedFileAndModes) {
    kvx::base::ScopedDecimalSeparator separator('.');
    // A damaged file still loads with status 0, and bad cells only raise the count in the last
    // column.
    const InfoOutcome damaged = info({kTests + "danneggiato.txt"});
    EXPECT_EQ(damaged.status, 0);
    EXPECT_TRUE(contains(damaged.out, "rows: 60\n")) << damaged.out;
    EXPECT_TRUE(contains(damaged.out, "\n2\tPressione\tbar\t-0.47\t184.1\t0\n")) << damaged.out;
    // "n.d." and "#ERR" are counted and passed over by the extremes.
    EXPECT_TRUE(contains(damaged.out, "\n3\tPortata\tl/min\t-0.172\t36.563\t1\n")) << damaged.out;
    EXPECT_TRUE(contains(damaged.out, "\n4\tTemperatura olio\t\xC2\xB0" "C\t38.03\t43.17\t1\n")) << damaged.out;

    // Line 1 holds names: automatic mode reads N = 1, like --header-row 1.
    const InfoOutcome automatic = info({kTests + "senza-intestazione.txt"});
    const InfoOutcome addressed = info({kTests + "senza-intestazione.txt", "--header-row", "1"});
    // Automatic and addressed modes must print identical output for this file.
    EXPECT_EQ(automatic.out, addressed.out);
    EXPECT_TRUE(contains(addressed.out, "channels: 3\nrows: 40\n")) << addressed.out;
    EXPECT_TRUE(contains(addressed.out, "\n1\tPressione\tbar\t100\t236.5\t0\n")) << addressed.out;

    // A wrong header row in addressed mode reads other lines as names.
    const InfoOutcome shifted = info({kTests + "prova1.txt", "--header-row=2"});
    EXPECT_TRUE(contains(shifted.out, "\n0\tData\t")) << shifted.out;
}

TEST(InfoCommand, ReportsFilesThatLoadNoTestAndUsageErrors) {
    // Loading goes on past a missing file and a directory: each gets its own line on standard
    // error, the readable file is still listed, and the status is 1.
    const InfoOutcome mixed = info({kTests + "missing.txt", kTests + "prova2.txt", KVX_TEST_DATA});
    EXPECT_EQ(mixed.status, 1);
    EXPECT_EQ(mixed.err, "cannot load test file " + kTests + "missing.txt: no such file\ncannot load test file " +
                             std::string(KVX_TEST_DATA) + ": is a directory\n");
    EXPECT_TRUE(contains(mixed.out, "test 0: " + kTests + "prova2.txt\n")) << mixed.out;

    struct Case { std::vector<std::string> args; const char* message; };
    const Case cases[] = {
        {{}, "no test file"},
        {{"--header-row"}, "--header-row needs a value"},
        {{kTests + "prova1.txt", "--header-row", "abc"}, "--header-row takes a line number from 1"},
        {{kTests + "prova1.txt", "--header-row", "0"}, "--header-row takes a line number from 1"},
        {{kTests + "prova1.txt", "--header-row=-3"}, "--header-row takes a line number from 1"},
        {{kTests + "prova1.txt", "--rows"}, "unknown option"},
        {{kTests + "prova1.txt", "--decimal-separator", ",,"}, "takes \".\" or \",\""},
        {{kTests + "prova1.txt", "--decimal-separator", ";"}, "takes \".\" or \",\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const InfoOutcome outcome = info(c.args);
        // Usage errors exit with 2 and print nothing on standard output, even when a valid test
        // file is also named.
        EXPECT_EQ(outcome.status, 2);
        EXPECT_TRUE(contains(outcome.err, c.message)) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

// Warnings go to standard error but leave status 0, and a test with no channels is still listed
// with zero channels and rows.
TEST(InfoCommand, WarnsOfTestsWithoutChannelsAndReadsUtf8) {
    kvx::base::ScopedDecimalSeparator separator('.');
    const InfoOutcome outcome =
        info({kTests + "names_line_past_end.txt", kTests + "no_data_rows.txt", kTests + "utf8_byte_order_mark.txt"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "warning: " + kTests + "names_line_past_end.txt: names line 12 is past the end of the file "
                           "(3 lines)\nwarning: " + kTests + "no_data_rows.txt: no channels: the first data row "
                           "would be line 5, the file has 4 lines\n");
    EXPECT_TRUE(contains(outcome.out, "test 1: " + kTests + "no_data_rows.txt\nchannels: 0\nrows: 0\n")) << outcome.out;
    // "°C" written in UTF-8 is one character, not two; the mark is no header text.
    EXPECT_TRUE(contains(outcome.out, "\n1\tTemperatura\t\xC2\xB0" "C\t20.5\t21\t1\n")) << outcome.out;
    EXPECT_TRUE(contains(outcome.out, "header items: 4\n1,1#3\n")) << outcome.out;
}

// Runs the real program through a shell to check its exit status: 0 when every file loads, 1 when
// one does not though the rest are still listed, and 2 with no arguments.
TEST(InfoCommand, ExecutableExitsWithTheCommandStatus) {
    struct Case { std::string args; int status; const char* part; };
    const Case cases[] = {
        {"'" + kTests + "prova3.txt'", 0, "channels: 7\nrows: "},
        {"'" + kTests + "prova3.txt' '" + kTests + "nothing.txt'", 1, "test 0: "},
        {"", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The case strings already quote their paths for the shell, and standard error is thrown
        // away.
        const std::string command = std::string("'") + KVX_EXECUTABLE + "' info " + c.args + " 2>/dev/null";
        const kvx::cli::testing::CommandOutcome run = kvx::cli::testing::runShellCommand(command);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(contains(run.out, c.part)) << run.out;
    }
}
