#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "application/Application.h"
#include "application/SheetOutput.h"
#include "base/FileHelpers.h"
#include "base/NumberText.h"

#include <algorithm>
#include <cctype>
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

} // namespace

int runRender(const Arguments& arguments, std::ostream& out, std::ostream& err, application::SheetOutput& sheetOutput) {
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

    if (!sheetOutput.start()) {
        err << "render: the drawing system cannot start\n";
        return 1;
    }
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
    const base::Result<application::RenderedFiles> rendered = app->renderToFiles(
        request, sheetOutput,
        [&err](const application::BuildResult& built) {
            return reportBuild(built, "render", "rendering the pages read before it", err);
        },
        &progress);
    if (!rendered) {
        if (!rendered.error().message.empty())
            err << "render: " << rendered.error().message << "\n";
        return 1;
    }
    out << "rendered " << rendered->sheetCount << (rendered->sheetCount == 1 ? " sheet" : " sheets")
        << " on printer \"" << printer->name << "\" to";
    for (const std::string& name : rendered->names)
        out << " " << name;
    out << "\n";
    return 0;
}

} // namespace kvx::cli
