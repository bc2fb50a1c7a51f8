#pragma once

#include "documents/PageRendering.h"
#include "documents/TDocBox.h"

#include "base/Progress.h"
#include "pageframework/DisplayList.h"
#include "pageframework/PrinterProfile.h"
#include "pageframework/Sheet.h"
#include "pageframework/TextMetrics.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::documents {

// One printed sheet of a document: the sheet (the picture of the printable
// area in printer dots, the printer turned to its page's orientation), the
// orientation mark ("0" portrait, "1" landscape) and the page it came from.
struct PageSheet : pageframework::Sheet {
    std::string orientationMark;
    int pageIndex = 0;
    std::string pageName;
};

// The page range of a document print: first and last count from 1; a first
// below 1 becomes 1, a last below 1 the page count. Empty (first > last)
// when last < first or there is no page.
struct PageRange {
    int first = 1;
    int last = 0;
    bool empty() const { return last < first; }
};
PageRange NormalisePageRange(int first, int last, int pageCount);

// Gives the kept content of a page by its index (null: record afresh).
using PartContentCaches = std::function<PartContentCache*(int pageIndex)>;
// The sheets of pages first..last (from 1) in print order: one per graph
// page, one per report page of a report page, none for other kinds. After
// each page, progress (when given) steps to the pages of the range done; the
// caller shows and hides it.
std::vector<PageSheet> RenderDocumentSheets(TDocBox& pages, const pageframework::PrinterProfile& printer,
                                            const pageframework::TextMetrics& metrics, int first = 0, int last = 0,
                                            const PartContentCaches& caches = {},
                                            base::Progress* progress = nullptr);

enum class PrintKind { Document, Page };

// The title of a print job: the file name of the first test, cut before its
// first "."; without tests "Kova7k document " and the date and time of now
// (document printing) or "Kova7k Document " and the time (page printing).
std::string PrintJobTitle(const std::vector<std::string>& testFiles, PrintKind kind,
                          std::chrono::system_clock::time_point now);

// One print job: its title, its orientation mark and the sheets it prints.
struct PrintJob {
    std::string title;
    std::string orientationMark;
    std::vector<std::size_t> sheets;
};

// Splits the sheets into print jobs where the orientation changes. The first
// job has the title; a later one adds "_" and the name of its first sheet's
// page when the document has tests.
std::vector<PrintJob> SplitPrintJobs(const std::vector<PageSheet>& sheets, const std::string& title,
                                     bool hasTests);

// The name an image of a page is saved under: the extension becomes "WMF"
// ("." and "WMF" added to a file name without "."; otherwise the name is cut
// after its first "." and "WMF" added).
std::string ImageFileName(std::string_view path);

} // namespace kvx::documents
