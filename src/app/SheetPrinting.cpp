#include "app/SheetPrinting.h"

#include "app/UiText.h"

#include "application/Application.h"
#include "application/Document.h"
#include "render/PrintQueue.h"
#include "render/RenderSetup.h"

#include <QPrinter>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kvx::app {

namespace {

// The job's sheets in the job's order; an error for a sheet the plan does
// not have.
base::Result<std::vector<documents::PageSheet>> sheetsOf(const documents::PrintJob& job,
                                                         std::span<const documents::PageSheet> sheets) {
    std::vector<documents::PageSheet> picked;
    picked.reserve(job.sheets.size());
    for (const std::size_t index : job.sheets) {
        if (index >= sheets.size())
            return base::Error{"the print job \"" + job.title + "\" names a sheet that is not there", 0};
        picked.push_back(sheets[index]);
    }
    return picked;
}

base::Result<void> writeJob(const documents::PrintJob& job, std::span<const documents::PageSheet> sheets,
                            const std::string& path) {
    const base::Result<std::vector<documents::PageSheet>> picked = sheetsOf(job, sheets);
    if (!picked)
        return picked.error();
    render::OutputOptions options;
    options.format = render::OutputFormat::Pdf;
    options.title = job.title;
    const base::Result<std::vector<std::string>> written = writePageSheets(*picked, path, options);
    if (!written)
        return written.error();
    return {};
}

// A folder of our own for the PDF files handed to the queue, removed with
// what is left in it when the print ends.
class PrintFolder {
public:
    PrintFolder() {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "kvxreader-print-XXXXXX").string();
        if (!error && ::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~PrintFolder() {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    PrintFolder(const PrintFolder&) = delete;
    PrintFolder& operator=(const PrintFolder&) = delete;
    // Empty when the folder could not be made.
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace

PrintDestination printDestinationOf(const QPrinter& printer) {
    PrintDestination destination;
    if (!printer.outputFileName().isEmpty()) {
        destination.pdfPath = toPath(printer.outputFileName());
        return destination;
    }
    destination.queue = printer.printerName().toStdString();
    destination.copies = std::max(1, printer.copyCount());
    return destination;
}

std::vector<std::string> jobFileNames(const std::string& path, std::size_t jobCount) {
    // A PDF holds all of its sheets; the jobs of a print are files the way
    // the sheets of a format with one file per sheet are.
    return render::outputFileNames(path, render::OutputFormat::Svg, jobCount);
}

base::Result<std::vector<std::string>> writePageSheets(std::span<const documents::PageSheet> sheets,
                                                       const std::string& path, const render::OutputOptions& options) {
    std::vector<render::Sheet> drawn;
    drawn.reserve(sheets.size());
    for (const documents::PageSheet& sheet : sheets)
        drawn.push_back({sheet.content, sheet.printer});
    return render::writeSheets(drawn, path, options);
}

base::Result<int> printJobs(const PrintDestination& destination, std::span<const documents::PageSheet> sheets,
                            const std::vector<documents::PrintJob>& jobs) {
    std::vector<const documents::PrintJob*> printing;
    for (const documents::PrintJob& job : jobs)
        if (!job.sheets.empty())
            printing.push_back(&job);
    int printed = 0;
    if (!destination.pdfPath.empty()) {
        const std::vector<std::string> names = jobFileNames(destination.pdfPath, printing.size());
        for (std::size_t j = 0; j < printing.size(); ++j) {
            if (const base::Result<void> written = writeJob(*printing[j], sheets, names[j]); !written)
                return written.error();
            printed += static_cast<int>(printing[j]->sheets.size());
        }
        return printed;
    }
    const PrintFolder folder;
    if (folder.path().empty())
        return base::Error{"no temporary folder for the print jobs", 0};
    for (std::size_t j = 0; j < printing.size(); ++j) {
        const std::string pdf = folder.path() + "/job-" + std::to_string(j + 1) + ".pdf";
        if (const base::Result<void> written = writeJob(*printing[j], sheets, pdf); !written)
            return written.error();
        if (const base::Result<void> sent =
                render::sendPdfToPrintQueue(pdf, destination.queue, printing[j]->title, destination.copies);
            !sent)
            return sent.error();
        std::error_code ignored;
        std::filesystem::remove(pdf, ignored);
        printed += static_cast<int>(printing[j]->sheets.size());
    }
    return printed;
}

base::Result<void> writePageImage(application::Application& application, application::Document& document,
                                  const std::string& path) {
    const std::vector<documents::PageSheet> sheets =
        application.planPagePrint(document, render::sharedTextMetrics(), application::PrintRange::Selection);
    if (sheets.empty())
        return base::Error{"the page has nothing to draw", 0};
    render::OutputOptions options;
    options.format = render::OutputFormat::Emf;
    options.title = document.currentPage()->pagename;
    const base::Result<std::vector<std::string>> written = writePageSheets({sheets.data(), 1}, path, options);
    if (!written)
        return written.error();
    return {};
}

} // namespace kvx::app
