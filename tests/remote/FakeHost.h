#pragma once

#include "remote/RemoteHost.h"

#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kvx::remote::testing {

// A host whose files are a set of names and whose document work writes
// small marker files, recording every call.
class FakeHost : public RemoteHost {
public:
    std::string folder = "/install/Configurazioni/";
    std::vector<std::string> projects;
    std::set<std::string> existing;
    std::string printer;
    std::string outputFile;
    // Called by printToQueue with the test path and job title; writes the
    // driver's output by default.
    std::function<base::Result<void>(const std::string&, const std::string&)> onPrint;

    std::mutex mutex;
    std::vector<std::string> calls;
    std::vector<std::string> traces;

    std::string projectsFolder() override { return folder; }
    std::vector<std::string> listProjects() override { return projects; }
    bool fileExists(const std::string& path) override {
        std::lock_guard lock(mutex);
        // A path is present only when it matches an entry in existing exactly, so the same file
        // spelled another way counts as missing.
        return existing.count(path) != 0;
    }
    std::string remotePrinter() override { return printer; }
    std::string remoteOutputFile() override { return outputFile; }
    // An empty printer name counts as direct PDF, so a test that leaves printer unset gets the
    // writePdf path, and one that names another printer gets printToQueue.
    bool isDirectPdfPrinter(const std::string& name) override { return name.empty() || name == "PDF"; }

    base::Result<void> buildDocument(const std::string& test, const std::string& project,
                                     const std::string& document) override {
        record("build " + test + " " + project + " " + document);
        // The marker text names the test, so a test can tell which job wrote a document.
        std::ofstream(document) << "document of " << test;
        return {};
    }
    base::Result<void> writePdf(const std::string& test, const std::string& project,
                                const std::string& pdf) override {
        record("pdf " + test + " " + project);
        std::ofstream(pdf) << "%PDF-1.4 " << test << "\n%%EOF\n";
        return {};
    }
    base::Result<void> printToQueue(const std::string& test, const std::string& project,
                                    const std::string& queue, const std::string& title) override {
        record("print " + test + " " + project + " " + queue + " " + title);
        // When set, onPrint replaces the default write, so the test decides whether and when the
        // output appears and what the call returns.
        if (onPrint)
            return onPrint(test, title);
        // The default acts like a driver that finishes at once: it writes a complete file, ending
        // in the %%EOF mark, at the shared outputFile path.
        std::ofstream(outputFile) << "%PDF-1.4 " << test << "\n%%EOF\n";
        return {};
    }
    base::Result<void> openTest(const std::string& test) override {
        record("open " + test);
        return {};
    }
    base::Result<void> printTest(const std::string& test, const std::string& project) override {
        record("prn " + test + " " + project);
        return {};
    }
    void trace(std::string_view tag, std::string_view value) override {
        std::lock_guard lock(mutex);
        traces.push_back(std::string(tag) + std::string(value));
    }

    void record(const std::string& call) {
        std::lock_guard lock(mutex);
        calls.push_back(call);
    }
    std::vector<std::string> recordedCalls() {
        std::lock_guard lock(mutex);
        // Returns a copy taken under the lock, so the caller can inspect it while runner threads
        // keep appending.
        return calls;
    }
};

} // namespace kvx::remote::testing
