#pragma once

#include "app/UiText.h"

#include "application/Application.h"

#include <QMainWindow>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace kvx::app {

class DesktopServer;
class DocumentWindow;

// The multiple-document frame of the program: the document windows as
// child windows, the main menu (into which the active document window's
// menus merge), the recent-files list, the open queue and its 2000 ms
// timer, the settings dialog and the About box. Caption "KOVA 7K - Reader ".
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Runs the creation steps for a program at programPath through the
    // application layer (install root and its folders, settings, recent
    // list), then the language and the file association.
    // commandLine is handed to the command-line routine at the first
    // activation.
    MainWindow(const std::string& programPath, std::string commandLine, QWidget* parent = nullptr);
    ~MainWindow() override;

    // A menu command by its Italian caption (accelerator "&" included); null
    // when there is none.
    QAction* action(std::string_view italian) const;
    QMenu* menu(std::string_view italian) const;
    QMdiArea* area() const { return m_area; }
    application::Application& application() { return *m_application; }

    const std::vector<std::string>& openQueue() const { return m_openQueue; }
    const QTimer& queueTimer() const { return m_queueTimer; }

    // The first child window that is a document window, active and not
    // minimised; null otherwise.
    DocumentWindow* ActiveDocumentWindow() const;
    std::vector<DocumentWindow*> documentWindows() const;

    // The command-line routine: queues the named document and starts the
    // queue timer (also for a second instance's command line).
    void runCommandLine(const std::string& commandLine);
    // The hand-over of a second start: to the front, then the routine.
    void receiveHandOver(const std::string& commandLine);
    // Opens a document file in a new document window; false when nothing
    // opened (not accepted or unreadable).
    bool ReadDocument(const std::string& path);
    // Builds a document from tests in a new document window: with the project
    // when it names a file, else the one chosen in "Seleziona Configurazione"
    // (none when the install has no project, or with "Nuova"). Cancel opens
    // nothing; false then.
    bool OpenTests(const std::vector<std::string>& tests, const std::string& projectPath);
    // "PRN" of the remote server: opens the test through the project (or the
    // one chosen when it names no file) in a new document window and prints
    // every page on the selected printer; the window is closed afterwards
    // when CloseDocument is set.
    base::Result<void> printTestRemotely(const std::string& testPath, const std::string& projectPath);
    // Starts the remote server when ServerActive is set, on the absolute
    // value of ServerPort (0 takes a free port), after stopping the running
    // one; shows "Server is not actived!" when it cannot start.
    void startServer();
    void stopServer();
    // The port of the running server; 0 when it is not running.
    std::uint16_t serverPort() const;
    // Choosing recent entry k (from 0) of the application's recent-files list.
    void openRecent(std::size_t index);
    void bringToFront();

    // The menus' commands, callable from tests.
    void OpenDocumentCommand();
    void openTestsCommand();
    void settingsCommand();
    void printerSetupCommand();
    void aboutCommand();
    void rebuildRecentMenu();
    void rebuildWindowsMenu();
    void updateFileMenu();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    QAction* addCommand(QMenu* menu, std::string_view italian, const QKeySequence& shortcut = {});
    QMenu* addMenu(std::string_view italian);
    void openQueueTick();
    void mergeMenusOf(QMdiSubWindow* window);
    DocumentWindow* addDocumentWindow(std::unique_ptr<DocumentWindow> window);
    void writeAssociation(bool force);
    void arrangeIcons();
    QList<QMdiSubWindow*> frameOrder() const;
    void helpCommand();

    TextBinder m_texts;
    std::unique_ptr<application::Application> m_application;
    QMdiArea* m_area = nullptr;
    std::map<std::string, QAction*, std::less<>> m_actions;
    std::map<std::string, QMenu*, std::less<>> m_menus;
    std::vector<QAction*> m_mergedMenus;
    QAction* m_toolsMenuAction = nullptr;
    std::vector<std::string> m_openQueue;
    QTimer m_queueTimer;
    std::string m_programPath;
    std::string m_commandLine;
    bool m_firstActivation = true;
    std::unique_ptr<DesktopServer> m_server;
};

} // namespace kvx::app
