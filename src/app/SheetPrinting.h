#pragma once

#include "base/Result.h"
#include "documents/Sheets.h"

#include <span>
#include <string>
#include <vector>

class QPrinter;

namespace kvx::application {
class Application;
class Document;
} // namespace kvx::application

namespace kvx::app {

// Where the desktop's prints go: PDF files (the built-in "PDF" printer, or
// the print dialog's print to file), or a CUPS print queue.
struct PrintDestination {
    // The PDF file of the print; empty to print on the queue.
    std::string pdfPath;
    // The queue's name, and how many copies of each job it prints.
    std::string queue;
    int copies = 1;
};

// What the print dialog chose on its printer: the file when it prints to
// one, else the queue with the number of copies.
PrintDestination printDestinationOf(const QPrinter& printer);

// The files a print to PDF writes for jobCount jobs, named as
// `kvxreader render` names the files of a format with a file per sheet:
// the path itself for one job, else OUT-1.pdf, OUT-2.pdf, ...
std::vector<std::string> jobFileNames(const std::string& path, std::size_t jobCount);

// Prints the sheets, one print job per job of the plan, each job a PDF of
// our writer titled with the job's title: written to the destination's files
// (jobFileNames), or handed to its queue through "lp" with its copies.
// Returns the number of sheets printed.
base::Result<int> printJobs(const PrintDestination& destination, std::span<const documents::PageSheet> sheets,
                            const std::vector<documents::PrintJob>& jobs);

// The picture of the document's current page (of a report page, the report
// page shown) as an enhanced metafile titled with the page's name.
base::Result<void> writePageImage(application::Application& application, application::Document& document,
                                  const std::string& path);

} // namespace kvx::app
