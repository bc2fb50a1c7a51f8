#pragma once

#include "application/Document.h"
#include "base/Progress.h"
#include "application/SheetOutput.h"

#include "documents/DocumentBuilder.h"
#include "documents/Sheets.h"
#include "graphs/TypingTable.h"
#include "shell/SettingsRecord.h"
#include "testdata/TabFileLoader.h"

#include "pageframework/PrinterProfile.h"
#include "pageframework/TextMetrics.h"

#include "base/Result.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::application {

// How the program starts without a window.
struct StartOptions {
    // The program file the install root is found from; empty: the running program.
    std::string programPath;
    // Another settings record to read instead of the install's
    // "System/impostazioni.set"; empty: the install's, when there is one.
    std::string settingsPath;
};

// A document opened from a file, or why nothing opened.
struct OpenResult {
    std::unique_ptr<Document> document;  // null when nothing opened
    std::string error;
};

// A document built from tests and a project, with what the build met: the
// tests that did not load and why, and how reading the project ended.
struct BuildResult {
    std::unique_ptr<Document> document;
    documents::BuildOutcome outcome;
};

// Test files loaded into one test set, one test per file that loads, with
// the files that did not load.
struct LoadedTests {
    std::unique_ptr<testdata::TDatabuffer> tests;
    // For each path given: the index of its test, or -1 when it did not load,
    // and how its loading ended (why it did not load, what looked wrong).
    std::vector<int> testOfPath;
    std::vector<testdata::TestFileLoad> loads;
};

// The sheets of a document print and the print jobs they go out in (a new
// job where the orientation changes).
struct DocumentPrint {
    std::vector<documents::PageSheet> sheets;
    std::vector<documents::PrintJob> jobs;
};

// A document drawn into files as it prints: what to draw, on which printer,
// and where to write it.
struct RenderRequest {
    // One document file (fromDocument), or test files laid out by the project
    // as buildDocument does it.
    std::vector<std::string> inputs;
    bool fromDocument = false;
    std::string projectPath;
    pageframework::PrinterProfile printer;
    // Document pages, counted from 1; 0 for an open end.
    int firstPage = 0;
    int lastPage = 0;
    std::string outputPath;
    // The format and resolution; the title is the print job's title.
    OutputOptions options;
};

// The files a render wrote, and how many sheets they hold.
struct RenderedFiles {
    std::size_t sheetCount = 0;
    std::vector<std::string> names;
};

// Which report pages a page print takes, as the print dialog chose them.
enum class PrintRange { All, Selection, PageNumbers };

// The program without its windows: the start-up steps that need no window
// and the flows every front end runs (the command line, the desktop program,
// the remote command server, the test converter): open, build and save
// documents, load and save projects, lay out and render sheets, plan prints.
//
// It is the one owner of the process-wide state the drawing and file code
// reads: the settings record, the decimal separators, the test typing table,
// the printer pages are laid out for, and the trace log. Only it changes them.
//
// Threading: one Application per process, used from one thread at a time,
// its owner thread (the desktop's user-interface thread, the server's job
// thread, the command line's main thread). Opening, building, saving,
// rendering and the Document operations all read or change the process-wide
// state and must stay on that thread. Other threads (socket connections,
// progress printers) only hand work to it; text measuring and writing
// finished sheets to files may run elsewhere once the sheets are made.
class Application {
public:
    explicit Application(const StartOptions& options = {});
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // What start-up found worth telling the user of the command line: a
    // missing or damaged settings file, and what applies instead.
    const std::vector<std::string>& notices() const { return m_notices; }
    // The message the desktop shows when the program is not in a "bin"
    // folder; empty otherwise.
    const std::string& installMessage() const { return m_installMessage; }
    bool inInstall() const { return m_inInstall; }

    // The settings record, and the file it is read from and saved to (empty
    // when the program has none).
    const shell::SettingsRecord& settings() const;
    void applySettings(const shell::SettingsRecord& record);
    base::Result<void> saveSettings() const;
    const std::string& settingsPath() const { return m_settingsPath; }

    // How test files are loaded: the settings record's `LoadingType` and
    // `HeaderRow`; automatic when the program has no settings file at all;
    // a command line's choice overrides both.
    testdata::LoadingSettings loadingSettings() const;
    void overrideLoading(const testdata::LoadingSettings& loading) { m_loadingOverride = loading; }

    // The decimal separator of the user's system, and the one stored value
    // texts are read with.
    char decimalSeparator() const;
    void setDecimalSeparator(char separator);

    // The install: its root (ends with "/"), the projects folder, the default
    // project (empty outside an install) and the per-user temporary folder.
    std::string installRoot() const;
    std::string projectsFolder() const;
    std::string defaultProjectPath() const;
    std::string tempFolder() const;
    // The bare names of the projects ("*.CPF") in the projects folder.
    std::vector<std::string> listProjects() const;

    // The recent-files list, most recent first, at most 10; a path already
    // listed (letter case ignored) keeps its place.
    const std::vector<std::string>& recentFiles() const { return m_recentFiles; }
    void addRecentFile(const std::string& path);
    base::Result<void> saveRecentFiles() const;

    // The printer pages are laid out for; the built-in "PDF" printer at start.
    const pageframework::PrinterProfile& printer() const { return m_printer; }
    void selectPrinter(const pageframework::PrinterProfile& printer) { m_printer = printer; }
    // A document window coming to the front: when its current page's
    // `printerorientation` differs from the printer's orientation, the
    // printer is turned to the page's. True when it was turned.
    bool takePageOrientation(Document& document);

    graphs::TypingTable typingTable() const;
    void setTypingTable(const graphs::TypingTable& table);

    // One entry of the trace log "DEBUG_Path.txt".
    void trace(std::string_view tag, std::string_view value) const;

    // Opens a document file: a working copy in the temporary folder is read,
    // with the trace entries. A file that is missing, not a document, of a
    // version not accepted, or damaged opens nothing and changes nothing
    // (the typing table is kept as it was).
    OpenResult openDocument(const std::string& path);

    // Loads test files into a new test set as a document does, without pages.
    LoadedTests loadTests(const std::vector<std::string>& paths, base::Progress* progress = nullptr);

    // Builds a document from test files and a project: the project when the
    // file exists, else the install's default project, else a first look at
    // the data. Tests that do not load are skipped and reported with their
    // reason. The progress shows "Prova: " and the path of each test.
    BuildResult buildDocument(const std::vector<std::string>& tests, const std::string& projectPath,
                              base::Progress* progress = nullptr);
    // The same, each test file loaded by loadTest (a test read ahead of time
    // is handed over there, a loading model loads it) instead of read here;
    // without any project the document gets the page withoutProject names.
    using TestLoading = std::function<testdata::TestFileLoad(testdata::TDatabuffer& set, const std::string& path)>;
    BuildResult buildDocument(const std::vector<std::string>& tests, const std::string& projectPath,
                              const TestLoading& loadTest,
                              documents::PageWithoutProject withoutProject = documents::PageWithoutProject::FirstLook);

    // Writes the document under a temporary name renamed into place; the old
    // file stays when anything fails. An output that is one of inputs is
    // refused before anything is written.
    base::Result<void> saveDocument(const Document& document, const std::string& path,
                                    const std::vector<std::string>& inputs = {}) const;

    // Loads a project into a document, replacing its pages (append false)
    // or appending them (true). The project is read in full first: a file
    // that is not a project or that is damaged changes nothing.
    base::Result<void> loadProject(Document& document, const std::string& path, bool append);
    // Writes the document's layout as a project (temporary name, renamed).
    base::Result<void> saveProject(const Document& document, const std::string& path) const;

    // The sheets of pages first..last (from 1; 0 for an open end) as printing
    // lays them out on the selected printer, each page in its own orientation,
    // from the parts' kept content. The progress counts pages.
    std::vector<documents::PageSheet> renderSheets(Document& document, const pageframework::TextMetrics& metrics,
                                                   int first = 0, int last = 0, base::Progress* progress = nullptr);
    // A document print: its sheets and its print jobs with their titles.
    DocumentPrint planDocumentPrint(Document& document, const pageframework::TextMetrics& metrics, int first,
                                    int last, std::chrono::system_clock::time_point now,
                                    base::Progress* progress = nullptr);
    // A print of the current page: one sheet for a graph page; for a report
    // page the report pages from..to (from 1), all of them, or the one shown.
    std::vector<documents::PageSheet> planPagePrint(Document& document, const pageframework::TextMetrics& metrics,
                                                    PrintRange range, int from = 1, int to = 1);

    // Draws a document into files as it prints, through the output: the
    // printer is selected, the document opened or built (built is told what
    // the build met, and stops the render by returning false), the pages
    // firstPage..lastPage laid out, each on its own sheets, and written with
    // the title of a document print. Their date and time fields show the
    // moment SOURCE_DATE_EPOCH names when it is set (seconds since 1970), so
    // that renders can be repeated exactly. The progress counts pages, then
    // shows "Stampa:" while several sheets are written. An error says why
    // nothing was written; its message is empty when built stopped it.
    using BuildReport = std::function<bool(const BuildResult& built)>;
    base::Result<RenderedFiles> renderToFiles(const RenderRequest& request, SheetOutput& output,
                                              const BuildReport& built, base::Progress* progress = nullptr);

    // The current page as the screen shows it: its sheet from the kept
    // content (a report page at its current report page) and, with
    // `ShowMargin`, the dotted margin frame. Null without a current page.
    struct ScreenPage {
        std::shared_ptr<const pageframework::DisplayList> sheet;
        std::shared_ptr<const pageframework::DisplayList> marginFrame;
        // The frames of the selected graph axes, laid over the sheet; null
        // when none is selected.
        std::shared_ptr<const pageframework::DisplayList> selection;
        pageframework::PrinterProfile printer;
    };
    std::optional<ScreenPage> composeCurrentPage(Document& document, const pageframework::TextMetrics& metrics);
    // Only the ScreenPage's selection of the current page, from the graph's
    // kept content and its current selection: a change of selection alone
    // keeps the page's sheet.
    std::shared_ptr<const pageframework::DisplayList> composeSelection(Document& document,
                                                                       const pageframework::TextMetrics& metrics);

    // Graph files (".CGF") of the current page's graph. loadGraph reads the
    // file into the graph as one edit, undone by Document::undo; a file that
    // cannot be read or is damaged leaves the graph as it was. saveGraph
    // writes under a temporary name renamed into place. Both are an error
    // when the current page has no graph.
    base::Result<void> loadGraph(Document& document, const std::string& path);
    base::Result<void> saveGraph(Document& document, const std::string& path) const;

private:
    std::vector<std::string> m_notices;
    std::string m_installMessage;
    bool m_inInstall = false;
    std::string m_settingsPath;
    std::optional<testdata::LoadingSettings> m_loadingOverride;
    std::vector<std::string> m_recentFiles;
    pageframework::PrinterProfile m_printer;
};

} // namespace kvx::application
