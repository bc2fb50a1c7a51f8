/*
 * Drives a MainWindow built on the test install through its menus, recent-file list, command-line
 * queue, document and test opening, settings dialog and about box, checking the window, the stored
 * files and the messages shown. Each test builds its own window on the DesktopTest fixture, which
 * supplies programPath, pathOf, writeExampleDocument and the m_messages record of shown messages.
 * Modal dialogs are answered by helpers that post a zero-delay timer just before the call that
 * opens the dialog, so the answer runs inside that dialog's own event loop.
 */
#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/DocumentWindow.h"
#include "app/ProjectSelectionDialog.h"
#include "app/SettingsDialog.h"
#include "app/UiText.h"

#include "shell/CommandLine.h"
#include "shell/FileAssociation.h"
#include "shell/InstallLayout.h"
#include "shell/RecentFiles.h"
#include "shell/SettingsRecord.h"

#include "DesktopTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QListWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace kvx::app {
namespace {

using testing::DesktopTest;
using MainWindowTest = DesktopTest;

// Collects the top-level menu captions in menu-bar order, so a test can compare the whole bar at
// once.
std::vector<QString> menuTitles(const QMainWindow& window) {
    std::vector<QString> titles;
    for (QAction* action : window.menuBar()->actions())
        titles.push_back(action->text());
    return titles;
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsShortcutsAndVisibility) {
    MainWindow window(programPath(), "");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("KOVA 7K - Reader "));
    EXPECT_EQ(menuTitles(window),
              (std::vector<QString>{"&File", "&Strumenti", "&Finestre", "&?"}));
    // One row per action: the caption is also the key passed to window.action, and a default
    // QKeySequence means no shortcut.
    struct Case {
        const char* caption;
        QKeySequence shortcut;
        bool visible;
    };
    const Case cases[] = {
        {"Apri &Documento...", QKeySequence(Qt::Key_F2), true},
        {"&Apri Prove...", QKeySequence(Qt::Key_F4), true},
        {"&Edit prova...", QKeySequence(Qt::Key_F3), true},
        {"I&mpostazioni...", {}, true},
        {"&Imposta Pagina di Stampa...", {}, true},
        {"&Stampa Pagina...", QKeySequence(Qt::CTRL | Qt::Key_P), true},
        {"&Stampa Documento...", QKeySequence(Qt::CTRL | Qt::Key_D), true},
        {"Stampa PDF", {}, false},
        {"&Esci", QKeySequence(Qt::CTRL | Qt::Key_F10), true},
        {"&Normalizza prova...", {}, true},
        {"Converti prove...", {}, true},
        {"&Modello di caricamento", {}, false},
        {"Ricerca prove...", {}, false},
        {"Crea file di mappatura...", {}, false},
        {"&Affianca", {}, true},
        {"&Sovrapponi", {}, true},
        {"&Distribuisci", {}, true},
        {"&Guida in linea", {}, true},
        {"&About...", {}, true},
    };
    for (const Case& c : cases) {
        // Names the failing row in the output, since every row runs the same checks.
        SCOPED_TRACE(c.caption);
        QAction* action = window.action(c.caption);
        // ASSERT returns from the whole test on a missing action, before the dereferences below
        // can run.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(action->shortcut(), c.shortcut);
        EXPECT_EQ(action->isVisible(), c.visible);
    }
    // Recenti and Documenti are looked up as submenus, not as actions.
    ASSERT_NE(window.menu("Recenti"), nullptr);
    ASSERT_NE(window.menu("Documenti"), nullptr);
}

TEST_F(MainWindowTest, PrintCommandsNeedAnActiveDocumentWindow) {
    MainWindow window(programPath(), "");
    window.show();
    // The enabled state is read right after each explicit updateFileMenu call, first with no
    // document window open and then with one.
    window.updateFileMenu();
    EXPECT_FALSE(window.action("&Stampa Pagina...")->isEnabled());
    EXPECT_FALSE(window.action("&Stampa Documento...")->isEnabled());
    ASSERT_TRUE(window.ReadDocument(writeExampleDocument()));
    window.updateFileMenu();
    EXPECT_TRUE(window.action("&Stampa Pagina...")->isEnabled());
    EXPECT_TRUE(window.action("&Stampa Documento...")->isEnabled());
}

TEST_F(MainWindowTest, LanguageSwitchRenamesEveryCaption) {
    MainWindow window(programPath(), "");
    // Captions follow the process-wide LanguageNotifier; the File menu title reads &File in both
    // languages checked here.
    LanguageNotifier::instance().switchTo(2);
    EXPECT_EQ(window.action("Apri &Documento...")->text(), QStringLiteral("Open &Document..."));
    EXPECT_EQ(menuTitles(window).front(), QStringLiteral("&File"));
    EXPECT_EQ(window.menu("&Finestre")->title(), QStringLiteral("&Windows"));
    LanguageNotifier::instance().switchTo(3);
    EXPECT_EQ(window.menu("&Strumenti")->title(), QStringLiteral("&Werkzeuge"));
    // Switching back to 1 restores the Italian captions that the other tests in this process look
    // actions up by.
    LanguageNotifier::instance().switchTo(1);
    EXPECT_EQ(window.menu("&Strumenti")->title(), QStringLiteral("&Strumenti"));
}

TEST_F(MainWindowTest, RecentMenuListsEntriesAndReportsMissingFiles) {
    MainWindow window(programPath(), "");
    const std::string document = writeExampleDocument();
    const std::string test = std::string(KVX_EXAMPLES) + "/prova1.txt";
    // Added oldest first: each addition goes to the front, so the menu lists document, test, then
    // gone.KVX, numbered 1 to 3.
    window.application().addRecentFile(pathOf("gone.KVX"));
    window.application().addRecentFile(test);
    window.application().addRecentFile(document);
    window.rebuildRecentMenu();
    const QList<QAction*> entries = window.menu("Recenti")->actions();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("1 ") + fromPath(document));
    EXPECT_EQ(entries[2]->text(), QStringLiteral("3 ") + fromPath(pathOf("gone.KVX")));

    entries[1]->trigger();  // a test file: nothing
    EXPECT_TRUE(window.documentWindows().empty());
    EXPECT_TRUE(m_messages.shown.empty());
    // A missing file shows exactly one message naming its path and opens no window.
    entries[2]->trigger();
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0], QStringLiteral("Impossibile trovare il file: ") + fromPath(pathOf("gone.KVX")));
    entries[0]->trigger();
    EXPECT_EQ(window.documentWindows().size(), 1u);
    // Choosing does not move an entry.
    EXPECT_EQ(window.application().recentFiles().front(), document);
    // All three entries stay, the missing one included.
    EXPECT_EQ(window.application().recentFiles().size(), 3u);
}

TEST_F(MainWindowTest, RecentListIsReadAtStartAndWrittenOnClose) {
    // recenti.set is written into the install's System folder before the window exists, so the
    // constructor reads it.
    ASSERT_TRUE(std::filesystem::create_directories(pathOf("inst/System")));
    ASSERT_TRUE(shell::writeRecentFiles(pathOf("inst/System/recenti.set"), {"/a.KVX", "/b.KVX"}));
    {
        MainWindow window(programPath(), "");
        EXPECT_EQ(window.application().recentFiles(), (std::vector<std::string>{"/a.KVX", "/b.KVX"}));
        window.application().addRecentFile("/c.KVX");
        // Leaving the scope closes and destroys the window before the file is read back; the new
        // entry is stored at the front.
        window.close();
    }
    EXPECT_EQ(shell::readRecentFiles(pathOf("inst/System/recenti.set")),
              (std::vector<std::string>{"/c.KVX", "/a.KVX", "/b.KVX"}));
}

TEST_F(MainWindowTest, QueuedDocumentsOpenOneAfterTheOtherTwoSecondsApart) {
    MainWindow window(programPath(), "");
    window.show();
    const std::string first = writeExampleDocument("one.KVX");
    const std::string second = writeExampleDocument("two.KVX");
    // Both documents are queued rather than opened at once; the second command line also carries
    // \\P.
    window.runCommandLine(shell::BuildCommandLine(std::vector<std::string>{programPath(), first}));
    window.runCommandLine(shell::BuildCommandLine(std::vector<std::string>{programPath(), second, "\\P"}));
    EXPECT_EQ(window.openQueue().size(), 2u);
    // Timeline with the 2000 ms interval: no window at 1500 ms, the first by 2300 ms, the second
    // by 4300 ms, after which the timer stops with the queue empty.
    EXPECT_EQ(window.queueTimer().interval(), 2000);
    EXPECT_TRUE(window.queueTimer().isActive());
    QTest::qWait(1500);
    EXPECT_TRUE(window.documentWindows().empty());
    QTest::qWait(800);
    EXPECT_EQ(window.documentWindows().size(), 1u);
    QTest::qWait(2000);
    EXPECT_EQ(window.documentWindows().size(), 2u);
    EXPECT_FALSE(window.queueTimer().isActive());
    // Files opened through the queue are not added to the recent list.
    EXPECT_TRUE(window.application().recentFiles().empty());
}

TEST_F(MainWindowTest, MissingFileOnTheCommandLineQueuesNothing) {
    MainWindow window(programPath(), "");
    // A missing file leaves only an ERR-> entry in the DEBUG_Path.txt trace: no queued entry and
    // no running timer.
    window.runCommandLine(shell::BuildCommandLine(std::vector<std::string>{programPath(), pathOf("absent.KVX")}));
    EXPECT_TRUE(window.openQueue().empty());
    EXPECT_FALSE(window.queueTimer().isActive());
    EXPECT_NE(readText(pathOf("inst/bin/DEBUG_Path.txt")).find("ERR->"), std::string::npos);
}

TEST_F(MainWindowTest, DamagedDocumentsAndFoldersOpenNothingAndKeepTheWindowsOpen) {
    MainWindow window(programPath(), "");
    window.show();
    ASSERT_TRUE(window.ReadDocument(writeExampleDocument()));
    const std::string good = readText(pathOf("pompa.KVX"));
    // Builds unreadable inputs from a valid document: its first half, a copy with replaced leading
    // bytes, 5000 0xff bytes, and a directory carrying the document's extension.
    std::ofstream(pathOf("truncated.KVX"), std::ios::binary) << good.substr(0, good.size() / 2);
    std::ofstream(pathOf("signature.KVX"), std::ios::binary) << "\x10" "Nothing_at_all__" << good.substr(17);
    std::ofstream(pathOf("garbage.KVX"), std::ios::binary) << std::string(5000, '\xff');
    std::filesystem::create_directories(pathOf("folder.KVX"));
    // Each of these is refused, absent.KVX included, while the window already open stays.
    for (const char* name : {"signature.KVX", "garbage.KVX", "folder.KVX", "absent.KVX"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(window.ReadDocument(pathOf(name)));
    }
    // Only the effect on the open windows is checked here: pompa.KVX must still be the first one.
    window.ReadDocument(pathOf("truncated.KVX"));
    EXPECT_GE(window.documentWindows().size(), 1u);
    EXPECT_EQ(window.documentWindows().front()->windowTitle(), QStringLiteral("pompa.KVX"));
}

// Answers the next modal project selection dialog: the entry at row (-1:
// "Nuova"), or Cancel.
void answerProjectSelection(int row, bool cancel) {
    // The zero-delay timer fires once the caller's modal loop is running, so this must be called
    // just before the call that opens the dialog; with no modal dialog the ASSERT fails.
    QTimer::singleShot(0, [row, cancel]() {
        auto* dialog = qobject_cast<ProjectSelectionDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Seleziona Configurazione"));
        if (cancel) {
            dialog->reject();
            return;
        }
        // Clearing the selection is how Nuova is chosen, which the test then sees as the one-page
        // look.
        if (row >= 0)
            dialog->list()->setCurrentRow(row);
        else
            dialog->list()->clearSelection();
        dialog->accept();
    });
}

TEST_F(MainWindowTest, OpenTestsAsksForAProjectOnlyWhenTheInstallHasSome) {
    MainWindow window(programPath(), "");
    window.show();
    const std::string test = std::string(KVX_EXAMPLES) + "/prova1.txt";
    window.application().overrideLoading({1, 0});

    // No project in the install: no dialog, the document gets the first look.
    ASSERT_TRUE(window.OpenTests({test}, ""));
    ASSERT_EQ(window.documentWindows().size(), 1u);
    EXPECT_EQ(window.documentWindows().back()->document().pageCount(), 1);
    EXPECT_EQ(window.application().recentFiles().front(), test);

    // Copying a .CPF into the install's Configurazioni folder is what makes later calls show the
    // selection dialog; row 0 is this two-page project, hence pageCount 2.
    std::filesystem::copy_file(std::string(KVX_EXAMPLES) + "/pompa-due-pagine.CPF",
                               pathOf("inst/Configurazioni/pompa-due-pagine.CPF"));
    answerProjectSelection(0, false);
    ASSERT_TRUE(window.OpenTests({test}, ""));
    EXPECT_EQ(window.documentWindows().back()->document().pageCount(), 2);
    answerProjectSelection(-1, false);  // "Nuova": no project
    ASSERT_TRUE(window.OpenTests({test}, ""));
    EXPECT_EQ(window.documentWindows().back()->document().pageCount(), 1);
    // Cancelling makes OpenTests return false and add no window, so the count stays at 3.
    answerProjectSelection(0, true);
    EXPECT_FALSE(window.OpenTests({test}, ""));
    EXPECT_EQ(window.documentWindows().size(), 3u);

    // A project named by path needs no dialog.
    ASSERT_TRUE(window.OpenTests({test}, std::string(KVX_EXAMPLES) + "/pompa-due-pagine.CPF"));
    EXPECT_EQ(window.documentWindows().back()->document().pageCount(), 2);
}

TEST_F(MainWindowTest, CreationWritesTheFileAssociation) {
    MainWindow window(programPath(), "");
    // The association files live under the test's data folder: the desktop entry must name this
    // program and the MIME package the *.KVX pattern.
    const shell::AssociationFiles files = shell::associationFilesIn(pathOf("data"));
    EXPECT_NE(readText(files.desktopEntryPath).find(programPath()), std::string::npos);
    EXPECT_NE(readText(files.mimePackagePath).find("*.KVX"), std::string::npos);
}

// Runs the settings dialog the main window opens, changes its controls and
// confirms it.
void confirmSettingsDialog(const std::function<void(SettingsDialog&)>& change) {
    // Same zero-delay timer as answerProjectSelection, so settingsCommand must be called right
    // after it.
    QTimer::singleShot(0, [change]() {
        auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        change(*dialog);
        dialog->accept();
    });
}

TEST_F(MainWindowTest, SettingsDialogTakesTheNegativePortAsItsAbsoluteValue) {
    MainWindow window(programPath(), "");
    window.show();
    confirmSettingsDialog([](SettingsDialog& dialog) {
        // -4321 is taken as its absolute value, 4321, and the checked server box starts a server
        // on that port.
        dialog.portBox()->setText("-4321");
        dialog.headerRowBox()->setText("12");
        dialog.serverBox()->setChecked(true);
        dialog.closeDocumentBox()->setChecked(true);
    });
    window.settingsCommand();
    // The server starts on that port; where another program holds it, the
    // only message is that the server did not start.
    for (const QString& shown : m_messages.shown)
        EXPECT_TRUE(shown.contains(QStringLiteral("Server is not actived!"))) << shown.toStdString();
    // settingsRecord is the shared in-memory record the dialog writes to; the stored file is then
    // loaded into a fresh record to show it was saved too.
    const shell::SettingsRecord& record = shell::settingsRecord();
    EXPECT_EQ(record.ServerPort, 4321);
    EXPECT_EQ(record.HeaderRow, 12);
    EXPECT_TRUE(record.ServerActive);
    EXPECT_TRUE(record.CloseDocument);
    // Saved whole.
    shell::SettingsRecord stored;
    shell::LoadSettings(pathOf("inst/System/impostazioni.set"), stored);
    EXPECT_EQ(stored.ServerPort, 4321);
}

TEST_F(MainWindowTest, SettingsDialogInvalidPortShowsTheMessageAndKeepsThePort) {
    MainWindow window(programPath(), "");
    window.show();
    // A known port, so the test can see that an unparsable entry leaves it unchanged.
    shell::settingsRecord().ServerPort = 777;
    confirmSettingsDialog([](SettingsDialog& dialog) {
        dialog.portBox()->setText("porta");
        // Index 1 of the list becomes Language 2, after which the Exit caption reads E&xit.
        dialog.languageList()->setCurrentIndex(1);
    });
    window.settingsCommand();
    ASSERT_EQ(m_messages.shown.size(), 1u);
    // The message comes before the language switch, in the language of the dialog.
    EXPECT_EQ(m_messages.shown[0], QStringLiteral("Valore Porta Server non accettabile!"));
    EXPECT_EQ(shell::settingsRecord().ServerPort, 777);
    EXPECT_EQ(shell::settingsRecord().Language, 2);
    EXPECT_EQ(window.action("&Esci")->text(), QStringLiteral("E&xit"));
    // Restores language 1 for the rest of the process.
    LanguageNotifier::instance().switchTo(1);
}

TEST_F(MainWindowTest, SettingsDialogAssociationBoxRewritesTheFiles) {
    MainWindow window(programPath(), "");
    window.show();
    const shell::AssociationFiles files = shell::associationFilesIn(pathOf("data"));
    // Overwrites the desktop entry so that only a rewrite triggered by the checked box can bring
    // [Desktop Entry] back.
    std::ofstream(files.desktopEntryPath) << "changed";
    confirmSettingsDialog([](SettingsDialog& dialog) { dialog.associateBox()->setChecked(true); });
    window.settingsCommand();
    EXPECT_NE(readText(files.desktopEntryPath).find("[Desktop Entry]"), std::string::npos);
}

TEST_F(MainWindowTest, SettingsDialogHasEveryControlAndHidesIncludeZero) {
    // Built directly from a default SettingsForm and two printer names, without a main window.
    SettingsDialog dialog(shell::SettingsForm{}, {"PDF", "Ufficio"});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Impostazioni"));
    EXPECT_EQ(dialog.languageList()->count(), 3);
    EXPECT_EQ(dialog.languageList()->itemText(2), QStringLiteral("Deutsche"));
    EXPECT_EQ(dialog.associateBox()->text(), QStringLiteral("Associa file KVX"));
    // Read after show, so false means the include-zero box is hidden rather than merely not yet
    // shown.
    EXPECT_FALSE(dialog.includeZeroBox()->isVisible());
    EXPECT_EQ(dialog.printerList()->count(), 2);
    EXPECT_EQ(dialog.loadingModeGroup()->buttons().size(), 2);
    EXPECT_EQ(dialog.limitsMethodGroup()->buttons().size(), 2);
}

TEST_F(MainWindowTest, AboutBoxShowsTheVersion) {
    AboutDialog about;
    EXPECT_EQ(about.size(), QSize(345, 340));
    // The version of the project() line of CMakeLists.txt.
    EXPECT_EQ(about.versionLabel()->text(), QStringLiteral("Versione: " KVX_PROJECT_VERSION));
}

} // namespace
} // namespace kvx::app
