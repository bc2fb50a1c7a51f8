/*
 * Turns a document's pages into printable sheets and groups them into print jobs.
 * NormalisePageRange fixes the 1-based page range. RenderDocumentSheets renders each page in that
 * range through a PageRenderer and tags each sheet with its orientation mark and source page.
 * SplitPrintJobs then cuts that sequence wherever the mark changes, and names the jobs with a
 * title from PrintJobTitle. ImageFileName gives the file name a saved page image uses.
 */
#include "documents/Sheets.h"

#include "documents/DocumentBuilder.h"
#include "documents/PageInformation.h"
#include "documents/PageRendering.h"

#include "base/DateTimeFormat.h"
#include "base/FileNames.h"

namespace kvx::documents {

// For example, with 5 pages: (0, 0) gives 1..5, and (3, 9) gives 3..5. A first above the count is
// not clamped, so (7, 0) gives the empty range 7..5; with 0 pages (0, 0) gives 1..0.
PageRange NormalisePageRange(int first, int last, int pageCount) {
    PageRange range;
    range.first = first < 1 ? 1 : first;
    range.last = last < 1 ? pageCount : last;
    if (range.last > pageCount)
        range.last = pageCount;
    return range;
}

std::vector<PageSheet> RenderDocumentSheets(TDocBox& pages, const pageframework::PrinterProfile& printer,
                                            const pageframework::TextMetrics& metrics, int first, int last,
                                            const PartContentCaches& caches, base::Progress* progress) {
    std::vector<PageSheet> sheets;
    const PageRange range = NormalisePageRange(first, last, pages.PageCount());
    // An empty range skips the loop and returns no sheets.
    for (int number = range.first; number <= range.last; ++number) {
        TWPPage* page = pages.PageAt(number - 1);
        if (page == nullptr)
            continue;
        // The cache is looked up by 0-based page index; without a cache function every page is
        // recorded afresh.
        PageRenderer renderer(*page, printer, metrics, caches ? caches(number - 1) : nullptr);
        const int count = renderer.SheetCount();
        for (int j = 0; j < count; ++j) {
            PageSheet sheet;
            sheet.content = renderer.RenderToMetafile(j);
            sheet.printer = renderer.printer();
            sheet.orientationMark = page->printerorientation == TPrinterOrientation::poPortrait ? "0" : "1";
            sheet.pageIndex = number - 1;
            sheet.pageName = page->pagename;
            sheets.push_back(std::move(sheet));
        }
        // The value is the number of range pages done, not the page number: for range 3..5, after
        // page 4 it is 2.
        if (progress != nullptr)
            progress->StepProgress(number - range.first + 1);
    }
    return sheets;
}

std::string PrintJobTitle(const std::vector<std::string>& testFiles, PrintKind kind,
                          std::chrono::system_clock::time_point now) {
    if (!testFiles.empty()) {
        // Only the first test file names the job, whatever the number of tests.
        return std::string(base::withoutExtension(base::fileNameOf(testFiles.front()), base::ExtensionDot::First));
    }
    const double serial = LocalDateTimeSerial(now);
    if (kind == PrintKind::Document)
        return "Kova7k document " + base::formatDateTime("ddddd", serial) + " " + base::formatDateTime("tt", serial);
    return "Kova7k Document " + base::formatDateTime("tt", serial);
}

std::vector<PrintJob> SplitPrintJobs(const std::vector<PageSheet>& sheets, const std::string& title, bool hasTests) {
    std::vector<PrintJob> jobs;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // Only consecutive sheets share a job. For example, marks 0, 0, 1, 0 give three jobs with
        // sheets {0, 1}, {2} and {3}.
        if (jobs.empty() || sheets[i].orientationMark != jobs.back().orientationMark) {
            PrintJob job;
            job.title = title;
            // The first job never gets a suffix, so only the later jobs are told apart by page
            // name.
            if (!jobs.empty() && hasTests)
                job.title += "_" + sheets[i].pageName;
            job.orientationMark = sheets[i].orientationMark;
            jobs.push_back(std::move(job));
        }
        jobs.back().sheets.push_back(i);
    }
    return jobs;
}

std::string ImageFileName(std::string_view path) { return base::withExtension(path, ".WMF", base::ExtensionDot::First); }

} // namespace kvx::documents
