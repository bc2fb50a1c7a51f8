#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "tools/ConverterState.h"
#include "tools/TestConverter.h"

#include "base/NumberText.h"
#include "base/Progress.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

namespace kvx::cli {

namespace {

constexpr const char* kConvertUsage =
    "usage: kvxreader convert SOURCE... [--recursive] [--mask M]... --project FILE.CPF [--keep-extension]\n"
    "       kvxreader convert SOURCE... [--recursive] [--mask M]... --insert-at A --line TEXT...\n"
    "                         [--no-raise-header-count] [--new-root DIR]\n";

constexpr const char* kConvertHelp =
    "SOURCE is a test file or a folder; a folder gives its files that match a mask (letter case\n"
    "ignored; every file without --mask), and those of its sub-folders with --recursive.\n"
    "The first form writes one document per test, built through the project, beside the test:\n"
    "t1.txt gives t1.KVX, or t1txt.KVX with --keep-extension.\n"
    "The second form inserts the lines (in order) before line A of every test, raising the\n"
    "name-line number in line 1's first field by their count unless --no-raise-header-count;\n"
    "the result replaces the test, or goes below DIR with the test's whole path.\n"
    "Progress goes to stderr; files that were skipped are listed after the end of the run.\n"
    "\n";

// Prints "Prova: " with the path and the percentage, as the window's status
// line shows them; a step without a new path prints the percentage alone.
class RunProgressLines : public base::Progress {
public:
    explicit RunProgressLines(std::ostream& err) : m_err(err) {}
    void ShowProgress(std::string_view text, int) override { m_path = text; }
    void StepProgress(int value) override {
        if (!m_path.empty())
            m_err << tools::kProgressPrefix << m_path << " ";
        m_err << value << "%\n";
        m_path.clear();
    }
    void HideProgress() override {}

private:
    std::ostream& m_err;
    std::string m_path;
};

int reportRun(const tools::RunReport& report, std::ostream& out, std::ostream& err) {
    for (const std::string& output : report.outputs)
        out << "wrote " << output << "\n";
    err << tools::kRunFinishedMessage << "\n";
    for (const tools::FileProblem& problem : report.skipped)
        err << "skipped " << problem.path << ": " << problem.reason << "\n";
    if (report.stopped)
        err << "convert: the run stopped at " << report.stop.path << ": " << report.stop.reason << "\n";
    return report.stopped || !report.skipped.empty() ? 1 : 0;
}

} // namespace

int runConvert(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (wantsHelp(arguments)) {
        out << kConvertUsage << "\n" << kConvertHelp << kCommonOptionsHelp;
        return 0;
    }
    Arguments args = arguments;
    CommonOptions common;
    if (!takeCommonOptions(args, common, err)) {
        err << kConvertUsage;
        return 2;
    }
    tools::ConverterState state;
    bool insertion = false;
    bool raiseOptionSeen = false;
    bool kvxOptionSeen = false;
    bool lineGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        bool missing = false;
        if (args[i] == "--recursive") {
            state.IncludeSubfolders = true;
        } else if (args[i] == "--keep-extension") {
            state.KeepOldExtension = true;
            kvxOptionSeen = true;
        } else if (args[i] == "--no-raise-header-count") {
            state.RaiseHeaderCount = false;
            raiseOptionSeen = true;
        } else if (takeValue(args, i, "--mask", value, missing)) {
            if (!missing && !state.AddMask(value)) {
                err << "convert: a mask holds 1 to " << tools::kMaxMaskLength << " characters\n";
                return 2;
            }
        } else if (takeValue(args, i, "--project", value, missing)) {
            state.Project = value;
            kvxOptionSeen = true;
        } else if (takeValue(args, i, "--insert-at", value, missing)) {
            std::int32_t line = 0;
            if (!missing && (!base::parseInteger(value, line) || line < tools::kMinInsertionLine ||
                             line > tools::kMaxInsertionLine)) {
                err << "convert: --insert-at takes a line number from " << tools::kMinInsertionLine << " to "
                    << tools::kMaxInsertionLine << ", not \"" << value << "\"\n";
                return 2;
            }
            state.InsertionLine = line;
            insertion = true;
            lineGiven = true;
        } else if (takeValue(args, i, "--line", value, missing)) {
            if (!missing && value.find_first_of("\r\n") != std::string::npos) {
                err << "convert: a --line text cannot hold a line break\n";
                return 2;
            }
            if (!missing && !state.AddInsertedLine(value)) {
                err << "convert: a --line text cannot be empty\n";
                return 2;
            }
            insertion = true;
        } else if (takeValue(args, i, "--new-root", value, missing)) {
            state.NewRoot = value;
            state.PathMode = tools::InsertionPathMode::NewPath;
            insertion = true;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            err << "convert: unknown option \"" << args[i] << "\"\n" << kConvertUsage;
            return 2;
        } else {
            state.AddSource(args[i]);
        }
        if (missing) {
            err << "convert: " << args[i] << " needs a value\n" << kConvertUsage;
            return 2;
        }
    }
    if (state.Sources.empty()) {
        err << "convert: " << tools::kNoFileToConvertMessage << " (no SOURCE given)\n" << kConvertUsage;
        return 2;
    }
    if (insertion && kvxOptionSeen) {
        err << "convert: --project and --keep-extension belong to documents, --insert-at, --line and "
               "--new-root to insertion; not both\n"
            << kConvertUsage;
        return 2;
    }
    if (!insertion && raiseOptionSeen) {
        err << "convert: --no-raise-header-count belongs to insertion\n" << kConvertUsage;
        return 2;
    }

    const std::unique_ptr<application::Application> app = startApplication(common, err);
    const tools::RunFiles files = tools::CollectRunFiles(state.Sources, state.IncludeSubfolders, state.Masks);
    if (insertion) {
        if (state.InsertedLines.empty()) {
            err << "convert: " << tools::kNoInsertedLineMessage << " (no --line given)\n";
            return 2;
        }
        if (!lineGiven) {
            err << "convert: --insert-at A names the line the new lines go before\n" << kConvertUsage;
            return 2;
        }
        if (state.PathMode == tools::InsertionPathMode::NewPath && state.NewRoot.empty()) {
            err << "convert: --new-root needs a folder\n";
            return 2;
        }
        const tools::InsertionOptions options{state.InsertionLine, state.InsertedLines, state.RaiseHeaderCount};
        RunProgressLines progress(err);
        return reportRun(tools::RunInsertion(files, options, state.NewRoot, &progress), out, err);
    }
    if (state.Project.empty()) {
        err << "convert: " << tools::kNoProjectMessage << " (no --project given)\n" << kConvertUsage;
        return 2;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(state.Project, error)) {
        err << "convert: project file " << state.Project << " not found\n";
        return 1;
    }
    RunProgressLines progress(err);
    return reportRun(
        tools::RunKvxConversion(files, state.Project, state.KeepOldExtension, app->loadingSettings(), &progress), out,
        err);
}

} // namespace kvx::cli
