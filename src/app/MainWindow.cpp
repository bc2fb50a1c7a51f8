/*
 * MainWindow is the application's frame: it owns the application object, an MDI area with one
 * sub-window per open document, the menu bar and an optional desktop server. Documents come in
 * through the open dialog, the recent list, tests built into a new document, and command-line
 * entries; those entries are queued and opened one per timer tick. Each time a sub-window is
 * activated, that document's menus are put into the menu bar ahead of "&Strumenti", replacing the
 * ones merged before. A settings change stops the server, applies and saves the settings, switches
 * the language and starts the server again.
 */
#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/DesktopServer.h"
#include "app/DocumentWindow.h"
#include "app/Messages.h"
#include "app/PrinterSetupDialog.h"
#include "app/ProjectSelectionDialog.h"
#include "app/tools/ToolCommands.h"
#include "app/tools/ToolFolders.h"
#include "app/SettingsDialog.h"

#include "documents/DocumentBuilder.h"
#include "render/PrinterCatalog.h"
#include "shell/CommandLine.h"
#include "shell/FileAssociation.h"
#include "shell/FileHelpers.h"
#include "shell/InstallLayout.h"
#include "shell/Localisation.h"
#include "shell/MainWindowRules.h"
#include "shell/PathMemory.h"
#include "shell/SettingsRecord.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <filesystem>

namespace kvx::app {

namespace {

constexpr const char* kCaption = "KOVA 7K - Reader ";

// The error_code overload makes a missing or unreadable path yield false rather than throw; the
// shell helpers take this function as their existence test.
bool isFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// An empty path counts as no folder, so an empty remembered path falls back to the install root.
bool isFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

} // namespace

MainWindow::MainWindow(const std::string& programPath, std::string commandLine, QWidget* parent)
    : QMainWindow(parent),
      m_texts(this),
      m_application(std::make_unique<application::Application>(application::StartOptions{programPath, {}})),
      m_programPath(programPath),
      m_commandLine(std::move(commandLine)) {
    setObjectName(QStringLiteral("MainForm"));
    resize(410, 279);
    setWindowTitle(QString::fromLatin1(kCaption));
    m_area = new QMdiArea(this);
    m_area->setBackground(QColor(0x80, 0x80, 0x80));
    setCentralWidget(m_area);
    // Connected before any document is added, so every activation, including the null one when the
    // last window closes, goes through mergeMenusOf.
    connect(m_area, &QMdiArea::subWindowActivated, this, &MainWindow::mergeMenusOf);
    buildMenus();
    // Only configured here; runCommandLine starts the timer once an entry is queued.
    m_queueTimer.setInterval(shell::kOpenQueueIntervalMs);
    connect(&m_queueTimer, &QTimer::timeout, this, &MainWindow::openQueueTick);

    // Not forced: the desktop caches are refreshed only when the helper reports Written.
    writeAssociation(false);
    LanguageNotifier::instance().switchTo(m_application->settings().Language);
    if (!m_application->installMessage().empty())
        showMessage(this, ui(m_application->installMessage()));
}

MainWindow::~MainWindow() {
    // The server goes first, so nothing can reach the frame while it is being torn down.
    stopServer();
    // Child windows closing from here on must not merge menus into a frame
    // that is going.
    disconnect(m_area, nullptr, this, nullptr);
    const std::string temporary = m_application->tempFolder();
    // With no temporary folder nothing is deleted.
    if (!temporary.empty())
        shell::DeleteFilesByMask(temporary, "*.~tm");
}

// The action starts with no text; m_texts supplies the caption from the Italian key. It is
// registered under that key so action() can find it, and emplace keeps the first action when a
// caption repeats.
QAction* MainWindow::addCommand(QMenu* menu, std::string_view italian, const QKeySequence& shortcut) {
    QAction* action = menu->addAction(QString());
    m_texts.bindAction(action, italian);
    action->setShortcut(shortcut);
    m_actions.emplace(std::string(italian), action);
    return action;
}

// Same scheme as addCommand for top-level menus; menu() looks them up by the Italian title.
QMenu* MainWindow::addMenu(std::string_view italian) {
    QMenu* menu = menuBar()->addMenu(QString());
    m_texts.bind([menu](const QString& text) { menu->setTitle(text); }, italian);
    m_menus.emplace(std::string(italian), menu);
    return menu;
}

void MainWindow::buildMenus() {
    QMenu* file = addMenu("&File");
    connect(addCommand(file, "Apri &Documento...", Qt::Key_F2), &QAction::triggered, this,
            &MainWindow::OpenDocumentCommand);
    connect(addCommand(file, "&Apri Prove...", Qt::Key_F4), &QAction::triggered, this,
            &MainWindow::openTestsCommand);
    // The test file editor comes with its own window.
    addCommand(file, "&Edit prova...", Qt::Key_F3)->setEnabled(false);
    connect(addCommand(file, "I&mpostazioni..."), &QAction::triggered, this, &MainWindow::settingsCommand);
    connect(addCommand(file, "&Imposta Pagina di Stampa..."), &QAction::triggered, this,
            &MainWindow::printerSetupCommand);
    // The active document is looked up at trigger time, so the command does nothing when there is
    // none or the active one is minimized.
    connect(addCommand(file, "&Stampa Pagina...", QKeySequence(Qt::CTRL | Qt::Key_P)), &QAction::triggered, this,
            [this]() {
                if (DocumentWindow* window = ActiveDocumentWindow())
                    window->PrintPageCommand();
            });
    connect(addCommand(file, "&Stampa Documento...", QKeySequence(Qt::CTRL | Qt::Key_D)), &QAction::triggered,
            this, [this]() {
                if (DocumentWindow* window = ActiveDocumentWindow())
                    window->printDocumentCommand();
            });
    // Hidden, yet still registered, so action("Stampa PDF") finds it.
    addCommand(file, "Stampa PDF")->setVisible(false);
    // A submenu of File, so it is registered in m_menus by hand; updateFileMenu fills it each time
    // File opens.
    QMenu* recent = file->addMenu(QString());
    m_texts.bind([recent](const QString& text) { recent->setTitle(text); }, "Recenti");
    m_menus.emplace("Recenti", recent);
    connect(addCommand(file, "&Esci", QKeySequence(Qt::CTRL | Qt::Key_F10)), &QAction::triggered, this,
            &QWidget::close);
    // Each time File opens, both print commands are enabled only while a document is active, and
    // the recent list is rebuilt.
    connect(file, &QMenu::aboutToShow, this, &MainWindow::updateFileMenu);

    QMenu* tools = addMenu("&Strumenti");
    // Kept as the anchor that mergeMenusOf inserts document menus before.
    m_toolsMenuAction = tools->menuAction();
    connect(addCommand(tools, "&Normalizza prova..."), &QAction::triggered, this, [this]() {
        NormalizeTestCommand(this, ToolFolders::OfThisInstall(), m_application->loadingSettings());
    });
    connect(addCommand(tools, "Converti prove..."), &QAction::triggered, this, [this]() {
        ConvertTestsCommand(this, ToolFolders::OfThisInstall(), m_application->loadingSettings());
    });
    // Hidden but wired, so triggering it still runs the loading-model tool.
    QAction* model = addCommand(tools, "&Modello di caricamento");
    model->setVisible(false);
    connect(model, &QAction::triggered, this, [this]() { LoadingModelCommand(this, ToolFolders::OfThisInstall()); });
    addCommand(tools, "Ricerca prove...")->setVisible(false);
    addCommand(tools, "Crea file di mappatura...")->setVisible(false);

    QMenu* windows = addMenu("&Finestre");
    connect(addCommand(windows, "&Affianca"), &QAction::triggered, m_area, &QMdiArea::tileSubWindows);
    connect(addCommand(windows, "&Sovrapponi"), &QAction::triggered, m_area, &QMdiArea::cascadeSubWindows);
    // Only minimized windows are moved; see arrangeIcons.
    connect(addCommand(windows, "&Distribuisci"), &QAction::triggered, this, &MainWindow::arrangeIcons);
    QMenu* documents = windows->addMenu(QString());
    m_texts.bind([documents](const QString& text) { documents->setTitle(text); }, "Documenti");
    m_menus.emplace("Documenti", documents);
    // The Documenti submenu is rebuilt each time Finestre opens, so it lists the windows as they
    // stand then.
    connect(windows, &QMenu::aboutToShow, this, &MainWindow::rebuildWindowsMenu);

    QMenu* help = addMenu("&?");
    connect(addCommand(help, "&Guida in linea"), &QAction::triggered, this, &MainWindow::helpCommand);
    connect(addCommand(help, "&About..."), &QAction::triggered, this, &MainWindow::aboutCommand);
}

// Null for a caption never registered.
QAction* MainWindow::action(std::string_view italian) const {
    const auto found = m_actions.find(italian);
    return found == m_actions.end() ? nullptr : found->second;
}

QMenu* MainWindow::menu(std::string_view italian) const {
    const auto found = m_menus.find(italian);
    return found == m_menus.end() ? nullptr : found->second;
}

// In creation order, so the most recently added document is last; sub-windows that hold some other
// widget are skipped.
std::vector<DocumentWindow*> MainWindow::documentWindows() const {
    std::vector<DocumentWindow*> windows;
    for (QMdiSubWindow* child : m_area->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* document = qobject_cast<DocumentWindow*>(child->widget()))
            windows.push_back(document);
    }
    return windows;
}

DocumentWindow* MainWindow::ActiveDocumentWindow() const {
    // A minimized active window counts as none, which disables the print commands and the print
    // lambdas.
    QMdiSubWindow* active = m_area->activeSubWindow();
    if (active == nullptr || active->isMinimized())
        return nullptr;
    return qobject_cast<DocumentWindow*>(active->widget());
}

void MainWindow::updateFileMenu() {
    const bool document = ActiveDocumentWindow() != nullptr;
    action("&Stampa Pagina...")->setEnabled(document);
    action("&Stampa Documento...")->setEnabled(document);
    rebuildRecentMenu();
}

void MainWindow::rebuildRecentMenu() {
    QMenu* recent = menu("Recenti");
    recent->clear();
    const std::vector<std::string>& files = m_application->recentFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
        QAction* entry = recent->addAction(fromPath(shell::recentMenuCaption(i, files[i])));
        // The entry captures only an index; openRecent checks it against the list as it is when
        // clicked.
        connect(entry, &QAction::triggered, this, [this, i]() { openRecent(i); });
    }
}

void MainWindow::rebuildWindowsMenu() {
    QMenu* documents = menu("Documenti");
    documents->clear();
    const QList<QMdiSubWindow*> children = frameOrder();
    for (qsizetype i = 0; i < children.size(); ++i) {
        const std::string caption = children[i]->windowTitle().toStdString();
        QAction* entry = documents->addAction(QString::fromStdString(shell::windowMenuCaption(static_cast<std::size_t>(i), caption)));
        // The order is read again at click time and the index is bounds-checked, because windows
        // can close or change stacking after the menu was built. The refit flag is set before
        // activation, because setActiveSubWindow leads to activated() through mergeMenusOf.
        connect(entry, &QAction::triggered, this, [this, i]() {
            const QList<QMdiSubWindow*> now = frameOrder();
            if (i >= now.size())
                return;
            if (auto* document = qobject_cast<DocumentWindow*>(now[i]->widget()))
                document->setRefitOnActivate();
            m_area->setActiveSubWindow(now[i]);
            now[i]->raise();
        });
    }
}

QList<QMdiSubWindow*> MainWindow::frameOrder() const {
    // The frame's order: the window in front first.
    QList<QMdiSubWindow*> children = m_area->subWindowList(QMdiArea::StackingOrder);
    std::reverse(children.begin(), children.end());
    return children;
}

// Minimized frames go left to right along the bottom of the viewport in creation order, with no
// wrapping: two minimized frames 160 wide land at x = 0 and x = 160.
void MainWindow::arrangeIcons() {
    int x = 0;
    for (QMdiSubWindow* child : m_area->subWindowList(QMdiArea::CreationOrder)) {
        if (!child->isMinimized())
            continue;
        const QSize size = child->size();
        child->move(x, m_area->viewport()->height() - size.height());
        x += size.width();
    }
}

void MainWindow::openRecent(std::size_t index) {
    const std::vector<std::string>& files = m_application->recentFiles();
    // An index past the end, when the list has shrunk since the menu was built, is ignored.
    if (index >= files.size())
        return;
    const std::string path = files[index];
    switch (shell::chooseRecent(path, isFile)) {
    case shell::RecentChoice::Open:
        ReadDocument(path);
        break;
    case shell::RecentChoice::Ignore:
        break;
    case shell::RecentChoice::Missing:
        showMessage(this, ui("Impossibile trovare il file: ") + fromPath(path));
        break;
    }
}

void MainWindow::OpenDocumentCommand() {
    const std::optional<std::string> remembered = shell::ReadRememberedPath(shell::kLastDocPathKey);
    // The last folder used, if it still exists; otherwise the install root.
    const std::string start = remembered && isFolder(*remembered) ? *remembered : shell::InstallRoot();
    const QString filter = ui("File Documento") + QStringLiteral(" (*.KVX *.kvx)");
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), fromPath(start), filter);
    if (chosen.isEmpty())
        return;
    const std::string path = toPath(chosen);
    // The folder is remembered and the file added to the recent list before reading, so it stays
    // recent even if reading fails.
    shell::WriteRememberedPath(shell::kLastDocPathKey, std::filesystem::path(path).parent_path().string());
    m_application->addRecentFile(path);
    ReadDocument(path);
}

void MainWindow::openTestsCommand() {
    const std::vector<std::string> tests = SelectTestsCommand(this, ToolFolders::OfThisInstall());
    if (!tests.empty())
        OpenTests(tests, {});
}

bool MainWindow::OpenTests(const std::vector<std::string>& tests, const std::string& projectPath) {
    std::string project;
    std::error_code error;
    // An existing project file given by the caller wins. Otherwise, when projects exist, the user
    // picks one: cancelling returns false with nothing built, and accepting with no choice builds
    // without a project.
    if (!projectPath.empty() && std::filesystem::is_regular_file(projectPath, error)) {
        project = projectPath;
    } else if (const std::vector<std::string> projects = m_application->listProjects(); !projects.empty()) {
        ProjectSelectionDialog dialog(projects, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (const std::string chosen = dialog.chosenProject(); !chosen.empty())
            project = m_application->projectsFolder() + "/" + chosen;
    }
    // A wait cursor covers the build and is restored before any window appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    application::BuildResult built = m_application->buildDocument(tests, project);
    QApplication::restoreOverrideCursor();
    std::string caption;
    // The caption joins the tests' file names with no separator, and every test goes into the
    // recent list.
    for (const std::string& test : tests) {
        m_application->addRecentFile(test);
        caption += documents::FileNameOf(test);
    }
    built.document->model().Caption = caption;
    addDocumentWindow(std::make_unique<DocumentWindow>(*m_application, std::move(built.document)));
    return true;
}

bool MainWindow::ReadDocument(const std::string& path) {
    std::unique_ptr<DocumentWindow> window = DocumentWindow::fromFile(*m_application, path);
    // fromFile gives null when nothing opened, and no window is added.
    if (!window)
        return false;
    addDocumentWindow(std::move(window));
    return true;
}

DocumentWindow* MainWindow::addDocumentWindow(std::unique_ptr<DocumentWindow> window) {
    // Ownership passes to Qt: the sub-window parents the document, and WA_DeleteOnClose deletes
    // both when the frame closes.
    DocumentWindow* document = window.release();
    QMdiSubWindow* child = m_area->addSubWindow(document);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->setWindowTitle(document->windowTitle());
    // The frame title follows the document's title from now on.
    connect(document, &QWidget::windowTitleChanged, child, &QWidget::setWindowTitle);
    child->resize(950, 677);
    child->showMaximized();
    document->fitAfterShow();
    return document;
}

void MainWindow::mergeMenusOf(QMdiSubWindow* window) {
    // The previous document's menus are removed first, so at most one document's menus are merged
    // at a time; with no document window active, none remain.
    for (QAction* merged : m_mergedMenus)
        menuBar()->removeAction(merged);
    m_mergedMenus.clear();
    auto* document = window ? qobject_cast<DocumentWindow*>(window->widget()) : nullptr;
    if (!document)
        return;
    for (QMenu* menu : document->mergedMenus()) {
        // Each menu goes before "&Strumenti", keeping the document's order.
        menuBar()->insertAction(m_toolsMenuAction, menu->menuAction());
        m_mergedMenus.push_back(menu->menuAction());
    }
    document->activated();
}

void MainWindow::runCommandLine(const std::string& commandLine) {
    // A command line that yields no entry does nothing; otherwise the entry is opened on a later
    // timer tick.
    if (std::optional<std::string> entry = shell::processCommandLine(commandLine)) {
        m_openQueue.push_back(std::move(*entry));
        m_queueTimer.start();
    }
}

void MainWindow::receiveHandOver(const std::string& commandLine) {
    bringToFront();
    runCommandLine(commandLine);
}

void MainWindow::bringToFront() {
    // A minimized frame is restored first so that raising and activating it take effect.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void MainWindow::openQueueTick() {
    // One entry per tick; the helper decides whether the timer runs again for the rest.
    m_queueTimer.stop();
    const shell::OpenQueueStep step = shell::takeOpenQueueEntry(m_openQueue, isFile);
    if (step.documentToOpen)
        ReadDocument(*step.documentToOpen);
    if (step.restartTimer)
        m_queueTimer.start();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The startup command line runs once, on the frame's first activation, so its documents open
    // into a frame that is already active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_firstActivation) {
        m_firstActivation = false;
        runCommandLine(m_commandLine);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Recent files are saved before the documents close, and the close is always accepted.
    m_application->saveRecentFiles();
    m_area->closeAllSubWindows();
    event->accept();
}

void MainWindow::writeAssociation(bool force) {
    const std::string data = shell::SpecialFolder(shell::SpecialFolderId::UserData);
    const std::string program = m_programPath;
    const shell::AssociationResult result =
        shell::writeFileAssociation(data, program, shell::localise("Kova7K document file"), force);
    // Only a freshly written association needs the caches refreshed.
    if (result != shell::AssociationResult::Written)
        return;
    // The desktop's caches learn the new type; a missing tool changes nothing.
    const shell::AssociationFiles files = shell::associationFilesIn(data);
    const QString updateMime = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (!updateMime.isEmpty())
        QProcess::startDetached(updateMime, {fromPath(files.mimeFolder)});
    const QString updateDesktop = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (!updateDesktop.isEmpty())
        QProcess::startDetached(updateDesktop, {fromPath(files.applicationsFolder)});
}

void MainWindow::settingsCommand() {
    // The server is stopped while the dialog is open and runs afterwards,
    // whether the dialog was confirmed or not, when ServerActive is set.
    stopServer();
    shell::SettingsRecord record = m_application->settings();
    const std::vector<std::string> printers = render::printerNames();
    SettingsDialog dialog(shell::settingsFormFrom(record, printers), printers, this);
    if (dialog.exec() != QDialog::Accepted) {
        startServer();
        return;
    }
    const shell::SettingsApplied applied = shell::applySettingsForm(dialog.form(), record);
    // A bad port only triggers a message; the rest of the form is still applied and saved.
    if (applied.invalidPort)
        showMessage(this, ui(shell::kInvalidPortMessage));
    m_application->applySettings(record);
    LanguageNotifier::instance().switchTo(m_application->settings().Language);
    m_application->saveSettings();
    if (applied.writeAssociation)
        writeAssociation(true);
    startServer();
}

void MainWindow::startServer() {
    // Stopping first keeps at most one server.
    stopServer();
    const shell::SettingsRecord& settings = m_application->settings();
    if (!settings.ServerActive)
        return;
    const std::int64_t stored = settings.ServerPort;
    // A negative stored port is taken by its magnitude: -8080 listens on 8080. Above 65535, or if
    // start fails, a message is shown and no server is kept.
    const std::int64_t port = stored < 0 ? -stored : stored;
    auto server = std::make_unique<DesktopServer>(*this);
    if (port > 65535 || !server->start(static_cast<std::uint16_t>(port))) {
        showMessage(this, QStringLiteral("Server is not actived!"));
        return;
    }
    m_server = std::move(server);
}

void MainWindow::stopServer() { m_server.reset(); }

// 0 while no server runs.
std::uint16_t MainWindow::serverPort() const { return m_server ? m_server->port() : 0; }

base::Result<void> MainWindow::printTestRemotely(const std::string& testPath, const std::string& projectPath) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(testPath, error))
        return base::Error{"the test does not exist", 0};
    bringToFront();
    if (!OpenTests({testPath}, projectPath))
        return base::Error{"the test is not opened", 0};
    // The newest window is last in creation order, so this is the one OpenTests just added.
    DocumentWindow* window = documentWindows().back();
    const bool printed = window->printAllPages();
    // The result is taken before closing, and with CloseDocument set the document closes whether
    // or not it printed.
    if (m_application->settings().CloseDocument) {
        // Closed as "&Chiudi" closes it: the frame deletes itself.
        if (QWidget* child = window->parentWidget())
            child->close();
    }
    if (!printed)
        return base::Error{"the document is not printed", 0};
    return {};
}

void MainWindow::printerSetupCommand() {
    // Only a confirmed setup reaches the active document.
    PrinterSetupDialog dialog(*m_application, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (DocumentWindow* window = ActiveDocumentWindow())
        window->printerSetupChanged();
}

void MainWindow::aboutCommand() {
    AboutDialog dialog(this);
    dialog.exec();
}

void MainWindow::helpCommand() {
    const std::string manual = shell::ManualFilePath();
    // Nothing happens when the manual file is absent.
    if (isFile(manual))
        QDesktopServices::openUrl(QUrl::fromLocalFile(fromPath(manual)));
}

} // namespace kvx::app
