/*
 * Implements the application's sheet output by forwarding to render's writer, printer catalog and
 * text metrics. Printing writes the sheets as one PDF into a freshly made private temporary
 * folder, hands it to sendPdfToPrintQueue, and removes the folder when printSheets returns.
 */
#include "render/QtSheetOutput.h"

#include "render/PrintQueue.h"
#include "render/PrinterCatalog.h"
#include "render/RenderSetup.h"
#include "render/SheetWriter.h"

#include <filesystem>
#include <system_error>
#include <cstdlib>

namespace kvx::render {

bool QtSheetOutput::start() { return ensureGuiApplication(); }

const pageframework::TextMetrics& QtSheetOutput::textMetrics() { return sharedTextMetrics(); }

base::Result<pageframework::PrinterProfile> QtSheetOutput::findPrinter(std::string_view name) {
    return render::findPrinter(name);
}

std::string QtSheetOutput::defaultPrinterName() { return render::defaultPrinterName(); }

base::Result<std::vector<std::string>> QtSheetOutput::writeSheets(std::span<const documents::PageSheet> sheets,
                                                                  const std::string& path,
                                                                  const application::OutputOptions& options) {
    return render::writeSheets(sheets, path, options);
}

namespace {

// A folder of our own (made with a fresh name, mode 0700) for the PDF handed
// to a queue, removed with what is left in it when the print ends.
class PrintFolder {
public:
    // mkdtemp replaces the XXXXXX in place; if the temporary directory or mkdtemp fails, the path
    // stays empty.
    PrintFolder() {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "kvxreader-print-XXXXXX").string();
        if (!error && ::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    // Removal errors are swallowed so the destructor cannot throw.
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

base::Result<void> QtSheetOutput::printSheets(std::span<const documents::PageSheet> sheets, const std::string& queue,
                                              const std::string& jobTitle, const std::string& documentTitle,
                                              int copies) {
    // The folder outlives sendPdfToPrintQueue and is removed on every return path.
    const PrintFolder folder;
    if (folder.path().empty())
        return base::Error{"no temporary folder for the print job", 0};
    const std::string pdf = folder.path() + "/job.pdf";
    // Apart from format and title, the options keep their defaults.
    application::OutputOptions options;
    options.format = application::OutputFormat::Pdf;
    options.title = documentTitle;
    const base::Result<std::vector<std::string>> written = render::writeSheets(sheets, pdf, options);
    // A write failure is returned unchanged and nothing is sent to the queue.
    if (!written)
        return written.error();
    return sendPdfToPrintQueue(pdf, queue, jobTitle, copies);
}

QtSheetOutput& sharedSheetOutput() {
    static QtSheetOutput output;
    return output;
}

} // namespace kvx::render
