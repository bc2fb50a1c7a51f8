#pragma once

#include "application/SheetOutput.h"

namespace kvx::render {

// The sheet output of the drawing system: PDF and metafiles through the
// writers of output/, PNG images and SVG pictures painted with Qt, the
// printers Qt's print support lists, and print queues fed a PDF through the
// system's "lp" command. Texts are measured with the process's shared Qt
// text metrics. Nothing of Qt starts before start.
class QtSheetOutput : public application::SheetOutput {
public:
    bool start() override;
    const pageframework::TextMetrics& textMetrics() override;
    base::Result<pageframework::PrinterProfile> findPrinter(std::string_view name) override;
    std::string defaultPrinterName() override;
    base::Result<std::vector<std::string>> writeSheets(std::span<const documents::PageSheet> sheets,
                                                       const std::string& path,
                                                       const application::OutputOptions& options) override;
    base::Result<void> printSheets(std::span<const documents::PageSheet> sheets, const std::string& queue,
                                   const std::string& jobTitle, const std::string& documentTitle,
                                   int copies) override;
};

// The sheet output shared by the whole process.
QtSheetOutput& sharedSheetOutput();

} // namespace kvx::render
