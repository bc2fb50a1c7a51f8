#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "base/FileHelpers.h"

#include "documents/Sheets.h"

#include "base/NumberText.h"
#include "render/PrinterCatalog.h"
#include "render/RenderSetup.h"
#include "render/SheetWriter.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <system_error>

namespace kvx::cli {

namespace {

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

bool hasDocumentExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension == ".KVX";
}

// "A-B", "A", "A-" or "-B" (pages counted from 1); 0 stands for an open end.
bool parsePages(const std::string& text, int& first, int& last) {
    const std::size_t dash = text.find('-');
    const std::string from = dash == std::string::npos ? text : text.substr(0, dash);
    const std::string to = dash == std::string::npos ? text : text.substr(dash + 1);
    std::int32_t a = 0;
    std::int32_t b = 0;
    if ((!from.empty() && (!base::parseInteger(from, a) || a < 1)) ||
        (!to.empty() && (!base::parseInteger(to, b) || b < 1)) || (from.empty() && to.empty()))
        return false;
    if (a > 0 && b > 0 && b < a)
        return false;
    first = a;
    last = b;
    return true;
}

// Pages show the moment they were made in their "&D" and "&T" fields; a
// SOURCE_DATE_EPOCH in the environment fixes that moment, so that renders
// can be repeated to the same picture.
void applyFixedTimestamp(documents::TDocBox& pages) {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch == nullptr || *epoch == '\0')
        return;
    char* end = nullptr;
    const long long seconds = std::strtoll(epoch, &end, 10);
    if (end == nullptr || *end != '\0' || seconds < 0)
        return;
    const auto moment = std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
    for (int i = 0; i < pages.PageCount(); ++i)
        pages.PageAt(i)->Timestamp = moment;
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

int runRender(const Arguments& args, std::ostream& out, std::ostream& err) {
    OptionParser parser(kRenderCommand, out, err);
    CommonOptions common;
    std::int32_t dpi = 150;
    int firstPage = 0;
    int lastPage = 0;
    if (!parser.parse(args) || !readCommonOptions(parser, common) ||
        !parser.readInteger("--dpi", 1, 2400, "a resolution", dpi))
        return parser.status();
    if (const std::optional<std::string> pages = parser.value("--pages");
        pages && !parsePages(*pages, firstPage, lastPage)) {
        parser.rejectValue("--pages", "A-B, A, A- or -B with pages counted from 1", *pages);
        return parser.status();
    }
    const std::vector<std::string>& inputs = parser.values("INPUT");
    const std::string project = parser.value("--project").value_or(std::string());
    const std::string output = *parser.value("--output");
    const std::string formatName = parser.value("--format").value_or(std::string());
    const std::string printerName =
        parser.value("--printer").value_or(std::string(pageframework::kBuiltInPdfPrinterName));

    std::optional<render::OutputFormat> format =
        formatName.empty() ? render::outputFormatFromPath(output) : render::outputFormatFromName(formatName);
    if (!format) {
        if (formatName.empty())
            err << "render: cannot tell the format from \"" << output << "\"; use --format pdf|png|svg|emf\n";
        else
            err << "render: unknown format \"" << formatName << "\" (pdf, png, svg or emf)\n";
        return 2;
    }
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
    if (!project.empty() && !std::filesystem::is_regular_file(project, error)) {
        err << "render: project file " << project << " not found\n";
        return 1;
    }
    std::vector<std::string> allInputs = inputs;
    if (!project.empty())
        allInputs.push_back(project);
    if (const base::Result<void> usable = base::checkOutputFile(output, allInputs); !usable) {
        err << "render: " << usable.error().message << "\n";
        return 1;
    }

    if (!render::ensureGuiApplication()) {
        err << "render: the drawing system cannot start\n";
        return 1;
    }
    const base::Result<pageframework::PrinterProfile> printer = render::findPrinter(printerName);
    if (!printer) {
        err << "render: " << printer.error().message << "\n";
        return 1;
    }

    const std::unique_ptr<application::Application> app = startApplication(common, err);
    app->selectPrinter(*printer);
    TerminalProgress progress;
    std::unique_ptr<application::Document> document;
    if (fromDocument) {
        application::OpenResult opened = app->openDocument(inputs[0]);
        if (!opened.document) {
            err << "render: " << opened.error << "\n";
            return 1;
        }
        document = std::move(opened.document);
    } else {
        application::BuildResult built = app->buildDocument(inputs, project, &progress);
        if (!reportBuild(built, "render", "rendering the pages read before it", err))
            return 1;
        document = std::move(built.document);
    }

    documents::TDocBox& pages = document->pages();
    if (firstPage > pages.PageCount()) {
        err << "render: the document has " << pages.PageCount() << (pages.PageCount() == 1 ? " page" : " pages")
            << "; --pages starts after them\n";
        return 1;
    }
    applyFixedTimestamp(pages);
    const std::vector<documents::PageSheet> pageSheets =
        app->renderSheets(*document, render::sharedTextMetrics(), firstPage, lastPage, &progress);
    if (pageSheets.empty()) {
        err << "render: the pages chosen have nothing to print (graph and report pages print)\n";
        return 1;
    }
    std::vector<render::Sheet> sheets;
    sheets.reserve(pageSheets.size());
    for (const documents::PageSheet& sheet : pageSheets)
        sheets.push_back({sheet.content, sheet.printer});

    render::OutputOptions options;
    options.format = *format;
    options.dpi = dpi;
    const auto now = pages.PageCount() > 0 ? pages.PageAt(0)->Timestamp : std::chrono::system_clock::now();
    options.title =
        documents::PrintJobTitle(document->model().DocTestSet.TestFiles, documents::PrintKind::Document, now);
    if (progress.active() && sheets.size() > 1)
        progress.ShowProgress("Stampa:", 0);
    const base::Result<std::vector<std::string>> written = render::writeSheets(sheets, output, options);
    progress.HideProgress();
    if (!written) {
        err << "render: " << written.error().message << "\n";
        return 1;
    }
    out << "rendered " << sheets.size() << (sheets.size() == 1 ? " sheet" : " sheets") << " on printer \""
        << printer->name << "\" to";
    for (const std::string& name : *written)
        out << " " << name;
    out << "\n";
    return 0;
}

} // namespace kvx::cli
