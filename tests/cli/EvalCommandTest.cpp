/*
 * Runs the built kvxreader program with the eval subcommand through a shell and compares its
 * standard output and exit status with the expected values. Each argument is single-quoted for the
 * shell and standard error is thrown away, so only the printed type and value, or the engine's
 * error text, is compared. Cases cover arithmetic and type rules, both decimal separators, text
 * that is UTF-8 outside and Windows-1252 inside, channels read from loaded tests, and usage errors
 * that exit with 2 and print nothing.
 */
#include "CommandSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Outcome {
    std::string out;
    int status = -1;
};

// A quote inside the argument becomes '\'' (close, escaped quote, reopen), so it's turns into
// 'it'\''s' and the shell passes every other byte unchanged.
std::string shellQuoted(const std::string& arg) {
    std::string quoted = "'";
    for (const char c : arg) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// Runs the real kvxreader with "eval" and these arguments; stdout and the exit code.
Outcome eval(const std::vector<std::string>& args) {
    std::string command = shellQuoted(KVX_EXECUTABLE) + " eval";
    for (const std::string& arg : args)
        command += " " + shellQuoted(arg);
    // Standard error goes to /dev/null, so messages printed there never reach the comparison.
    const kvx::cli::testing::CommandOutcome run = kvx::cli::testing::runShellCommand(command + " 2>/dev/null");
    return {run.out, run.status};
}

const std::string kProva1 = std::string(KVX_TEST_DATA) + "/tests/prova1.txt";
const std::string kProva2 = std::string(KVX_TEST_DATA) + "/tests/prova2.txt";
const std::string kVirgola = std::string(KVX_TEST_DATA) + "/tests/prova-virgola.txt";

struct Case {
    std::vector<std::string> args;
    const char* expected;  // stdout without the final line end
    int status;
};

void expectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& arg : c.args)
            trace += "[" + arg + "] ";
        SCOPED_TRACE(trace);
        const Outcome outcome = eval(c.args);
        // The expected texts leave out the final line end, so it is added here.
        EXPECT_EQ(outcome.out, std::string(c.expected) + "\n");
        EXPECT_EQ(outcome.status, c.status);
    }
}

TEST(EvalCommand, PrintsTheTypeAndValueOrTheEnginesMessage) {
    // IF(FALSE, 1 DIV 0, 2) giving 2 shows that the branch not taken is never evaluated. After
    // "--", the next argument is read as the expression even though it starts with dashes.
    expectAll({
        {{"1 + 2 * 3", "--decimal-separator", "."}, "Integer 7", 0},
        {{"7 / 2", "--decimal-separator", "."}, "Float 3.5", 0},
        {{"7 / 2", "--decimal-separator", ","}, "Float 3,5", 0},
        {{"-7 MOD 2"}, "Integer -1", 0},
        {{"'A' + 1"}, "String A1", 0},
        {{"'10' < 9"}, "Boolean TRUE", 0},
        {{"TRUE + TRUE"}, "Error: Operator opPlus incompatible with Boolean", 1},
        {{"1.5 DIV 2"}, "Error: Operator opDiv incompatible with Float", 1},
        {{"1 + 2)"}, "Error: ) not appropriate", 1},
        {{""}, "Error: Unexpected end of factor", 1},
        {{"XYZ"}, "Error: Unknown Identifier XYZ", 1},
        {{"IF(FALSE, 1 DIV 0, 2)"}, "Integer 2", 0},
        {{"1 DIV 0"}, "Error: Division by zero", 1},
        {{"+'x'"}, "Error: Cannot read String as String", 1},
        {{"--", "--3"}, "Integer 3", 0},
        // Windows-1252 inside, UTF-8 outside: "é" is one character.
        {{"LENGTH('\xC3\xA9') + 0"}, "Integer 1", 0},
        {{"UPPER('\xC3\xA9x')"}, "String \xC3\xA9X", 0},
    });
}

TEST(EvalCommand, ReadsChannelsOfTheLoadedTests) {
    // The row 100000 case shows that past the data CHN gives a String, so the multiplication
    // fails. --test-index 1 reads from the second loaded test.
    expectAll({
        {{"CHN(2)", "--test", kProva1, "--decimal-separator", "."}, "Float 0.52", 0},
        {{"SCHN(1)", "--test", kProva1}, "String Avvio", 0},
        {{"SCHN(4)", "--test", kProva1, "--row", "3"}, "String 38.58", 0},
        {{"CHN(2) * 2", "--test", kProva1, "--row", "3", "--decimal-separator", "."}, "Float 55.44", 0},
        // The channel written with "." converts itself on a "," system.
        {{"CHN(2) * 2", "--test", kProva1, "--row", "3", "--decimal-separator", ","}, "Float 55,44", 0},
        {{"CHN(2) + 0", "--test", kVirgola, "--decimal-separator", ","}, "Float 0,02", 0},
        {{"CHN(-1)", "--test", kProva1, "--row", "2", "--decimal-separator", "."}, "Float 0.2", 0},
        {{"CHN(6)", "--test", kProva1}, "Float -2", 0},
        {{"CHN(7)", "--test", kProva1}, "Error: Invalid parameters to CHN", 1},
        {{"SCHN(-1)", "--test", kProva1}, "Error: Invalid parameters to SCHN", 1},
        {{"CHN(2) * 2", "--test", kProva1, "--row", "100000"},
         "Error: Operator opMult incompatible with String", 1},
        {{"CHN(0)"}, "Error: Invalid parameters to CHN", 1},
        {{"CHN(2)", "--test", kProva1, "--test", kProva2, "--test-index", "1", "--decimal-separator", "."},
         "Float 0.94", 0},
        {{"IF(CHN(2) > 10, 'high', 'low')", "--test", kProva1, "--row", "1"}, "String low", 0},
        {{"IF(CHN(2) > 10, 'high', 'low')", "--test", kProva1, "--row", "2"}, "String high", 0},
    });
}

// Every malformed call must exit with 2 and print nothing on standard output. For eval, a test
// file that cannot be loaded also counts as a usage error.
TEST(EvalCommand, RejectsBadArgumentsWithUsageStatus) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"1", "2"},
        {"1", "--row"},
        {"1", "--row", "x"},
        {"1", "--bogus"},
        {"1", "--test", "/nonexistent/prova.txt"},
        {"1", "--decimal-separator", "ab"},
    };
    for (const auto& args : bad) {
        std::string trace;
        for (const std::string& arg : args)
            trace += "[" + arg + "] ";
        SCOPED_TRACE(trace);
        const Outcome outcome = eval(args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
    }
}

} // namespace
