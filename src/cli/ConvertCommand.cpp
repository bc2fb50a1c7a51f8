/*
 * Runs the "convert" command, which either builds one document per test through a project or
 * inserts fixed lines into every test. runConvert parses the arguments into a ConverterState and
 * picks the insertion form when --insert-at, --line or --new-root is present, otherwise the
 * document form. It then rejects options of the other form and checks the options that form
 * requires. Only after that does it start the application and collect the files from the sources
 * and masks. It runs one converter with a RunProgressLines reporter on stderr, and reportRun turns
 * the run's report into output lines and the exit status.
 */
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

// The first form converts through a project, the second inserts lines.
constexpr unsigned kDocumentForm = 1;
constexpr unsigned kInsertionForm = 2;

// Each .forms value ties an option to one of the two forms above. runConvert passes the chosen
// form to checkRequired, so --project is demanded only for documents, and --insert-at and --line
// only for insertion. SOURCE has no form and is required in both.
constexpr OptionSpec kConvertOptions[] = {
    {.name = "SOURCE",
     .kind = OptionKind::RepeatedPositional,
     .required = true,
     .missing = tools::kNoFileToConvertMessage},
    {.name = "--recursive", .kind = OptionKind::Flag},
    {.name = "--mask", .valueName = "M", .kind = OptionKind::RepeatedValue},
    {.name = "--project",
     .valueName = "FILE.CPF",
     .kind = OptionKind::Value,
     .required = true,
     .missing = tools::kNoProjectMessage,
     .forms = kDocumentForm},
    {.name = "--keep-extension", .kind = OptionKind::Flag, .forms = kDocumentForm},
    {.name = "--insert-at",
     .valueName = "A",
     .kind = OptionKind::Value,
     .required = true,
     .missing = "no line to insert before given",
     .forms = kInsertionForm},
    {.name = "--line",
     .valueName = "TEXT",
     .kind = OptionKind::RepeatedValue,
     .required = true,
     .missing = tools::kNoInsertedLineMessage,
     .forms = kInsertionForm},
    {.name = "--no-raise-header-count", .kind = OptionKind::Flag, .forms = kInsertionForm},
    {.name = "--new-root", .valueName = "DIR", .kind = OptionKind::Value, .forms = kInsertionForm},
};

// Prints "Prova: " with the path and the percentage, as the window's status
// line shows them; a step without a new path prints the percentage alone.
class RunProgressLines : public base::Progress {
public:
    explicit RunProgressLines(std::ostream& err) : m_err(err) {}
    // The second argument is ignored. The text is only stored until the next step prints it.
    void ShowProgress(std::string_view text, int) override { m_path = text; }
    void StepProgress(int value) override {
        if (!m_path.empty())
            m_err << tools::kProgressPrefix << m_path << " ";
        m_err << value << "%\n";
        // Clearing the path means a path given once is printed with the first step after it, and
        // later steps for the same file print just the percentage.
        m_path.clear();
    }
    void HideProgress() override {}

private:
    std::ostream& m_err;
    std::string m_path;
};

// Written files go to out, and everything else goes to err. The status is 1 when the run stopped
// or any file was skipped, and 0 otherwise. For example, three outputs with one skipped file print
// three "wrote" lines and one "skipped" line, and return 1.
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

constinit const CommandSpec kConvertCommand{
    .name = "convert",
    .options = kConvertOptions,
    .shared = kCommonOptions,
    .summary = "Convert test files and folders: one .KVX document per test through a\n"
               "project, or fixed lines inserted before line A of every test (over the\n"
               "test, or below DIR). Skipped files are listed after the run.",
    .description =
        "SOURCE is a test file or a folder; a folder gives its files that match a mask (letter case\n"
        "ignored; every file without --mask), and those of its sub-folders with --recursive.\n"
        "The first form writes one document per test, built through the project, beside the test:\n"
        "t1.txt gives t1.KVX, or t1txt.KVX with --keep-extension.\n"
        "The second form inserts the lines (in order) before line A of every test, raising the\n"
        "name-line number in line 1's first field by their count unless --no-raise-header-count;\n"
        "the result replaces the test, or goes below DIR with the test's whole path.\n"
        "Progress goes to stderr; files that were skipped are listed after the end of the run.\n",
};

int runConvert(const Arguments& args, std::ostream& out, std::ostream& err) {
    OptionParser parser(kConvertCommand, out, err);
    CommonOptions common;
    tools::ConverterState state;
    // Any failure here returns the parser's own status. --insert-at is range-checked into the
    // state before the form is known, since it is read whether or not the insertion form is used.
    if (!parser.parse(args) || !readCommonOptions(parser, common) ||
        !parser.readInteger("--insert-at", tools::kMinInsertionLine, tools::kMaxInsertionLine, "a line number",
                            state.InsertionLine))
        return parser.status();
    for (const std::string& source : parser.values("SOURCE"))
        state.AddSource(source);
    state.IncludeSubfolders = parser.has("--recursive");
    state.KeepOldExtension = parser.has("--keep-extension");
    state.RaiseHeaderCount = !parser.has("--no-raise-header-count");
    state.Project = parser.value("--project").value_or(std::string());
    for (const std::string& mask : parser.values("--mask")) {
        // The first mask that AddMask refuses ends the command, and the message gives the allowed
        // length.
        if (!state.AddMask(mask)) {
            parser.fail("a mask holds 1 to " + std::to_string(tools::kMaxMaskLength) + " characters");
            return parser.status();
        }
    }
    for (const std::string& line : parser.values("--line")) {
        // A text holding CR or LF is refused before it reaches the state. The message is chosen
        // only by whether the text is empty.
        if (line.find_first_of("\r\n") != std::string::npos || !state.AddInsertedLine(line)) {
            parser.fail(line.empty() ? "a --line text cannot be empty" : "a --line text cannot hold a line break");
            return parser.status();
        }
    }
    // Giving --new-root switches the output to a new path below that folder. Without it, PathMode
    // keeps the state's own default.
    if (const std::optional<std::string> root = parser.value("--new-root")) {
        state.NewRoot = *root;
        state.PathMode = tools::InsertionPathMode::NewPath;
    }
    // --no-raise-header-count alone does not select the insertion form, which is why it gets its
    // own check below.
    const bool insertion = parser.has("--insert-at") || parser.has("--line") || parser.has("--new-root");
    if (insertion && (parser.has("--project") || parser.has("--keep-extension"))) {
        parser.fail("--project and --keep-extension belong to documents, --insert-at, --line and --new-root to "
                    "insertion; not both");
        return parser.status();
    }
    if (!insertion && parser.has("--no-raise-header-count")) {
        parser.fail("--no-raise-header-count belongs to insertion");
        return parser.status();
    }
    // Required options are checked only after the form is fixed, so a missing --project is no
    // error when lines are inserted.
    if (!parser.checkRequired(insertion ? kInsertionForm : kDocumentForm))
        return parser.status();
    // An empty --new-root value still sets NewPath, so it is refused here instead of writing below
    // an empty folder.
    if (insertion && state.NewRoot.empty() && state.PathMode == tools::InsertionPathMode::NewPath) {
        parser.fail("--new-root needs a folder");
        return parser.status();
    }

    // The application is started only once every argument is valid. The document form needs its
    // loading settings.
    const std::unique_ptr<application::Application> app = startApplication(common, err);
    // Files are gathered the same way for both forms: sources, optionally sub-folders, filtered by
    // the masks.
    const tools::RunFiles files = tools::CollectRunFiles(state.Sources, state.IncludeSubfolders, state.Masks);
    if (insertion) {
        const tools::InsertionOptions options{state.InsertionLine, state.InsertedLines, state.RaiseHeaderCount};
        RunProgressLines progress(err);
        return reportRun(tools::RunInsertion(files, options, state.NewRoot, &progress), out, err);
    }
    // The error_code overload keeps a filesystem error from throwing. Any failure is reported as a
    // missing project file.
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
