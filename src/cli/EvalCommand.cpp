/*
 * Runs the "eval" command: it compiles one expression with the channel functions over the loaded
 * tests and prints its value type and value. It loads every --test file through the application
 * and exits with 2 when any cannot be loaded. It then sets the test and row that the channel
 * functions read, converts the expression from UTF-8 to Windows-1252, and compiles it. The type
 * name and value go to stdout in UTF-8. Any std::exception from compiling or evaluating is printed
 * on stdout as "Error:" with exit status 1.
 */
#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "base/TextEncoding.h"
#include "expressions/ChannelFunctions.h"
#include "expressions/ValueInOwnType.h"
#include "testdata/TDatabuffer.h"

#include <exception>
#include <limits>
#include <optional>
#include <ostream>

namespace kvx::cli {

namespace {

constexpr OptionSpec kEvalOptions[] = {
    {.name = "EXPRESSION", .kind = OptionKind::Positional, .required = true, .missing = "no expression given"},
    {.name = "--test",
     .valueName = "FILE",
     .kind = OptionKind::RepeatedValue,
     .help = "a test to load (several allowed, in order)"},
    {.name = "--test-index", .valueName = "T", .kind = OptionKind::Value, .help = "the test CHN reads (default 0)"},
    {.name = "--row", .valueName = "R", .kind = OptionKind::Value, .help = "the row CHN reads (default 0)"},
};

} // namespace

// An expression may start with "-" ("-1"): only "--" and a letter is an option.
constinit const CommandSpec kEvalCommand{
    .name = "eval",
    .options = kEvalOptions,
    .shared = kCommonOptions,
    .summary = "Compile an expression with the channel functions CHN and SCHN over the\n"
               "loaded tests and print its value type and value.",
    .description = "Compiles an expression with the channel functions CHN and SCHN over the loaded\n"
                   "tests and prints its value type and value, or the expression error.\n",
    .unknown = UnknownArguments::DoubleDashWord,
};

int runEval(const Arguments& args, std::ostream& out, std::ostream& err) {
    OptionParser parser(kEvalCommand, out, err);
    CommonOptions common;
    // Both default to 0 when the options are absent.
    std::int32_t testIndex = 0;
    std::int32_t row = 0;
    using Limits = std::numeric_limits<std::int32_t>;
    // Any int32 is accepted; the index and row are not checked against the loaded tests here.
    if (!parser.parse(args) || !readCommonOptions(parser, common) ||
        !parser.readInteger("--test-index", Limits::min(), Limits::max(), "an integer", testIndex) ||
        !parser.readInteger("--row", Limits::min(), Limits::max(), "an integer", row))
        return parser.status();
    const std::vector<std::string>& paths = parser.values("--test");
    const std::string expression = *parser.value("EXPRESSION");

    const std::unique_ptr<application::Application> app = startApplication(common, err);
    application::LoadedTests loaded = app->loadTests(paths);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // testOfPath holds one entry per given path, and a negative entry marks a test that failed
        // to load.
        if (loaded.testOfPath[i] < 0) {
            err << "cannot load test file " << paths[i] << "\n";
            return 2;
        }
    }
    testdata::TDatabuffer& set = *loaded.tests;
    // The channel functions read the current test and row from the buffer itself.
    set.CurrentTest = testIndex;
    set.CurrentRow = row;

    // Texts inside the system are Windows-1252; the terminal speaks UTF-8.
    const std::string text = base::utf8ToCp1252(expression);
    // The try covers compiling, the type name and the value text, so an error from any of them
    // ends as one "Error:" line.
    try {
        const expressions::ValueRef root = expressions::CompileChannelExpression(set, text);
        const std::string typeName = root->ValueTypeName();
        const std::string value = expressions::ValueInOwnType(*root);
        out << base::cp1252ToUtf8(typeName) << " " << base::cp1252ToUtf8(value) << "\n";
        return 0;
    } catch (const std::exception& error) {
        // The message goes to out, not err, and exit 1 tells an expression error apart from a test
        // that cannot be loaded (2).
        out << "Error: " << base::cp1252ToUtf8(error.what()) << "\n";
        return 1;
    }
}

} // namespace kvx::cli
