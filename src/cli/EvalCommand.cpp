#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "base/NumberText.h"
#include "base/TextEncoding.h"
#include "expressions/ChannelFunctions.h"
#include "expressions/ValueInOwnType.h"
#include "testdata/TDatabuffer.h"

#include <exception>
#include <optional>
#include <ostream>

namespace kvx::cli {

namespace {

constexpr const char* kEvalUsage =
    "usage: kvxreader eval EXPRESSION [--test FILE]... [--test-index T] [--row R] [--header-row N]\n"
    "                      [--settings FILE] [--decimal-separator C]\n";

// The value of "--name VALUE" or "--name=VALUE" at args[i], advancing i past
// it; none when the value is missing.
std::optional<std::string> optionValue(const Arguments& args, std::size_t& i, const std::string& name) {
    if (args[i] == name) {
        if (i + 1 >= args.size())
            return std::nullopt;
        return args[++i];
    }
    return args[i].substr(name.size() + 1);
}

bool isOptionName(const std::string& arg) {
    return arg.size() > 2 && arg[0] == '-' && arg[1] == '-' &&
           ((arg[2] >= 'a' && arg[2] <= 'z') || (arg[2] >= 'A' && arg[2] <= 'Z'));
}

} // namespace

int runEval(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (wantsHelp(arguments)) {
        out << kEvalUsage
            << "\nCompiles an expression with the channel functions CHN and SCHN over the loaded\n"
               "tests and prints its value type and value, or the expression error.\n"
               "\n"
               "  --test FILE             a test to load (several allowed, in order)\n"
               "  --test-index T          the test CHN reads (default 0)\n"
               "  --row R                 the row CHN reads (default 0)\n"
            << kCommonOptionsHelp;
        return 0;
    }
    Arguments args = arguments;
    CommonOptions common;
    if (!takeCommonOptions(args, common, err)) {
        err << kEvalUsage;
        return 2;
    }
    std::vector<std::string> paths;
    std::int32_t testIndex = 0;
    std::int32_t row = 0;
    std::optional<std::string> expression;
    bool positionalOnly = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!positionalOnly && args[i] == "--") {
            positionalOnly = true;
            continue;
        }
        if (positionalOnly || !isOptionName(args[i])) {
            if (expression) {
                err << "eval: more than one expression given\n" << kEvalUsage;
                return 2;
            }
            expression = args[i];
            continue;
        }
        const std::string option = args[i].substr(0, args[i].find('='));
        if (option != "--test" && option != "--test-index" && option != "--row") {
            err << "unknown option \"" << args[i] << "\"\n" << kEvalUsage;
            return 2;
        }
        const std::optional<std::string> value = optionValue(args, i, option);
        if (!value) {
            err << option << " needs a value\n" << kEvalUsage;
            return 2;
        }
        if (option == "--test") {
            paths.push_back(*value);
            continue;
        }
        std::int32_t& target = option == "--row" ? row : testIndex;
        if (!base::parseInteger(*value, target)) {
            err << option << " takes an integer, not \"" << *value << "\"\n" << kEvalUsage;
            return 2;
        }
    }
    if (!expression) {
        err << "eval: no expression given\n" << kEvalUsage;
        return 2;
    }

    const std::unique_ptr<application::Application> app = startApplication(common, err);
    application::LoadedTests loaded = app->loadTests(paths);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (loaded.testOfPath[i] < 0) {
            err << "cannot load test file " << paths[i] << "\n";
            return 2;
        }
    }
    testdata::TDatabuffer& set = *loaded.tests;
    set.CurrentTest = testIndex;
    set.CurrentRow = row;

    // Texts inside the system are Windows-1252; the terminal speaks UTF-8.
    const std::string text = base::utf8ToCp1252(*expression);
    try {
        const expressions::ValueRef root = expressions::CompileChannelExpression(set, text);
        const std::string typeName = root->ValueTypeName();
        const std::string value = expressions::ValueInOwnType(*root);
        out << base::cp1252ToUtf8(typeName) << " " << base::cp1252ToUtf8(value) << "\n";
        return 0;
    } catch (const std::exception& error) {
        out << "Error: " << base::cp1252ToUtf8(error.what()) << "\n";
        return 1;
    }
}

} // namespace kvx::cli
