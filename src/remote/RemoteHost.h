#pragma once

#include "base/Result.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::remote {

// What the remote jobs need of the program: the projects folder, files, and
// the document work. The connection threads call only projectsFolder,
// listProjects and fileExists; the job runner calls the rest, one call at a
// time, on the thread that runs the jobs, except the PdfWriting that
// preparePdf returns, which its PDF writers run, several at once.
class RemoteHost {
public:
    virtual ~RemoteHost() = default;

    // The folder "CFG" names, with its trailing "/".
    virtual std::string projectsFolder() = 0;
    // The bare names of the project files ("*.CPF", letter case ignored) in
    // the projects folder, in the order the file system gives them.
    virtual std::vector<std::string> listProjects() = 0;
    // True when the path names an existing regular file.
    virtual bool fileExists(const std::string& path) = 0;

    // Work that reads the test file of a job just queued ahead of time, for a
    // PDF writer thread to run while earlier jobs are being done; the job then
    // takes the test read instead of reading the file. Called on the
    // connection's thread as the job is queued; the work touches no state of
    // the program. Empty when nothing is read ahead (the default).
    virtual std::function<void()> readAhead(const std::string& testPath) {
        (void)testPath;
        return {};
    }

    // The remote printing settings: RemotePrinter and RemoteOutputFile.
    virtual std::string remotePrinter() = 0;
    virtual std::string remoteOutputFile() = 0;
    // True when printerName is the built-in PDF printer (or empty): PDF
    // requests are then written directly instead of through a print queue.
    virtual bool isDirectPdfPrinter(const std::string& printerName) = 0;

    // Builds the document of the test through the project and writes it to
    // documentPath (under a temporary name renamed into place).
    virtual base::Result<void> buildDocument(const std::string& testPath, const std::string& projectPath,
                                             const std::string& documentPath) = 0;
    // Builds the document and writes every printed sheet as one PDF file at
    // pdfPath, laid out for the built-in PDF printer.
    virtual base::Result<void> writePdf(const std::string& testPath, const std::string& projectPath,
                                        const std::string& pdfPath) = 0;
    // The part of a direct PDF job that may run on any thread, at the same
    // time as other jobs: it writes sheets already laid out to the file and
    // touches no state of the program.
    using PdfWriting = std::function<base::Result<void>()>;
    // Does what writePdf does, in two steps: this call (on the thread that
    // runs the jobs) builds the document and lays out its sheets; the writing
    // returned puts them into pdfPath later. By default the whole of
    // writePdf runs here and the writing has nothing left to do.
    virtual base::Result<PdfWriting> preparePdf(const std::string& testPath, const std::string& projectPath,
                                                const std::string& pdfPath) {
        base::Result<void> written = writePdf(testPath, projectPath, pdfPath);
        if (!written)
            return written.error();
        return PdfWriting([] { return base::Result<void>{}; });
    }
    // Builds the document and prints every page to the print queue, the
    // job titled jobTitle. An error names a queue that is not installed.
    virtual base::Result<void> printToQueue(const std::string& testPath, const std::string& projectPath,
                                            const std::string& printerName, const std::string& jobTitle) = 0;
    // "OPN": opens the test in a new document (the project chosen by the user).
    virtual base::Result<void> openTest(const std::string& testPath) = 0;
    // "PRN": opens the test through the project and prints every page on the
    // selected printer; an empty project is the user's to choose.
    virtual base::Result<void> printTest(const std::string& testPath, const std::string& projectPath) = 0;

    // One trace entry (a tag such as "ERR->" and its value). Called from any
    // thread.
    virtual void trace(std::string_view tag, std::string_view value) = 0;
};

} // namespace kvx::remote
