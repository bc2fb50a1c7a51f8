#include "render/QtSheetOutput.h"

#include "render/PrintQueue.h"
#include "render/PrinterCatalog.h"
#include "render/RenderSetup.h"
#include "render/SheetWriter.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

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

base::Result<void> QtSheetOutput::printSheets(std::span<const documents::PageSheet> sheets, const std::string& queue,
                                              const std::string& jobTitle, const std::string& documentTitle) {
    const std::string pdf = temporaryPdfPath();
    application::OutputOptions options;
    options.format = application::OutputFormat::Pdf;
    options.title = documentTitle;
    const base::Result<std::vector<std::string>> written = render::writeSheets(sheets, pdf, options);
    if (!written)
        return written.error();
    base::Result<void> sent = sendPdfToPrintQueue(pdf, queue, jobTitle);
    std::error_code error;
    std::filesystem::remove(pdf, error);
    return sent;
}

std::string QtSheetOutput::temporaryPdfPath() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return (folder / ("kvxreader-print-" + std::to_string(::getpid()) + "-" + std::to_string(++m_printCount) + ".pdf"))
        .string();
}

QtSheetOutput& sharedSheetOutput() {
    static QtSheetOutput output;
    return output;
}

} // namespace kvx::render
