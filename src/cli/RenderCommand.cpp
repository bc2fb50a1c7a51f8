#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "base/AsciiText.h"
#include "base/FileHelpers.h"

#include "documents/Sheets.h"

#include "base/NumberText.h"
#include "render/PrinterCatalog.h"
#include "render/RenderSetup.h"
#include "render/SheetWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <system_error>

namespace kvx::cli {

namespace {

constexpr const char* kRenderUsage =
    "usage: kvxreader render INPUT... -o OUT [--format pdf|png|svg|emf] [--dpi N] [--printer NAME]\n"
    "                        [--pages A-B] [--project FILE.CPF] [--header-row N] [--settings FILE]\n"
    "                        [--decimal-separator C]\n";

constexpr const char* kRenderHelp =
    "Draws a document as it prints. INPUT is one .KVX document, or test files laid out\n"
    "by --project as build does it (without a project: the install's System/defcfg.set,\n"
    "else a first look at the data). Every page is laid out on the printer's sheet in\n"
    "its own orientation: a graph page gives one sheet, a report page one per report page.\n"
    "\n"
    "  -o, --output OUT        the file to write; PNG, SVG and EMF give OUT-1, OUT-2, ...\n"
    "                          when there are several sheets; the folder must exist\n"
    "  --format F              pdf, png, svg or emf (default: from OUT's extension)\n"
    "  --dpi N                 the PNG resolution, 1 to 2400 (default 150)\n"
    "  --printer NAME          a CUPS queue to lay the pages out for (default: the built-in\n"
    "                          \"PDF\" printer, A4, 600 dpi, all printable)\n"
    "  --pages A-B             document pages, counted from 1 (also A, A- and -B)\n"
    "  --project FILE.CPF      the project to lay test files out with\n";

bool hasDocumentExtension(const std::string& path) {
    return base::equalsIgnoringCase(std::filesystem::path(path).extension().string(), ".KVX");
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

int runRender(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (wantsHelp(arguments)) {
        out << kRenderUsage << "\n" << kRenderHelp << kCommonOptionsHelp;
        return 0;
    }
    Arguments args = arguments;
    CommonOptions common;
    if (!takeCommonOptions(args, common, err)) {
        err << kRenderUsage;
        return 2;
    }
    std::vector<std::string> inputs;
    std::string project;
    std::string output;
    std::string formatName;
    std::string printerName = pageframework::kBuiltInPdfPrinterName;
    std::int32_t dpi = 150;
    int firstPage = 0;
    int lastPage = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        bool missing = false;
        const std::string option = args[i];
        if (takeValue(args, i, "--project", value, missing)) {
            project = value;
        } else if (takeValue(args, i, "-o", value, missing) || takeValue(args, i, "--output", value, missing)) {
            output = value;
        } else if (takeValue(args, i, "--format", value, missing)) {
            formatName = value;
        } else if (takeValue(args, i, "--printer", value, missing)) {
            printerName = value;
        } else if (takeValue(args, i, "--dpi", value, missing)) {
            if (!missing && (!base::parseInteger(value, dpi) || dpi < 1 || dpi > 2400)) {
                err << "--dpi takes a resolution from 1 to 2400, not \"" << value << "\"\n" << kRenderUsage;
                return 2;
            }
        } else if (takeValue(args, i, "--pages", value, missing)) {
            if (!missing && !parsePages(value, firstPage, lastPage)) {
                err << "--pages takes A-B, A, A- or -B with pages counted from 1, not \"" << value << "\"\n"
                    << kRenderUsage;
                return 2;
            }
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            err << "unknown option \"" << args[i] << "\"\n" << kRenderUsage;
            return 2;
        } else {
            inputs.push_back(args[i]);
        }
        if (missing) {
            err << option << " needs a value\n" << kRenderUsage;
            return 2;
        }
    }
    if (inputs.empty()) {
        err << "render: no input given (a .KVX document, or test files)\n" << kRenderUsage;
        return 2;
    }
    if (output.empty()) {
        err << "render: no output file given (-o OUT)\n" << kRenderUsage;
        return 2;
    }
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
