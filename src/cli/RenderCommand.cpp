/*
 * Defines the "render" subcommand: its option table, a reader for the --pages range, and
 * runRender, which draws a .KVX document or test files laid out by a project into sheet files.
 * runRender first checks every option, the format, the mix of inputs, the project file and the
 * output path, without starting the drawing system. Only then does it start the SheetOutput, look
 * up the printer profile and start the application. The rest goes to renderToFiles as one
 * RenderRequest, with a callback that reports the build of the test files.
 */
#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "application/Application.h"
#include "application/SheetOutput.h"
#include "base/AsciiText.h"
#include "base/FileHelpers.h"
#include "base/NumberText.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <system_error>

namespace kvx::cli {

namespace {

// INPUT and --output are required and belong to every form (forms is 0), so parse itself reports a
// missing one with its own reason before runRender reads them.
constexpr OptionSpec kRenderOptions[] = {
    {.name = "INPUT", .kind = OptionKind::RepeatedPositional, .required = true, .missing = "no input given"},
    {.name = "--output",
     .alias = "-o",
     .valueName = "OUT",
     .kind = OptionKind::Value,
     .help = "the file to write; PNG, SVG and EMF give OUT-1, OUT-2, ...\n"
             "when there are several sheets; the folder must exist",
     .required = true,
     .missing = "no output file given"},
    {.name = "--format",
     .valueName = "pdf|png|svg|emf",
     .kind = OptionKind::Value,
     .help = "the format (default: from OUT's extension)"},
    {.name = "--dpi",
     .valueName = "N",
     .kind = OptionKind::Value,
     .help = "the PNG resolution, 1 to 2400 (default 150)"},
    {.name = "--printer",
     .valueName = "NAME",
     .kind = OptionKind::Value,
     .help = "a CUPS queue to lay the pages out for (default: the built-in\n"
             "\"PDF\" printer, A4, 600 dpi, all printable)"},
    {.name = "--pages",
     .valueName = "A-B",
     .kind = OptionKind::Value,
     .help = "document pages, counted from 1 (also A, A- and -B)"},
    {.name = "--project",
     .valueName = "FILE.CPF",
     .kind = OptionKind::Value,
     .help = "the project to lay test files out with"},
};

// Only the extension is compared, ignoring case, so "a.kvx" and "dir/B.KVX" count as documents
// while "KVX" has no extension and does not.
bool hasDocumentExtension(const std::string& path) {
    return base::equalsIgnoringCase(std::filesystem::path(path).extension().string(), ".KVX");
}

// "A-B", "A", "A-" or "-B" (pages counted from 1); 0 stands for an open end.
bool parsePages(const std::string& text, int& first, int& last) {
    // Without a dash both halves are the whole text, so "5" gives first = last = 5; "3-" leaves
    // last at 0, an open end, and "-7" leaves first at 0.
    const std::size_t dash = text.find('-');
    const std::string from = dash == std::string::npos ? text : text.substr(0, dash);
    const std::string to = dash == std::string::npos ? text : text.substr(dash + 1);
    std::int32_t a = 0;
    std::int32_t b = 0;
    // An empty half is an open end, and a half that does not parse or is below 1 fails; "-" alone
    // fails because both its halves are empty.
    if ((!from.empty() && (!base::parseInteger(from, a) || a < 1)) ||
        (!to.empty() && (!base::parseInteger(to, b) || b < 1)) || (from.empty() && to.empty()))
        return false;
    // A reversed range such as "5-3" fails; when either end is open there is nothing to compare.
    if (a > 0 && b > 0 && b < a)
        return false;
    // first and last are written only on success, so a rejected text leaves the caller's zeros.
    first = a;
    last = b;
    return true;
}

} // namespace

constinit const CommandSpec kRenderCommand{
    .name = "render",
    .options = kRenderOptions,
    .shared = kCommonOptions,
    .summary = "Render a .KVX document, or test files laid out by a project (as build\n"
               "does), into printed sheets: a graph page gives one sheet, a report page\n"
               "one per report page. PDF gives one file with a page per sheet; PNG, SVG\n"
               "and EMF one file per sheet (OUT-1.png, OUT-2.png, ... when several).\n"
               "The format comes from --format or OUT's extension; --dpi is the PNG\n"
               "resolution (default 150). Pages are laid out for --printer NAME, a CUPS\n"
               "queue, or the built-in \"PDF\" printer (A4, 600 dpi, all printable),\n"
               "the default. --pages picks document pages, counted from 1.",
    .description = "Draws a document as it prints. INPUT is one .KVX document, or test files laid out\n"
                   "by --project as build does it (without a project: the install's System/defcfg.set,\n"
                   "else a first look at the data). Every page is laid out on the printer's sheet in\n"
                   "its own orientation: a graph page gives one sheet, a report page one per report page.\n",
};

// Returns 2 for a usage error, whether the parser or this function reports it. Returns 1 once the
// command line is sound but the project, the output path, the drawing system, the printer or the
// rendering fails. Returns 0 after printing what was written.
int runRender(const Arguments& args, std::ostream& out, std::ostream& err, application::SheetOutput& sheetOutput) {
    OptionParser parser(kRenderCommand, out, err);
    CommonOptions common;
    // These defaults stand when the option is absent, because readInteger leaves its target
    // untouched; pages 0 to 0 mean the whole document.
    std::int32_t dpi = 150;
    int firstPage = 0;
    int lastPage = 0;
    // The checks short-circuit, so a failed parse stops before any value is read; each step
    // reports its own error and sets the status returned.
    if (!parser.parse(args) || !readCommonOptions(parser, common) ||
        !parser.readInteger("--dpi", 1, 2400, "a resolution", dpi))
        return parser.status();
    // An absent --pages keeps the whole document; "0-3" or "4-2" is reported as a wrong value and
    // returns status 2.
    if (const std::optional<std::string> pages = parser.value("--pages");
        pages && !parsePages(*pages, firstPage, lastPage)) {
        parser.rejectValue("--pages", "A-B, A, A- or -B with pages counted from 1", *pages);
        return parser.status();
    }
    const std::vector<std::string>& inputs = parser.values("INPUT");
    const std::string project = parser.value("--project").value_or(std::string());
    // --output is required in every form, so a successful parse leaves a value to dereference.
    const std::string output = *parser.value("--output");
    const std::string formatName = parser.value("--format").value_or(std::string());
    // Without --printer, the name of the built-in PDF printer is looked up through findPrinter
    // like any queue name.
    const std::string printerName =
        parser.value("--printer").value_or(std::string(pageframework::kBuiltInPdfPrinterName));

    // An explicit --format takes precedence over OUT's extension, so "--format png" with OUT
    // "x.pdf" renders PNG.
    std::optional<application::OutputFormat> format = formatName.empty()
                                                         ? application::outputFormatFromPath(output)
                                                         : application::outputFormatFromName(formatName);
    if (!format) {
        if (formatName.empty())
            err << "render: cannot tell the format from \"" << output << "\"; use --format pdf|png|svg|emf\n";
        else
            err << "render: unknown format \"" << formatName << "\" (pdf, png, svg or emf)\n";
        return 2;
    }
    // Document mode needs exactly one input with the .KVX extension and no --project. Otherwise
    // every input is taken as a test file, and a .KVX among several inputs or beside --project is
    // refused with status 2.
    const bool fromDocument = inputs.size() == 1 && project.empty() && hasDocumentExtension(inputs[0]);
    if (!fromDocument) {
        for (const std::string& input : inputs) {
            if (hasDocumentExtension(input)) {
                err << "render: a .KVX document is rendered on its own, without --project or test files\n";
                return 2;
            }
        }
    }
    std::error_code error;
    // With an error_code, is_regular_file does not throw; a missing path, a folder or an
    // unreadable path all count as not found.
    if (!project.empty() && !std::filesystem::is_regular_file(project, error)) {
        err << "render: project file " << project << " not found\n";
        return 1;
    }
    // The project joins the list only for checkOutputFile, which is given every file the render
    // reads; the request keeps inputs and projectPath apart.
    std::vector<std::string> allInputs = inputs;
    if (!project.empty())
        allInputs.push_back(project);
    if (const base::Result<void> usable = base::checkOutputFile(output, allInputs); !usable) {
        err << "render: " << usable.error().message << "\n";
        return 1;
    }

    // The drawing system starts only after every command-line check, so a usage mistake returns
    // before it is started.
    if (!sheetOutput.start()) {
        err << "render: the drawing system cannot start\n";
        return 1;
    }
    // The profile found is copied into the request, and its name is printed in the final line.
    const base::Result<pageframework::PrinterProfile> printer = sheetOutput.findPrinter(printerName);
    if (!printer) {
        err << "render: " << printer.error().message << "\n";
        return 1;
    }

    const std::unique_ptr<application::Application> app = startApplication(common, err);
    application::RenderRequest request;
    request.inputs = inputs;
    request.fromDocument = fromDocument;
    request.projectPath = project;
    request.printer = *printer;
    request.firstPage = firstPage;
    request.lastPage = lastPage;
    request.outputPath = output;
    request.options.format = *format;
    request.options.dpi = dpi;
    TerminalProgress progress;
    // The callback hands each build of the test files to reportBuild and returns what it returns
    // to renderToFiles; progress is shown on the terminal meanwhile.
    const base::Result<application::RenderedFiles> rendered = app->renderToFiles(
        request, sheetOutput,
        [&err](const application::BuildResult& built) {
            return reportBuild(built, "render", "rendering the pages read before it", err);
        },
        &progress);
    if (!rendered) {
        // A failure with an empty message adds no line of its own but still returns 1.
        if (!rendered.error().message.empty())
            err << "render: " << rendered.error().message << "\n";
        return 1;
    }
    // For example: "rendered 2 sheets on printer "PDF" to OUT-1.png OUT-2.png".
    out << "rendered " << rendered->sheetCount << (rendered->sheetCount == 1 ? " sheet" : " sheets")
        << " on printer \"" << printer->name << "\" to";
    for (const std::string& name : rendered->names)
        out << " " << name;
    out << "\n";
    return 0;
}

} // namespace kvx::cli
