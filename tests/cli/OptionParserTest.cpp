/*
 * Checks the command-line option parser against small constexpr command tables: a sample command
 * mixing a required repeated positional, a required aliased value, a repeated value, a flag and a
 * plain value, and an expression command whose single positional may start with dashes. Most tests
 * go through parse, which runs one OptionParser over fresh string streams and keeps the status,
 * both streams and the values of each declared option that was given. The tests fix the accepted
 * spellings, the exact one-line error plus usage with status 2, the help table with status 0,
 * integer checks made after parsing, and how usage and required checks treat alternative forms.
 */
#include "cli/OptionParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvx::cli::CommandSpec;
using kvx::cli::OptionKind;
using kvx::cli::OptionParser;
using kvx::cli::OptionSpec;
using kvx::cli::UnknownArguments;

// A command with one of every kind of entry.
constexpr OptionSpec kSampleOptions[] = {
    {.name = "SOURCE", .kind = OptionKind::RepeatedPositional, .required = true, .missing = "no source given"},
    {.name = "--output",
     .alias = "-o",
     .valueName = "OUT",
     .kind = OptionKind::Value,
     .help = "the file to write",
     .required = true},
    {.name = "--mask", .valueName = "M", .kind = OptionKind::RepeatedValue, .help = "a mask\nmore than one allowed"},
    {.name = "--recursive", .kind = OptionKind::Flag, .help = "into sub-folders"},
    {.name = "--count", .valueName = "N", .kind = OptionKind::Value},
};
// Shared entries are listed last in the help table, after the command's own options, and are left
// out of the usage line, as kSampleUsage shows.
constexpr OptionSpec kHelp[] = {
    {.name = "--help", .alias = "-h", .kind = OptionKind::Help, .help = "this help"},
};
// The description is printed in the help after a blank line that follows the usage.
constexpr CommandSpec kSample{
    .name = "sample",
    .options = kSampleOptions,
    .shared = kHelp,
    .description = "Does nothing.\n",
};

// EXPRESSION is a plain Positional, not a repeated one, so a second positional argument is an
// error ("more than one EXPRESSION given").
constexpr OptionSpec kExpressionOptions[] = {
    {.name = "EXPRESSION", .kind = OptionKind::Positional, .required = true},
    {.name = "--row", .valueName = "R", .kind = OptionKind::Value},
};
// With this setting the test cases take "-1", "-CHN(2)" and "--5" as the expression, while
// "--rows=2" is still reported as an unknown option.
constexpr CommandSpec kExpression{
    .name = "expr",
    .options = kExpressionOptions,
    .shared = kHelp,
    .unknown = UnknownArguments::DoubleDashWord,
};

// Built from the options in declared order: a repeated positional gets "...", required options
// stand bare, optional ones go in brackets, repeated values are followed by "...", and a flag
// shows no value name.
constexpr const char* kSampleUsage =
    "usage: kvxreader sample SOURCE... -o OUT [--mask M]... [--recursive] [--count N]\n";

// What a single parse left behind, so that a test can compare all of it at once.
struct Parsed {
    bool ok = false;
    int status = -1;
    std::string out;
    std::string err;
    // Keyed by the declared name, so an alias such as -o is stored under --output; an option that
    // was not given has no key at all.
    std::map<std::string, std::vector<std::string>> values;
};

// Fresh streams for each call keep one case's output out of the next. Only command.options are
// collected and command.shared is not, so --help never shows up in values.
Parsed parse(const CommandSpec& command, const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    OptionParser parser(command, out, err);
    Parsed parsed;
    parsed.ok = parser.parse(args);
    parsed.status = parser.status();
    parsed.out = out.str();
    parsed.err = err.str();
    for (const OptionSpec& option : command.options)
        if (parser.has(option.name))
            parsed.values[std::string(option.name)] = parser.values(option.name);
    return parsed;
}

using Values = std::map<std::string, std::vector<std::string>>;

TEST(OptionParser, TakesEveryFormOfEveryKind) {
    struct Case { const char* name; std::vector<std::string> args; Values values; };
    // A flag is recorded as one empty string. An empty value after "=" is kept for the optional
    // --count, whereas the misuse test shows that "-o=" leaves the required option counted as not
    // given.
    const Case cases[] = {
        {"value after the name", {"a", "--output", "x"}, {{"SOURCE", {"a"}}, {"--output", {"x"}}}},
        {"value after =", {"--output=x=y", "a"}, {{"SOURCE", {"a"}}, {"--output", {"x=y"}}}},
        {"alias", {"-o", "x", "a"}, {{"SOURCE", {"a"}}, {"--output", {"x"}}}},
        {"alias with =", {"-o=x", "a"}, {{"SOURCE", {"a"}}, {"--output", {"x"}}}},
        {"a value may start with -", {"a", "-o", "-x.pdf"}, {{"SOURCE", {"a"}}, {"--output", {"-x.pdf"}}}},
        {"an empty value after =",
         {"a", "-o", "x", "--count="},
         {{"SOURCE", {"a"}}, {"--output", {"x"}}, {"--count", {""}}}},
        {"the last value counts", {"a", "-o", "x", "--output=y"}, {{"SOURCE", {"a"}}, {"--output", {"y"}}}},
        {"repeated values in order",
         {"a", "--mask", "*.txt", "-o", "x", "--mask=*.dat", "--mask", "*.txt"},
         {{"SOURCE", {"a"}}, {"--output", {"x"}}, {"--mask", {"*.txt", "*.dat", "*.txt"}}}},
        {"flag", {"--recursive", "a", "-o", "x"}, {{"SOURCE", {"a"}}, {"--output", {"x"}}, {"--recursive", {""}}}},
        {"positionals around options",
         {"a", "-o", "x", "b", "-", "", "c"},
         {{"SOURCE", {"a", "b", "-", "", "c"}}, {"--output", {"x"}}}},
        {"-- ends the options",
         {"-o", "x", "--", "--recursive", "-h", "--"},
         {{"SOURCE", {"--recursive", "-h", "--"}}, {"--output", {"x"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = parse(kSample, c.args);
        // On failure the parser's error text is printed with the assertion.
        EXPECT_TRUE(parsed.ok) << parsed.err;
        EXPECT_EQ(parsed.err, "");
        EXPECT_EQ(parsed.values, c.values);
    }
}

TEST(OptionParser, ReportsEveryMisuseInOneFormWithTheUsage) {
    struct Case { const char* name; std::vector<std::string> args; const char* message; };
    // Each misuse writes "sample: " plus one message and then the usage to err, returns false with
    // status 2 and prints nothing to out. Only the part before "=" is named for an unknown option.
    // "SOURCE=b" is an ordinary positional. A missing positional repeats its .missing text with
    // the name in parentheses. A missing option without .missing is named by its alias and value
    // name.
    const Case cases[] = {
        {"unknown long option", {"a", "-o", "x", "--bogus"}, "sample: unknown option --bogus\n"},
        {"unknown option with a value", {"a", "--bogus=1", "-o", "x"}, "sample: unknown option --bogus\n"},
        {"unknown short option", {"-x", "a", "-o", "x"}, "sample: unknown option -x\n"},
        {"name of a positional is no option",
         {"a", "-o", "x", "SOURCE=b", "--SOURCE"},
         "sample: unknown option --SOURCE\n"},
        {"missing value", {"a", "-o"}, "sample: -o needs a value\n"},
        {"missing value of a long name", {"a", "-o", "x", "--mask"}, "sample: --mask needs a value\n"},
        {"flag with a value", {"a", "-o", "x", "--recursive=yes"}, "sample: --recursive takes no value, not \"yes\"\n"},
        {"missing positional", {"-o", "x"}, "sample: no source given (SOURCE...)\n"},
        {"missing option", {"a"}, "sample: no -o OUT given\n"},
        {"empty value names nothing", {"a", "-o="}, "sample: no -o OUT given\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = parse(kSample, c.args);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.status, 2);
        EXPECT_EQ(parsed.err, std::string(c.message) + kSampleUsage);
        EXPECT_EQ(parsed.out, "");
    }
}

// Help comes first even after an unknown option, as in "a --bogus -h". A value option does not
// take "--help" as its value ("-o --help"), although "-o -x.pdf" is accepted. Help makes parse
// return false with status 0, and the table goes to out.
TEST(OptionParser, HelpAnywhereBeforeTheEndOfOptionsPrintsTheTable) {
    // Entries without help text (SOURCE, --count) are left out of the table. Each help line starts
    // after 26 characters: "  --recursive" is 13 wide and padded with 13 spaces. Further lines of
    // a multi-line help are indented to the same column.
    const std::string help = std::string(kSampleUsage) +
                             "\n"
                             "Does nothing.\n"
                             "\n"
                             "  -o, --output OUT        the file to write\n"
                             "  --mask M                a mask\n"
                             "                          more than one allowed\n"
                             "  --recursive             into sub-folders\n"
                             "  -h, --help              this help\n";
    EXPECT_EQ(kvx::cli::commandHelp(kSample), help);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"a", "--bogus", "-h"}, {"-o", "--help"}}) {
        SCOPED_TRACE(args.back());
        const Parsed parsed = parse(kSample, args);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.status, 0);
        EXPECT_EQ(parsed.out, help);
        EXPECT_EQ(parsed.err, "");
    }
    // After "--", even "--help" is a plain positional and parsing succeeds.
    const Parsed afterEnd = parse(kSample, {"-o", "x", "--", "--help"});
    EXPECT_TRUE(afterEnd.ok);
    EXPECT_EQ(afterEnd.values.at("SOURCE"), std::vector<std::string>{"--help"});
}

TEST(OptionParser, SinglePositionalsAndExpressionsThatStartWithADash) {
    struct Case { std::vector<std::string> args; bool ok; const char* expression; const char* err; };
    const Case cases[] = {
        {{"-1"}, true, "-1", ""},
        {{"-CHN(2)", "--row", "3"}, true, "-CHN(2)", ""},
        {{"--5"}, true, "--5", ""},
        {{"1", "2"}, false, nullptr, "expr: more than one EXPRESSION given\n"},
        {{"1", "--rows=2"}, false, nullptr, "expr: unknown option --rows\n"},
        {{"--row", "2"}, false, nullptr, "expr: no EXPRESSION given\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Parsed parsed = parse(kExpression, c.args);
        EXPECT_EQ(parsed.ok, c.ok);
        if (c.ok)
            EXPECT_EQ(parsed.values.at("EXPRESSION"), std::vector<std::string>{c.expression});
        else
            EXPECT_EQ(parsed.err, std::string(c.err) + "usage: kvxreader expr EXPRESSION [--row R]\n");
    }
}

// readInteger runs after a successful parse. On failure it returns false, leaves result untouched
// (still -5), writes the message and usage to err and sets status 2. The range wording drops "to
// high" when high is the int32 maximum and drops the whole range when both ends are the int32
// limits. Values with trailing characters, empty values and values beyond int32 (99999999999) are
// refused.
TEST(OptionParser, IntegersAreCheckedAgainstTheirRange) {
    using Limits = std::numeric_limits<std::int32_t>;
    struct Case {
        const char* value;
        std::int32_t low, high;
        bool ok;
        std::int32_t result;
        const char* message;
    };
    const Case cases[] = {
        {"7", 1, 10, true, 7, ""},
        {"1", 1, 10, true, 1, ""},
        {"10", 1, 10, true, 10, ""},
        {"0", 1, 10, false, -5, "--count takes a count from 1 to 10, not \"0\""},
        {"11", 1, 10, false, -5, "--count takes a count from 1 to 10, not \"11\""},
        {"3x", 1, 10, false, -5, "--count takes a count from 1 to 10, not \"3x\""},
        {"", 1, 10, false, -5, "--count takes a count from 1 to 10, not \"\""},
        {"99999999999", Limits::min(), Limits::max(), false, -5, "--count takes a count, not \"99999999999\""},
        {"-1", 0, Limits::max(), false, -5, "--count takes a count from 0, not \"-1\""},
        {"-1", Limits::min(), Limits::max(), true, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::ostringstream out;
        std::ostringstream err;
        OptionParser parser(kSample, out, err);
        // ASSERT rather than EXPECT, because readInteger is only meaningful on a parser whose
        // parse succeeded.
        ASSERT_TRUE(parser.parse({"a", "-o", "x", std::string("--count=") + c.value}));
        std::int32_t result = -5;
        EXPECT_EQ(parser.readInteger("--count", c.low, c.high, "a count", result), c.ok);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(err.str(), c.ok ? std::string() : "sample: " + std::string(c.message) + "\n" + kSampleUsage);
        EXPECT_EQ(parser.status(), c.ok ? 0 : 2);
    }
    // An option not given leaves the default.
    std::ostringstream out;
    std::ostringstream err;
    OptionParser parser(kSample, out, err);
    ASSERT_TRUE(parser.parse({"a", "-o", "x"}));
    std::int32_t result = 150;
    EXPECT_TRUE(parser.readInteger("--count", 1, 10, "a count", result));
    EXPECT_EQ(result, 150);
}

// .forms is a bit set of alternative forms: --project belongs to form 1, --line to form 2, --both
// to both, and entries with no forms appear in every form. Usage prints one entry per form. A
// too-long line wraps with continuations indented 21 spaces, the width of "usage: kvxreader two ";
// with the "  " prefix the synopsis indents 16.
TEST(OptionParser, UsageWrapsUnderTheCommandAndGivesEachFormALine) {
    static constexpr OptionSpec kForms[] = {
        {.name = "SOURCE", .kind = OptionKind::RepeatedPositional, .required = true},
        {.name = "--a-rather-long-option", .valueName = "VALUE", .kind = OptionKind::Value},
        {.name = "--another-long-name", .valueName = "VALUE", .kind = OptionKind::RepeatedValue},
        {.name = "--project", .valueName = "FILE", .kind = OptionKind::Value, .required = true, .forms = 1},
        {.name = "--line",
         .valueName = "TEXT",
         .kind = OptionKind::RepeatedValue,
         .required = true,
         .missing = "no line given",
         .forms = 2},
        {.name = "--both", .kind = OptionKind::Flag, .forms = 1 | 2},
    };
    constexpr CommandSpec kCommand{.name = "two", .options = kForms, .shared = kHelp};
    EXPECT_EQ(kvx::cli::commandUsage(kCommand),
              "usage: kvxreader two SOURCE... [--a-rather-long-option VALUE] [--another-long-name VALUE]...\n"
              "                     --project FILE [--both]\n"
              "       kvxreader two SOURCE... [--a-rather-long-option VALUE] [--another-long-name VALUE]...\n"
              "                     --line TEXT... [--both]\n");
    EXPECT_EQ(kvx::cli::commandSynopsis(kCommand, "  "),
              "  kvxreader two SOURCE... [--a-rather-long-option VALUE] [--another-long-name VALUE]...\n"
              "                --project FILE [--both]\n"
              "  kvxreader two SOURCE... [--a-rather-long-option VALUE] [--another-long-name VALUE]...\n"
              "                --line TEXT... [--both]\n");

    // The entries of one form are required only once the command knows its form.
    std::ostringstream out;
    std::ostringstream err;
    OptionParser parser(kCommand, out, err);
    // Parse succeeds although --project and --line are required, because entries that belong to a
    // form are checked only through checkRequired.
    ASSERT_TRUE(parser.parse({"a"}));
    // With no form chosen (0), no form's required entries count. Form 2 reports the missing --line
    // with its .missing text.
    EXPECT_TRUE(parser.checkRequired(0));
    EXPECT_FALSE(parser.checkRequired(2));
    EXPECT_TRUE(err.str().starts_with("two: no line given (--line TEXT...)\nusage: kvxreader two ")) << err.str();
}

} // namespace
