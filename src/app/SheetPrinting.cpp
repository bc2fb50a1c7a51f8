#include "app/SheetPrinting.h"

#include "app/UiText.h"

#include "application/Application.h"
#include "application/Document.h"
#include "render/QtSheetOutput.h"

#include <QPrinter>

#include <algorithm>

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
    application::OutputOptions options;
    options.format = application::OutputFormat::Pdf;
    options.title = job.title;
    const base::Result<std::vector<std::string>> written =
        render::sharedSheetOutput().writeSheets(*picked, path, options);
    if (!written)
        return written.error();
    return {};
}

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
    return application::outputFileNames(path, application::OutputFormat::Svg, jobCount);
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
    for (const documents::PrintJob* job : printing) {
        const base::Result<std::vector<documents::PageSheet>> picked = sheetsOf(*job, sheets);
        if (!picked)
            return picked.error();
        if (const base::Result<void> sent = render::sharedSheetOutput().printSheets(
                *picked, destination.queue, job->title, job->title, destination.copies);
            !sent)
            return sent.error();
        printed += static_cast<int>(job->sheets.size());
    }
    return printed;
}

base::Result<void> writePageImage(application::Application& application, application::Document& document,
                                  const std::string& path) {
    const std::vector<documents::PageSheet> sheets =
        application.planPagePrint(document, render::sharedSheetOutput().textMetrics(), application::PrintRange::Selection);
    if (sheets.empty())
        return base::Error{"the page has nothing to draw", 0};
    application::OutputOptions options;
    options.format = application::OutputFormat::Emf;
    options.title = document.currentPage()->pagename;
    const base::Result<std::vector<std::string>> written =
        render::sharedSheetOutput().writeSheets({sheets.data(), 1}, path, options);
    if (!written)
        return written.error();
    return {};
}

} // namespace kvx::app
