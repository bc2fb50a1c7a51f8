#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "documents/DocumentBuilder.h"
#include "documents/DocumentFile.h"
#include "documents/Sheets.h"

#include "base/NumberText.h"
#include "pageframework/ObjectRecordDump.h"
#include "render/PrinterCatalog.h"
#include "render/RenderSetup.h"
#include "render/SheetWriter.h"
#include "shell/InstallLayout.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <system_error>

namespace kvx::cli {

namespace {

constexpr const char* kRenderUsage =
    "usage: kvxreader render INPUT... -o OUT [--format pdf|png|svg|emf] [--dpi N] [--printer NAME]\n"
    "                        [--pages A-B] [--project FILE.CPF] [--header-row N] [--decimal-separator C]\n";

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

int runRender(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    Arguments args = arguments;
    if (!takeDecimalSeparatorOption(args, err)) {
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
    documents::BuildSettings settings;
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
        } else if (takeValue(args, i, "--header-row", value, missing)) {
            std::int32_t headerRow = 0;
            if (!missing && !base::parseInteger(value, headerRow)) {
                err << "--header-row takes an integer, not \"" << value << "\"\n" << kRenderUsage;
                return 2;
            }
            settings.loading.LoadingType = 0;
            settings.loading.HeaderRow = headerRow;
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

    if (!render::ensureGuiApplication()) {
        err << "render: the drawing system cannot start\n";
        return 1;
    }
    const base::Result<pageframework::PrinterProfile> printer = render::findPrinter(printerName);
    if (!printer) {
        err << "render: " << printer.error().message << "\n";
        return 1;
    }

    std::unique_ptr<documents::DocumentModel> document;
    if (fromDocument) {
        std::ifstream file(inputs[0], std::ios::binary);
        if (!file) {
            err << "render: cannot read " << inputs[0] << "\n";
            return 1;
        }
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        documents::DocumentReadOutcome read = documents::ReadDocumentBytes(bytes);
        if (read.status == documents::DocumentReadStatus::NotAccepted || !read.document) {
            err << "render: " << inputs[0] << " is not a document this program opens\n";
            return 1;
        }
        if (read.status == documents::DocumentReadStatus::Failed)
            err << "render: warning: reading " << inputs[0] << " stopped at "
                << pageframework::ObjectRecordDump::formatOffset(read.error.offset) << ": " << read.error.message
                << "; rendering the pages read before it\n";
        document = std::move(read.document);
    } else {
        settings.defaultProjectPath = defaultProjectOfThisInstall();
        document = std::make_unique<documents::DocumentModel>();
        const documents::BuildOutcome outcome = documents::BuildDocument(*document, project, inputs, settings);
        for (const documents::TestNotLoaded& test : outcome.testsNotLoaded)
            err << "render: cannot load test file " << test.path << ": " << test.reason << "\n";
        if (!outcome.testsNotLoaded.empty()) {
            err << "render: " << (outcome.testsLoaded == 0 ? "no test loaded" : "not every test loaded")
                << "; nothing written\n";
            return 1;
        }
        if (!outcome.projectRead.ok()) {
            const base::Error& failure = outcome.projectRead.error();
            err << "render: warning: reading " << outcome.projectPath << " stopped at "
                << pageframework::ObjectRecordDump::formatOffset(failure.offset) << ": " << failure.message
                << "; rendering the pages read before it\n";
        }
    }

    documents::TDocBox& pages = document->PageBox;
    if (firstPage > pages.PageCount()) {
        err << "render: the document has " << pages.PageCount() << (pages.PageCount() == 1 ? " page" : " pages")
            << "; --pages starts after them\n";
        return 1;
    }
    applyFixedTimestamp(pages);
    const std::vector<documents::PageSheet> pageSheets = documents::RenderDocumentSheets(
        pages, *printer, render::sharedTextMetrics(), firstPage, lastPage);
    if (pageSheets.empty()) {
        err << "render: the pages chosen have nothing to print (graph and report pages print)\n";
        return 1;
    }
    std::vector<render::Sheet> sheets;
    sheets.reserve(pageSheets.size());
    for (const documents::PageSheet& sheet : pageSheets)
        sheets.push_back({sheet.content, sheet.printer});

    // The output's folder is made when it is missing, as a first render into
    // a fresh checkout's "out" folder expects.
    if (const std::filesystem::path folder = std::filesystem::path(output).parent_path(); !folder.empty())
        std::filesystem::create_directories(folder, error);

    render::OutputOptions options;
    options.format = *format;
    options.dpi = dpi;
    const auto now = pages.PageCount() > 0 ? pages.PageAt(0)->Timestamp : std::chrono::system_clock::now();
    options.title =
        documents::PrintJobTitle(document->DocTestSet.TestFiles, documents::PrintKind::Document, now);
    const base::Result<std::vector<std::string>> written = render::writeSheets(sheets, output, options);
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
