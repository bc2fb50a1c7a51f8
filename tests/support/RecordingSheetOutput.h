#pragma once

#include "application/SheetOutput.h"
#include "pageframework/TextMetrics.h"

#include <mutex>
#include <string>
#include <vector>

namespace kvx::testing {

// A sheet output that draws nothing: it knows the built-in "PDF" printer and
// the queues named to it, measures with the fixed test metrics, and records
// every write and print with the sheets, names and titles it was given.
class RecordingSheetOutput : public application::SheetOutput {
public:
    struct Call {
        std::string kind;  // "write" or "print"
        std::vector<documents::PageSheet> sheets;
        std::string target;  // the path or the queue
        application::OutputOptions options;
        std::string jobTitle;
    };

    std::vector<std::string> queues;
    std::string defaultQueue = pageframework::kBuiltInPdfPrinterName;

    bool start() override { return true; }
    const pageframework::TextMetrics& textMetrics() override { return m_metrics; }
    base::Result<pageframework::PrinterProfile> findPrinter(std::string_view name) override {
        pageframework::PrinterProfile printer = pageframework::builtInPdfProfile();
        if (name == pageframework::kBuiltInPdfPrinterName)
            return printer;
        for (const std::string& queue : queues) {
            if (queue == name) {
                printer.name = queue;
                return printer;
            }
        }
        return base::Error{"no printer \"" + std::string(name) + "\"", 0};
    }
    std::string defaultPrinterName() override { return defaultQueue; }
    base::Result<std::vector<std::string>> writeSheets(std::span<const documents::PageSheet> sheets,
                                                       const std::string& path,
                                                       const application::OutputOptions& options) override {
        std::lock_guard lock(m_mutex);
        calls.push_back({"write", {sheets.begin(), sheets.end()}, path, options, {}});
        return application::outputFileNames(path, options.format, sheets.size());
    }
    base::Result<void> printSheets(std::span<const documents::PageSheet> sheets, const std::string& queue,
                                   const std::string& jobTitle, const std::string& documentTitle, int /*copies*/) override {
        std::lock_guard lock(m_mutex);
        application::OutputOptions options;
        options.title = documentTitle;
        calls.push_back({"print", {sheets.begin(), sheets.end()}, queue, options, jobTitle});
        return {};
    }

    std::vector<Call> calls;

private:
    pageframework::FixedTextMetrics m_metrics;
    std::mutex m_mutex;
};

} // namespace kvx::testing
