/*
 * Prints a plan of print jobs on a QPrinter, one painter session per job, and paints each sheet
 * scaled to the printer's resolution. When the printer prints to a file, each job goes to its own
 * file named by jobFileName, and the printer's file name is set back once all jobs succeed.
 */
#include "app/SheetPrinting.h"

#include "app/UiText.h"

#include "base/FileNames.h"
#include "render/SheetPainting.h"

#include <QPainter>
#include <QPrinter>

namespace kvx::app {

std::string jobFileName(const std::string& path, std::size_t job) {
    // Job 0 keeps the path. Job j gets the path without its extension, a dash, j + 1, and then the
    // extension, so job index 2 gets the suffix "-3".
    if (job == 0)
        return path;
    return std::string(base::withoutExtension(path)) + "-" + std::to_string(job + 1) +
           std::string(base::extensionOf(path));
}

base::Result<int> printJobs(QPrinter& printer, std::span<const documents::PageSheet> sheets,
                            const std::vector<documents::PrintJob>& jobs) {
    const bool toFile = !printer.outputFileName().isEmpty();
    const std::string firstFile = toPath(printer.outputFileName());
    printer.setFullPage(true);
    int printed = 0;
    // j counts skipped empty jobs too, so the file numbers follow each job's index in the plan.
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        const documents::PrintJob& job = jobs[j];
        if (job.sheets.empty())
            continue;
        const documents::PageSheet& first = sheets[job.sheets.front()];
        printer.setDocName(fromCore(job.title));
        if (toFile) {
            printer.setOutputFileName(fromPath(jobFileName(firstFile, j)));
            printer.setPageLayout(render::sheetPageLayout(first.printer));
        } else {
            printer.setPageOrientation(job.orientationMark == "1" ? QPageLayout::Landscape : QPageLayout::Portrait);
        }
        QPainter painter;
        if (!painter.begin(&printer))
            return base::Error{"the printer did not start the job \"" + job.title + "\"", 0};
        for (std::size_t i = 0; i < job.sheets.size(); ++i) {
            const documents::PageSheet& sheet = sheets[job.sheets[i]];
            if (i > 0) {
                if (toFile)
                    printer.setPageLayout(render::sheetPageLayout(sheet.printer));
                printer.newPage();
            }
            // The scale maps the sheet's own dots per inch to the printer's: a 300 dpi sheet on a
            // 600 dpi printer is painted at 2x.
            const double resolution = printer.resolution();
            render::paintSheet(painter, render::Sheet{sheet.content, sheet.printer},
                               resolution / sheet.printer.dpiX(), resolution / sheet.printer.dpiY());
            ++printed;
        }
        if (!painter.end())
            return base::Error{"the printer did not finish the job \"" + job.title + "\"", 0};
    }
    if (toFile)
        printer.setOutputFileName(fromPath(firstFile));
    return printed;
}

} // namespace kvx::app
