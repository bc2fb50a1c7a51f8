/*
 * Holds the session state around the document libraries: the settings file path, whether the
 * program runs from an install, the recent files and the current printer profile. The constructor
 * locates the install, starts the shell files and loads or checks the settings file, collecting
 * readable notices. Document and project reads restore the global typing table when they fail, and
 * loadGraph cancels its edit on a bad file. Sheets come from renderSheets, which the print
 * planners and renderToFiles build on. renderToFiles opens or builds a document, optionally fixes
 * page timestamps from SOURCE_DATE_EPOCH and hands the sheets to a SheetOutput.
 */
#include "application/Application.h"

#include "documents/DocumentFile.h"
#include "documents/PageLayout.h"
#include "documents/PageRendering.h"
#include "documents/ProjectFile.h"
#include "graphs/AutoLimits.h"
#include "graphs/GraphFile.h"
#include "graphs/TWPGraph.h"
#include "reports/TWPReport.h"
#include "base/FileHelpers.h"
#include "shell/FileHelpers.h"
#include "shell/InstallLayout.h"
#include "shell/MainWindowRules.h"
#include "shell/RecentFiles.h"
#include "shell/ShellStartUp.h"
#include "shell/TraceLog.h"

#include "pageframework/ObjectRecordDump.h"

#include "base/Separators.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kvx::application {

namespace {

namespace fs = std::filesystem;

// Why a file cannot be read, in words a user understands; empty when it can.
std::string unreadableReason(const std::string& path) {
    // The checks run in order: missing or failing to stat, then directory, then a real open, so
    // each case gets its own errno text. The error_code overload keeps fs::status from throwing.
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status))
        return base::fileErrorText(ENOENT);
    if (fs::is_directory(status))
        return base::fileErrorText(EISDIR);
    std::ifstream probe(path, std::ios::binary);
    if (!probe)
        return base::fileErrorText(errno);
    return {};
}

// Returns every byte of the file. It returns nothing when the file cannot be opened or a read sets
// badbit. An empty file gives an empty vector, not nullopt.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    // istreambuf_iterator reads raw characters with no formatting, so whitespace and line ends are
    // kept.
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return std::nullopt;
    return bytes;
}

std::string offsetText(std::size_t offset) {
    return pageframework::ObjectRecordDump::formatOffset(offset);
}

} // namespace

// The printer starts as the built-in PDF profile; takePageOrientation and selectPrinter may
// replace it later.
Application::Application(const StartOptions& options) : m_printer(pageframework::builtInPdfProfile()) {
    // An empty programPath in the options falls back to the running program's own path.
    const std::string program = options.programPath.empty() ? shell::ProgramPath() : options.programPath;
    // m_inInstall is true only when a program path is known and lies in the install's bin folder.
    // It decides whether the install's settings file and default project are used.
    m_inInstall = !program.empty() && shell::locateInstallRoot(program).inBinFolder;
    const shell::ShellStartUpOutcome started = shell::startShellFiles(program);
    m_installMessage = started.message;
    m_recentFiles = started.recentFiles;

    // An explicit settings file resets the global record to start-up defaults before loading, so
    // fields the file lacks keep those defaults; fixLanguage then corrects the language. In the
    // install case this constructor only records the path.
    if (!options.settingsPath.empty()) {
        m_settingsPath = options.settingsPath;
        shell::SettingsRecord& record = shell::settingsRecord();
        record = shell::SettingsRecord::startUpDefaults();
        shell::LoadSettings(m_settingsPath, record);
        shell::fixLanguage(record);
    } else if (m_inInstall) {
        m_settingsPath = shell::SettingsFilePath();
    }
    // The auto-limits method follows the global record whichever branch ran, including when no
    // settings file applies.
    graphs::setAutoLimitsMethod(shell::settingsRecord().LimitsMethod);
    if (m_settingsPath.empty())
        return;

    // This check only adds notices; it does not change the record already loaded.
    std::error_code error;
    const bool exists = fs::is_regular_file(m_settingsPath, error);
    // A failed size query sets error, which sends the file to the damaged-file notice below.
    const std::uintmax_t size = exists ? fs::file_size(m_settingsPath, error) : 0;
    if (!exists) {
        m_notices.push_back("settings file " + m_settingsPath +
                            " not found: the default settings apply (tests load on header row 0)");
    } else if (error || size < shell::kSettingsRecordSize) {
        m_notices.push_back("settings file " + m_settingsPath + " is damaged (" + std::to_string(size) + " of " +
                            std::to_string(shell::kSettingsRecordSize) +
                            " bytes): the fields it lacks keep their defaults");
    } else if (const auto bytes = base::readFilePrefix(m_settingsPath, shell::kSettingsRecordSize);
               bytes && bytes->size() > shell::SettingsRecord::kLanguageOffset) {
        // The language byte is read from the file itself rather than from the global record, so a
        // bad value on disk is still reported. Only 1 to 3 pass; 0 or 4 and above give a notice.
        const std::uint8_t language = (*bytes)[shell::SettingsRecord::kLanguageOffset];
        if (language == 0 || language > 3)
            m_notices.push_back("settings file " + m_settingsPath + " names language " + std::to_string(language) +
                                ", which does not exist: Italian is used");
    }
}

const shell::SettingsRecord& Application::settings() const {
    return shell::settingsRecord();
}

// Copies the whole record into the global one, then corrects its language and reapplies the
// auto-limits method, in the same order as the constructor.
void Application::applySettings(const shell::SettingsRecord& record) {
    shell::SettingsRecord& current = shell::settingsRecord();
    current = record;
    shell::fixLanguage(current);
    graphs::setAutoLimitsMethod(current.LimitsMethod);
}

base::Result<void> Application::saveSettings() const {
    // Without a settings path (no explicit file and not run from an install), nothing is written
    // and an error is returned.
    if (m_settingsPath.empty())
        return base::Error{"there is no settings file to write", 0};
    return shell::SaveSettings(m_settingsPath, shell::settingsRecord());
}

testdata::LoadingSettings Application::loadingSettings() const {
    // An override, when set, takes precedence over both the settings file and the automatic
    // default.
    if (m_loadingOverride)
        return *m_loadingOverride;
    if (m_settingsPath.empty())
        return {};  // automatic: line 1 names the line of the channel names
    const shell::SettingsRecord& record = shell::settingsRecord();
    // The loading type and header row come from the global record, in that order.
    return {record.LoadingType, record.HeaderRow};
}

char Application::decimalSeparator() const {
    return base::systemDecimalSeparator();
}

void Application::setDecimalSeparator(char separator) {
    // Both the system and the file separator change; openDocument later resets the file separator
    // to the system one after a failed read.
    base::setSystemDecimalSeparator(separator);
    base::setFileDecimalSeparator(separator);
}

std::string Application::installRoot() const {
    return shell::InstallRoot();
}

std::string Application::projectsFolder() const {
    return shell::ConfigurationsFolder();
}

std::string Application::defaultProjectPath() const {
    // Outside an install no default project path is given, and the empty string reaches
    // BuildSettings as is.
    return m_inInstall ? shell::DefaultProjectFilePath() : std::string();
}

std::string Application::tempFolder() const {
    return shell::TempFolder();
}

std::vector<std::string> Application::listProjects() const {
    std::vector<std::string> names;
    // Only names matching *.CPF in the configurations folder are listed.
    shell::ListFilesByMask(names, projectsFolder() + "/*.CPF");
    return names;
}

void Application::addRecentFile(const std::string& path) {
    shell::AddRecent(m_recentFiles, path);
}

base::Result<void> Application::saveRecentFiles() const {
    return shell::writeRecentFiles(shell::RecentFilesFilePath(), m_recentFiles);
}

graphs::TypingTable Application::typingTable() const {
    return graphs::CurrentTypingTable();
}

void Application::setTypingTable(const graphs::TypingTable& table) {
    graphs::SetCurrentTypingTable(table);
}

void Application::trace(std::string_view tag, std::string_view value) const {
    shell::TraceLog(tag, value);
}

OpenResult Application::openDocument(const std::string& path) {
    OpenResult result;
    // The readability check runs first, so a missing file or a directory gets a plain reason
    // instead of a read error.
    if (const std::string reason = unreadableReason(path); !reason.empty()) {
        result.error = "cannot open " + path + ": " + reason;
        return result;
    }
    // Reading a document can change the global typing table, so it is saved here and restored on
    // every path except Opened.
    const graphs::TypingTable typingBefore = graphs::CurrentTypingTable();
    documents::DocumentReadOutcome read = documents::ReadDocument(path, tempFolder());
    // Opened returns at once and keeps whatever typing table the document set; NotAccepted and
    // Failed both fall through to the restore below.
    switch (read.status) {
    case documents::DocumentReadStatus::Opened:
        result.document = std::make_unique<Document>(std::move(read.document));
        return result;
    case documents::DocumentReadStatus::NotAccepted:
        result.error = path + " is not a document this program opens";
        if (read.signature)
            result.error += " (signature \"" + *read.signature + "\")";
        break;
    case documents::DocumentReadStatus::Failed:
        // A failure with no signature is reported as a non-document, without an offset.
        if (!read.signature) {
            result.error = path + " is not a document this program opens (no signature)";
            break;
        }
        result.error = "reading " + path + " stopped at " + offsetText(read.error.offset) + ": " +
                       read.error.message + "; nothing opened";
        break;
    }
    // A document that did not open leaves the other documents' typing table alone.
    graphs::SetCurrentTypingTable(typingBefore);
    // After a failed read, the file decimal separator is set back equal to the system one.
    base::setFileDecimalSeparator(base::systemDecimalSeparator());
    return result;
}

LoadedTests Application::loadTests(const std::vector<std::string>& paths, base::Progress* progress) {
    LoadedTests loaded;
    loaded.tests = std::make_unique<testdata::TDatabuffer>();
    // Every path gets exactly one entry in loads and one in testOfPath, even when its load fails.
    for (const std::string& path : paths) {
        testdata::TestFileLoad load = testdata::LoadTestFile(*loaded.tests, path, loadingSettings(), progress);
        // A loaded file's index is taken as the buffer's last test, and a failed one gets -1. For
        // example, if the first and third of three files load and each adds one test, the entries
        // are 0, -1, 1.
        loaded.testOfPath.push_back(load.loaded ? loaded.tests->TestCount() - 1 : -1);
        loaded.loads.push_back(std::move(load));
    }
    // The progress display is hidden once after all the files, not after each one.
    if (progress != nullptr)
        progress->HideProgress();
    return loaded;
}

BuildResult Application::buildDocument(const std::vector<std::string>& tests, const std::string& projectPath,
                                       base::Progress* progress) {
    BuildResult result;
    result.document = std::make_unique<Document>();
    documents::BuildSettings settings;
    settings.loading = loadingSettings();
    settings.defaultProjectPath = defaultProjectPath();
    settings.progress = progress;
    // BuildDocument fills the new document's model, and its outcome is returned with the document
    // for the caller to judge.
    result.outcome = documents::BuildDocument(result.document->model(), projectPath, tests, settings);
    if (progress != nullptr)
        progress->HideProgress();
    return result;
}

// Like the other overload, but tests are loaded through the caller's loadTest and pages without a
// project follow withoutProject. There is no progress, so nothing is hidden afterwards.
BuildResult Application::buildDocument(const std::vector<std::string>& tests, const std::string& projectPath,
                                       const TestLoading& loadTest, documents::PageWithoutProject withoutProject) {
    BuildResult result;
    result.document = std::make_unique<Document>();
    documents::BuildSettings settings;
    settings.loading = loadingSettings();
    settings.defaultProjectPath = defaultProjectPath();
    settings.loadTest = loadTest;
    settings.withoutProject = withoutProject;
    result.outcome = documents::BuildDocument(result.document->model(), projectPath, tests, settings);
    return result;
}

base::Result<void> Application::saveDocument(const Document& document, const std::string& path,
                                             const std::vector<std::string>& inputs) const {
    return documents::WriteDocument(document.model(), path, inputs);
}

base::Result<void> Application::loadProject(Document& document, const std::string& path, bool append) {
    // Uses the same readability check as openDocument, reported with offset 0 because nothing was
    // read yet.
    if (const std::string reason = unreadableReason(path); !reason.empty())
        return base::Error{"cannot open " + path + ": " + reason, 0};
    const std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(path);
    if (!bytes)
        return base::Error{"cannot read " + path, 0};
    // The file starts with a length byte followed by the signature, and the length is capped at
    // the bytes left after it. For example, bytes 05 'C' 'f' give length min(2, 5) = 2 and
    // signature "Cf". An empty file gives an empty signature and is refused.
    const std::size_t signatureLength = bytes->empty() ? 0 : std::min<std::size_t>(bytes->size() - 1, (*bytes)[0]);
    const std::string signature(bytes->begin() + (bytes->empty() ? 0 : 1),
                                bytes->begin() + (bytes->empty() ? 0 : 1 + signatureLength));
    // Cfg_Version only has to appear somewhere in the signature.
    if (signature.find("Cfg_Version") == std::string::npos)
        return base::Error{path + " is not a project file", 0};
    // Read in full into a scratch document first, so that a damaged project
    // changes neither the document nor the typing table.
    const graphs::TypingTable typingBefore = graphs::CurrentTypingTable();
    {
        documents::DocumentModel scratch;
        // The trial read never appends, and the typing table is put back right after it whether
        // the read succeeded or not.
        const base::Result<void> trial = documents::ReadProject(scratch, *bytes, false);
        graphs::SetCurrentTypingTable(typingBefore);
        if (!trial)
            return base::Error{"reading " + path + " stopped at " + offsetText(trial.error().offset) + ": " +
                                   trial.error().message + "; the document is unchanged",
                               trial.error().offset};
    }
    // The real read runs only after the trial succeeded, and its own result is returned. The
    // content cache is dropped and page 0 is selected and marked for redraw even if this read
    // fails.
    const base::Result<void> read = documents::ReadProject(document.model(), *bytes, append);
    document.forgetContent();
    document.pages().SelectPage(0);
    document.pages().MarkCurrentForRedraw();
    return read;
}

base::Result<void> Application::saveProject(const Document& document, const std::string& path) const {
    return documents::WriteProject(document.model(), path);
}

std::vector<documents::PageSheet> Application::renderSheets(Document& document,
                                                            const pageframework::TextMetrics& metrics, int first,
                                                            int last, base::Progress* progress) {
    // The progress total is the page count of the normalised range and never negative; for
    // example, a normalised range of 3 to 7 gives 5.
    if (progress != nullptr) {
        const documents::PageRange range = documents::NormalisePageRange(first, last, document.pageCount());
        progress->ShowProgress("Operazioni preliminari:", std::max(0, range.last - range.first + 1));
    }
    std::vector<documents::PageSheet> sheets = documents::RenderDocumentSheets(
        document.pages(), m_printer, metrics, first, last,
        [&document](int pageIndex) { return document.contentCache(pageIndex); }, progress);
    if (progress != nullptr)
        progress->HideProgress();
    return sheets;
}

DocumentPrint Application::planDocumentPrint(Document& document, const pageframework::TextMetrics& metrics,
                                             int first, int last, std::chrono::system_clock::time_point now,
                                             base::Progress* progress) {
    DocumentPrint print;
    const documents::PageRange range = documents::NormalisePageRange(first, last, document.pageCount());
    // An empty range, or one whose last page is 0 or below, gives a print with no sheets and no
    // jobs.
    if (range.empty() || range.last <= 0)
        return print;
    print.sheets = renderSheets(document, metrics, range.first, range.last, progress);
    const std::vector<std::string>& tests = document.model().DocTestSet.TestFiles;
    // Jobs are split under a title built from the document's test files and the given moment; the
    // last argument is true only when there are test files.
    print.jobs = documents::SplitPrintJobs(
        print.sheets, documents::PrintJobTitle(tests, documents::PrintKind::Document, now), !tests.empty());
    return print;
}

std::vector<documents::PageSheet> Application::planPagePrint(Document& document,
                                                             const pageframework::TextMetrics& metrics,
                                                             PrintRange range, int from, int to) {
    std::vector<documents::PageSheet> sheets;
    // Only the current page is printed, and nothing is printed when there is no current page or
    // its renderer has no sheets.
    documents::TWPPage* page = document.currentPage();
    if (page == nullptr)
        return sheets;
    documents::PageRenderer renderer(*page, m_printer, metrics, document.contentCache(document.currentPageIndex()));
    const int count = renderer.SheetCount();
    if (count == 0)
        return sheets;
    // By default every sheet, 1 to count, is printed. On report pages, Selection prints the
    // report's CurrentPage + 1, and PageNumbers clamps from and to into 1..count. A page without a
    // report prints sheet 1 only. For example, count 5 with from 0 and to 9 prints 1 to 5, while
    // from 4 to 2 prints nothing.
    int first = 1;
    int last = count;
    if (const reports::TWPReport* report = page->Report()) {
        if (range == PrintRange::Selection) {
            first = last = report->CurrentPage + 1;
        } else if (range == PrintRange::PageNumbers) {
            first = std::max(1, from);
            last = std::min(count, to);
        }
    } else {
        last = 1;
    }
    for (int j = first; j <= last; ++j) {
        documents::PageSheet sheet;
        // Sheets are counted from 1 in the loop but from 0 in RenderToMetafile.
        sheet.content = renderer.RenderToMetafile(j - 1);
        sheet.printer = renderer.printer();
        // The mark is "0" for portrait and "1" for any other orientation.
        sheet.orientationMark = page->printerorientation == documents::TPrinterOrientation::poPortrait ? "0" : "1";
        sheet.pageIndex = document.currentPageIndex();
        sheet.pageName = page->pagename;
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

bool Application::takePageOrientation(Document& document) {
    const documents::TWPPage* page = document.currentPage();
    if (page == nullptr)
        return false;
    // The printer changes only when the page's orientation differs from the current profile's. The
    // result tells the caller whether the profile was replaced.
    const pageframework::SheetOrientation wanted = page->printerorientation == documents::TPrinterOrientation::poPortrait
                                                       ? pageframework::SheetOrientation::Portrait
                                                       : pageframework::SheetOrientation::Landscape;
    if (m_printer.orientation == wanted)
        return false;
    m_printer = m_printer.oriented(wanted);
    return true;
}

std::optional<Application::ScreenPage> Application::composeCurrentPage(Document& document,
                                                                       const pageframework::TextMetrics& metrics) {
    documents::TWPPage* page = document.currentPage();
    if (page == nullptr)
        return std::nullopt;
    documents::PageRenderer renderer(*page, m_printer, metrics, document.contentCache(document.currentPageIndex()));
    ScreenPage screen;
    screen.sheet = renderer.RenderToMetafile(-1, false);
    screen.selection = renderer.SelectionOverlay();
    screen.printer = renderer.printer();
    // A margin frame is recorded only for pages with ShowMargin; otherwise it is left unset.
    if (page->ShowMargin)
        screen.marginFrame =
            std::make_shared<const pageframework::DisplayList>(documents::RecordMarginFrame(renderer.frame()));
    // Once composed, the page's render, layout and busy flags are cleared.
    page->NeedsRender = false;
    page->NeedsLayout = false;
    page->Busy = false;
    return screen;
}

std::shared_ptr<const pageframework::DisplayList> Application::composeSelection(
    Document& document, const pageframework::TextMetrics& metrics) {
    documents::TWPPage* page = document.currentPage();
    const graphs::TWPGraph* graph = page != nullptr ? page->Graph() : nullptr;
    // There is no overlay without a current page, a graph on it and a selected axis, and nullptr
    // is returned in each of those cases.
    if (graph == nullptr || graph->FirstSelectedAxis() == nullptr)
        return nullptr;
    documents::PageRenderer renderer(*page, m_printer, metrics, document.contentCache(document.currentPageIndex()));
    return renderer.SelectionOverlay();
}

namespace {

// The moment SOURCE_DATE_EPOCH names, when it is set to a count of seconds.
std::optional<std::chrono::system_clock::time_point> fixedMomentFromEnvironment() {
    // The whole value must parse as a base-10 integer that is not negative. An unset or empty
    // value, trailing characters or a negative count give no fixed moment.
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch == nullptr || *epoch == '\0')
        return std::nullopt;
    char* end = nullptr;
    const long long seconds = std::strtoll(epoch, &end, 10);
    if (end == nullptr || *end != '\0' || seconds < 0)
        return std::nullopt;
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

} // namespace

base::Result<RenderedFiles> Application::renderToFiles(const RenderRequest& request, SheetOutput& output,
                                                       const BuildReport& built, base::Progress* progress) {
    // The requested printer is selected before any document is opened or built, so every sheet is
    // rendered for it.
    selectPrinter(request.printer);
    std::unique_ptr<Document> document;
    if (request.fromDocument) {
        // From a document, only the first input is opened.
        OpenResult opened = openDocument(request.inputs.front());
        if (!opened.document)
            return base::Error{opened.error, 0};
        document = std::move(opened.document);
    } else {
        BuildResult result = buildDocument(request.inputs, request.projectPath, progress);
        // A built callback that returns false ends the run with an empty error message.
        if (built && !built(result))
            return base::Error{"", 0};
        document = std::move(result.document);
    }

    documents::TDocBox& pages = document->pages();
    // A first page after the last page is an error; for example, firstPage 4 on a 3-page document
    // gives "the document has 3 pages; --pages starts after them".
    if (request.firstPage > pages.PageCount())
        return base::Error{"the document has " + std::to_string(pages.PageCount()) +
                               (pages.PageCount() == 1 ? " page" : " pages") + "; --pages starts after them",
                           0};
    // Pages show the moment they were made in their "&D" and "&T" fields.
    if (const auto moment = fixedMomentFromEnvironment())
        for (int i = 0; i < pages.PageCount(); ++i)
            pages.PageAt(i)->Timestamp = *moment;
    const std::vector<documents::PageSheet> sheets =
        renderSheets(*document, output.textMetrics(), request.firstPage, request.lastPage, progress);
    if (sheets.empty())
        return base::Error{"the pages chosen have nothing to print (graph and report pages print)", 0};

    OutputOptions options = request.options;
    // The title's moment is page 0's timestamp, which is the fixed moment when one was set; with
    // no pages the current time is used.
    const auto now = pages.PageCount() > 0 ? pages.PageAt(0)->Timestamp : std::chrono::system_clock::now();
    options.title =
        documents::PrintJobTitle(document->model().DocTestSet.TestFiles, documents::PrintKind::Document, now);
    // Progress is shown, with a zero total, only when more than one sheet is written.
    if (progress && sheets.size() > 1)
        progress->ShowProgress("Stampa:", 0);
    base::Result<std::vector<std::string>> written = output.writeSheets(sheets, request.outputPath, options);
    if (progress)
        progress->HideProgress();
    if (!written)
        return written.error();
    // The result pairs the number of sheets with the file names that writeSheets returned.
    return RenderedFiles{sheets.size(), std::move(*written)};
}

namespace {

base::Error noGraphOnPage() { return base::Error{"the current page has no graph", 0}; }

} // namespace

base::Result<void> Application::loadGraph(Document& document, const std::string& path) {
    documents::TWPPage* page = document.currentPage();
    if (page == nullptr || page->Graph() == nullptr)
        return noGraphOnPage();
    base::Result<void> read;
    // edit applies the lambda to the main part of the current page and returns a snapshot taken
    // before it. If that element is not a TWPGraph, read keeps its default value.
    const PartSnapshot before =
        document.edit(document.currentPageIndex(), documents::PagePart::Main, [&](pageframework::TMetaobj& element) {
            if (auto* graph = dynamic_cast<graphs::TWPGraph*>(&element))
                read = graphs::ReadGraphFile(path, *graph);
        });
    // A damaged file leaves the graph as it was, and no undo step.
    if (!read)
        document.cancel(before);
    return read;
}

base::Result<void> Application::saveGraph(Document& document, const std::string& path) const {
    const documents::TWPPage* page = document.currentPage();
    if (page == nullptr || page->Graph() == nullptr)
        return noGraphOnPage();
    // A false from WriteGraphFile becomes a generic cannot-write error naming the path.
    if (!graphs::WriteGraphFile(path, *page->Graph()))
        return base::Error{"cannot write " + path, 0};
    return {};
}

} // namespace kvx::application
