/*
 * Drives a real main window holding the example document through its document window, the way a
 * user would: commands are found as actions by their Italian caption or hint and triggered, modal
 * dialogs are answered by a zero-delay timer queued before the command opens them, and mouse, key
 * and wheel events are sent to the widgets. Results are read back from the document model, the
 * widgets, the recorded message boxes and the files written. Printed PDFs are checked by counting
 * their page objects and, with their date fields blanked, by comparing them with the command-line
 * renderer's output or with what a fake lp received.
 */
#include "app/DocumentWindow.h"

#include "app/MainWindow.h"
#include "app/PageDialogs.h"
#include "app/PageView.h"
#include "app/SheetPrinting.h"

#include "documents/Sheets.h"
#include "headers/TIntestazione.h"
#include "reports/TWPReport.h"

#include "DesktopTestSupport.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <regex>

namespace kvx::app {
namespace {

using documents::TPAGEKIND;

// A main window showing the example document: a graph page "Curve", then a
// report page "Tabella" of several report pages.
class DocumentWindowTest : public testing::ExampleDocumentTest {
protected:
    application::Document& document() { return m_window->document(); }
    QAction* command(const char* italian) {
        // The window finds an action by either its caption or its hint text; a miss is recorded as
        // a failure but null is still returned, so callers that dereference it assert first.
        QAction* found = m_window->action(italian);
        EXPECT_NE(found, nullptr) << italian;
        return found;
    }

    // Answers the next modal dialog: change, then OK.
    template <class Dialog>
    static void confirmNext(std::function<void(Dialog&)> change) {
        // Queued with zero delay so it runs only once the command has entered the dialog's own
        // event loop; it must be set up before the trigger, because the trigger does not return
        // until the dialog closes.
        QTimer::singleShot(0, [change]() {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            change(*dialog);
            dialog->accept();
        });
    }

    // A PDF with its date fields blanked.
    static std::string withoutPdfDates(const std::string& pdf) {
        // Each PDF date string, "(D:" followed by digits, Z, plus, apostrophe or minus signs and a
        // closing bracket, becomes "(D:X)", so two files written at different moments can be
        // compared whole.
        return std::regex_replace(pdf, std::regex(R"(\(D:[0-9Z+'-]+\))"), "(D:X)");
    }

    static int pdfPageCount(const std::string& path) {
        // Latin-1 maps each byte to one character, so the binary streams inside the PDF cannot
        // spoil the conversion; the pattern needs a character other than "s" after "/Page" so the
        // "/Pages" tree node is not counted as a page.
        const std::string text = readText(path);
        return static_cast<int>(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))
                                    .count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
    }
};

TEST_F(DocumentWindowTest, MenusMergeAndCommandsCarryTheirHintsAndShortcuts) {
    std::vector<QString> titles;
    // The document window's menus are merged into the main window's menu bar, between the main
    // window's own menus, in this order.
    for (QAction* menu : m_main->menuBar()->actions())
        titles.push_back(menu->text());
    EXPECT_EQ(titles, (std::vector<QString>{"&File", "&Documento", "&Impostazioni", "&Pagina", "&Modifica",
                                            "&Strumenti", "&Finestre", "&?"}));
    struct Case {
        const char* caption;
        const char* hint;
        QKeySequence shortcut;
    };
    // An empty key sequence means the command must have no shortcut at all.
    const Case cases[] = {
        {"&Carica Progetto...", "Carica Configurazione", {}},
        {"Sal&va Progetto...", "Salva Configurazione", {}},
        {"Visualizza &Matrice dati....", "Visualizza Valori", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"Salva &Documento...", "Salva documento", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"&Inserisci Pagina...", "Nuova pagina", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"E&limina Pagina", "Elimina pagina", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"&Zoom alla pagina", "Adatta a piena pagina", {}},
        {"Zoom &orizzontale", "Adatta orizzontalmente", {}},
        {"Zoom &Verticale", "Adatta verticalmente", {}},
        {"Salva immagin&e...", "Salva immagine", {}},
        {"&Margini pagina...", "Margini pagina", {}},
        {"Proprietà &Grafico...", "Proprietà Grafico", QKeySequence(Qt::Key_F5)},
        {"&Sezioni e Assi...", "Definisci N. sezioni ed assi", QKeySequence(Qt::Key_F6)},
        {"Tipizzazioni...", "Definisci tipizzazioni", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        QAction* action = command(c.caption);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(action->shortcut(), c.shortcut);
        // Looking the command up by its hint must give the very action found by its caption.
        EXPECT_EQ(window().action(c.hint), action);
    }
    // These commands are checked only for their shortcuts.
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"&Proprietà Report...", QKeySequence(Qt::Key_F7)},
        {"Proprietà &Intestazione...", QKeySequence(Qt::Key_F8)},
        {"Proprietà Piè P&agina...", QKeySequence(Qt::Key_F9)},
        {"Seleziona tutti gli assi...", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"Proprietà asse...", QKeySequence(Qt::CTRL | Qt::Key_W)},
    };
    for (const auto& [caption, shortcut] : shortcuts) {
        SCOPED_TRACE(caption);
        EXPECT_EQ(command(caption)->shortcut(), shortcut);
    }
    // For these the hint is both the lookup key and the expected tool tip.
    for (const char* hint : {"Zoom in avanti", "Zoom in dietro", "Stampa", "Valori", "Proprietà Report"})
        EXPECT_EQ(command(hint)->toolTip(), QString::fromUtf8(hint));
    // The hash check command exists and can be triggered, but is not shown.
    EXPECT_FALSE(command("Verifica HASH")->isVisible());
    QComboBox* zoom = window().zoomList();
    // Six fixed zoom items, the first 25 % and the last 200 %.
    ASSERT_EQ(zoom->count(), 6);
    EXPECT_EQ(zoom->itemText(0), QStringLiteral("25 %"));
    EXPECT_EQ(zoom->itemText(5), QStringLiteral("200 %"));
    // "25 %" when made; the document read is fitted, and the list shows
    // the zoom the fit gave.
    EXPECT_EQ(zoom->currentIndex(), application::ZoomListItemOf(document().zoom()));
    EXPECT_EQ(zoom->placeholderText(), QStringLiteral("%1 %").arg(document().zoom()));
    EXPECT_EQ(window().tabs()->count(), 2);
    EXPECT_EQ(window().tabs()->tabText(0), QStringLiteral("Curve"));

    // Switching the language renames the merged menus and the hints.
    LanguageNotifier::instance().switchTo(2);
    EXPECT_EQ(command("Salva &Documento...")->text(), QStringLiteral("Save &Document..."));
    EXPECT_EQ(command("Zoom in avanti")->toolTip(), QStringLiteral("Zoom in"));
    LanguageNotifier::instance().switchTo(1);
}

TEST_F(DocumentWindowTest, CommandsFollowThePageKind) {
    // The example document opens on its graph page: graph commands are shown and enabled, the
    // report ones hidden or disabled.
    ASSERT_EQ(document().currentPage()->PAGEKIND, TPAGEKIND::PK_GRAPHIC);
    EXPECT_TRUE(command("&Apri Grafico...")->isVisible());
    EXPECT_TRUE(command("&Apri Grafico...")->isEnabled());
    EXPECT_TRUE(command("Valori")->isVisible());
    EXPECT_FALSE(command("&Proprietà Report...")->isVisible());
    EXPECT_FALSE(command("Proprietà Report")->isEnabled());
    EXPECT_FALSE(window().reportNavigator()->isVisible());

    // Choosing the second tab makes the report page current, and the commands swap.
    window().tabs()->setCurrentIndex(1);
    ASSERT_EQ(document().currentPage()->PAGEKIND, TPAGEKIND::PK_REPORT);
    EXPECT_FALSE(command("&Apri Grafico...")->isVisible());
    EXPECT_FALSE(command("Proprietà asse...")->isVisible());
    EXPECT_FALSE(command("Tipizzazioni...")->isEnabled());
    EXPECT_TRUE(window().reportNavigator()->isVisible());
    const int count = document().currentPage()->Report()->ReportPageCount();
    // The navigator checks below need at least two report pages.
    ASSERT_GT(count, 1);
    EXPECT_EQ(window().reportPanel()->text(), QStringLiteral("Pagina: 1/%1").arg(count));

    // The navigator shows another report page; a number beyond the last is refused.
    window().reportPageBox()->setValue(2);
    EXPECT_EQ(document().currentPage()->Report()->CurrentPage, 1);
    EXPECT_EQ(window().reportPanel()->text(), QStringLiteral("Pagina: 2/%1").arg(count));
    // Back to the first report page, then a typed number one beyond the last is entered with
    // Return; it is refused, so CurrentPage stays 0.
    window().reportPageBox()->setValue(1);
    window().reportPageBox()->setFocus();
    window().reportPageBox()->selectAll();
    QTest::keyClicks(window().reportPageBox(), QString::number(count + 1));
    QTest::keyClick(window().reportPageBox(), Qt::Key_Return);
    EXPECT_EQ(document().currentPage()->Report()->CurrentPage, 0);
}

TEST_F(DocumentWindowTest, ZoomStepsAndTheZoomList) {
    struct Case {
        std::uint32_t zoom;
        const char* command;
        std::uint32_t expected;
    };
    // Each step moves the zoom by ten percent, held within 25 to 200: 195 up gives 205, held at
    // 200; 200 up stays 200; 100 up gives 110; 35 down gives 25; 40 down gives 30.
    const Case cases[] = {
        {195, "Zoom in avanti", 200}, {200, "Zoom in avanti", 200}, {100, "Zoom in avanti", 110},
        {35, "Zoom in dietro", 25},   {40, "Zoom in dietro", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.command << " from " << c.zoom);
        document().setZoom(c.zoom);
        command(c.command)->trigger();
        EXPECT_EQ(document().zoom(), c.expected);
        // The page view's zoom must follow the document's after each step.
        EXPECT_EQ(window().pageView()->zoomPercent(), c.expected);
    }
    // Setting the index alone does not emit activated, which is what a user's choice sends, so the
    // signal is emitted by hand; item 3 is 100 %.
    window().zoomList()->setCurrentIndex(3);
    emit window().zoomList()->activated(3);
    EXPECT_EQ(document().zoom(), 100u);
    // The list hands the focus back to the page view; in the offscreen run the window may not be
    // active, in which case focus is not checked.
    EXPECT_TRUE(window().pageView()->hasFocus() || !window().isActiveWindow());
}

TEST_F(DocumentWindowTest, FitsPutThePageInsideTheView) {
    PageView* view = window().pageView();
    const QSize client = view->clientSize();
    // The zoom is a whole percent, rounded: the page may pass the room by
    // half a percent of zoom.
    const auto slack = [&](int room) { return room / (2.0 * document().zoom()) + 1; };
    command("Zoom &orizzontale")->trigger();
    // The horizontal fit leaves room for the vertical scroll bar and two pixels.
    const int room = client.width() - view->verticalScrollBarWidth() - 2;
    EXPECT_NEAR(view->pageSizePixels().width(), room, slack(room));
    command("Zoom &Verticale")->trigger();
    const int height = client.height() - view->horizontalScrollBarHeight() - 2;
    EXPECT_NEAR(view->pageSizePixels().height(), height, slack(height));
    // The page fit must keep the page within both rooms at once.
    command("&Zoom alla pagina")->trigger();
    EXPECT_LE(view->pageSizePixels().width(), room + slack(room));
    EXPECT_LE(view->pageSizePixels().height(), height + slack(height));
    // Centred when narrower than the view, 10 pixels from the top.
    const QPoint origin = view->pageOrigin();
    // After the fit the page sits 10 pixels below the viewport's top and, when narrower, centred
    // across it to within a pixel.
    EXPECT_EQ(origin.y(), 10);
    EXPECT_NEAR(origin.x(), (view->viewport()->width() - view->pageSizePixels().width()) / 2, 1);
}

TEST_F(DocumentWindowTest, ZoomListFollowsFitsAndStepsAndZoomingNeverRecordsAgain) {
    QComboBox* list = window().zoomList();
    PageView* view = window().pageView();
    // Rendering once first lets the document record its parts' content, so the count taken next is
    // the baseline every later zoom is compared with.
    view->renderViewport();
    const int recordings = document().recordings();
    const struct {
        const char* command;
    } steps[] = {{"Zoom &orizzontale"}, {"Zoom in avanti"}, {"Zoom &Verticale"}, {"Zoom in dietro"},
                 {"&Zoom alla pagina"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        command(step.command)->trigger();
        const std::uint32_t zoom = document().zoom();
        const int item = application::ZoomListItemOf(zoom);
        EXPECT_EQ(list->currentIndex(), item);
        // A zoom not among the items leaves no item selected, and the placeholder shows it as "N
        // %".
        if (item < 0)
            EXPECT_EQ(list->placeholderText(), QStringLiteral("%1 %").arg(zoom));
        // Each render covers exactly the viewport, whatever the new zoom.
        EXPECT_EQ(view->renderViewport().size(), view->viewport()->size());
    }
    // 130 up gives 140, not an item, so the list shows the placeholder; one more step gives 150,
    // which is an item and becomes the current text.
    document().setZoom(130);
    command("Zoom in avanti")->trigger();
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(list->placeholderText(), QStringLiteral("140 %"));
    command("Zoom in avanti")->trigger();
    EXPECT_EQ(list->currentText(), QStringLiteral("150 %"));
    view->renderViewport();
    // Every zoom replayed the parts' kept content.
    EXPECT_EQ(document().recordings(), recordings);
}

TEST_F(DocumentWindowTest, NewPageRenameAndDelete) {
    // With two pages the dialog proposes "Pagina 3"; kind button 1 makes the new page a report
    // page, which is inserted last and becomes current.
    confirmNext<NewPageDialog>([](NewPageDialog& dialog) {
        EXPECT_EQ(dialog.name(), QStringLiteral("Pagina 3"));
        EXPECT_TRUE(dialog.kindGroup()->isVisibleTo(&dialog));
        dialog.kinds()->button(1)->setChecked(true);
    });
    command("&Inserisci Pagina...")->trigger();
    ASSERT_EQ(document().pageCount(), 3);
    EXPECT_EQ(window().tabs()->count(), 3);
    EXPECT_EQ(window().tabs()->currentIndex(), 2);
    EXPECT_EQ(document().currentPage()->PAGEKIND, TPAGEKIND::PK_REPORT);
    EXPECT_TRUE(window().reportNavigator()->isVisible());

    // Renamed to nothing: an empty tab.
    confirmNext<NewPageDialog>([](NewPageDialog& dialog) {
        EXPECT_FALSE(dialog.kindGroup()->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rinomina Documento"));
        dialog.nameBox()->clear();
    });
    window().renamePage(2);
    EXPECT_EQ(window().tabs()->tabText(2), QString());
    EXPECT_EQ(document().pages().PageAt(2)->pagename, "");

    // The recorder answers every confirmation; refused, the delete does nothing.
    m_messages.answer = false;
    command("E&limina Pagina")->trigger();
    EXPECT_EQ(document().pageCount(), 3);
    m_messages.answer = true;
    // Two confirmed deletes bring three pages to one; the tabs follow and the first tab is
    // current.
    command("E&limina Pagina")->trigger();
    command("E&limina Pagina")->trigger();
    EXPECT_EQ(document().pageCount(), 1);
    EXPECT_EQ(window().tabs()->count(), 1);
    EXPECT_EQ(window().tabs()->currentIndex(), 0);
    // Cleared so the only message left is the refusal to delete the last page.
    m_messages.shown.clear();
    command("E&limina Pagina")->trigger();
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0], QStringLiteral("Un documento deve contenere almeno una pagina!"));
    EXPECT_EQ(document().pageCount(), 1);
}

TEST_F(DocumentWindowTest, MarginsDialogGoesToThePageOrToEveryPage) {
    confirmNext<MarginsDialog>([](MarginsDialog& dialog) {
        // Box 0 is the top margin and box 1 the left, each up to 500; the page's margins read {15,
        // 20, 10, 10}, so left comes before top in PageMargins.
        EXPECT_EQ(dialog.box(0)->maximum(), 500);
        dialog.box(0)->setValue(20);  // top
        dialog.box(1)->setValue(15);  // left
    });
    command("&Margini pagina...")->trigger();
    // The page command changes only the current page; the report page keeps its 10 mm margins.
    EXPECT_EQ(document().pages().PageAt(0)->MarginsMm, (documents::PageMargins{15, 20, 10, 10}));
    EXPECT_EQ(document().pages().PageAt(1)->MarginsMm, (documents::PageMargins{10, 10, 10, 10}));
    // The document dialog starts from the current page's margins, 15 and 20 here, and only box 3
    // is changed, yet every page gets the whole set: the report page becomes {15, 20, 10, 30}.
    confirmNext<MarginsDialog>([](MarginsDialog& dialog) { dialog.box(3)->setValue(30); });
    command("Ma&rgini documento...")->trigger();
    EXPECT_EQ(document().pages().PageAt(1)->MarginsMm, (documents::PageMargins{15, 20, 10, 30}));
}

TEST_F(DocumentWindowTest, PrintsPageRangesAndSplitsDocumentJobsByOrientation) {
    window().tabs()->setCurrentIndex(1);
    const int count = document().currentPage()->Report()->ReportPageCount();
    struct Case {
        application::PrintRange range;
        int from;
        int to;
        int pages;
    };
    // Selection prints the shown report page, page numbers 2 to 4 give three pages, and All gives
    // every report page.
    const Case cases[] = {
        {application::PrintRange::Selection, 1, 1, 1},
        {application::PrintRange::PageNumbers, 2, 4, 3},
        {application::PrintRange::All, 1, 1, count},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        const std::string out = pathOf("page-" + std::to_string(c.pages) + ".pdf");
        ASSERT_TRUE(window().printCurrentPage(PrintDestination{out}, c.range, c.from, c.to));
        EXPECT_EQ(pdfPageCount(out), c.pages);
    }

    // The graph page is landscape, the report portrait: two jobs, two files,
    // named as render names the files of several sheets.
    ASSERT_NE(document().pages().PageAt(0)->printerorientation, document().pages().PageAt(1)->printerorientation);
    // Pages 0 to 0 means the whole document; the landscape graph page and the portrait report
    // pages go in separate jobs, so the asked-for name is never written and "-1" and "-2" files
    // hold one page and count pages.
    ASSERT_TRUE(window().PrintDocument(PrintDestination{pathOf("document.pdf")}, 0, 0));
    EXPECT_FALSE(std::filesystem::exists(pathOf("document.pdf")));
    EXPECT_EQ(pdfPageCount(pathOf("document-1.pdf")), 1);
    EXPECT_EQ(pdfPageCount(pathOf("document-2.pdf")), count);
    // The progress strip used while printing is hidden again when the jobs are done.
    EXPECT_FALSE(window().progressStrip()->isVisible());
    // The shown page is still the report page.
    EXPECT_EQ(window().tabs()->currentIndex(), 1);
}

TEST_F(DocumentWindowTest, TheBuiltInPdfPrinterWritesWhatRenderWrites) {
    // Both draw the pages' date fields at the same moment.
    const long long epoch = 1700000000;
    // Every page gets the same fixed timestamp, the same moment the renderer is given through
    // SOURCE_DATE_EPOCH, so both draw the same date fields.
    for (int i = 0; i < document().pageCount(); ++i)
        document().pages().PageAt(i)->Timestamp = std::chrono::system_clock::time_point(std::chrono::seconds(epoch));
    // Content drawn before the timestamps changed is dropped, so the new timestamps are drawn.
    document().forgetContent();
    for (const int page : {1, 2}) {
        SCOPED_TRACE(page);
        const std::string desktop = pathOf("desktop-" + std::to_string(page) + ".pdf");
        const std::string rendered = pathOf("render-" + std::to_string(page) + ".pdf");
        ASSERT_TRUE(window().PrintDocument(PrintDestination{desktop}, page, page));
        // The program's render command on the same saved file, for one page numbered from 1, as
        // the built-in printer was given.
        const std::string command = "SOURCE_DATE_EPOCH=" + std::to_string(epoch) + " '" + KVX_PROGRAM + "' render '" +
                                    pathOf("pompa.KVX") + "' --pages " + std::to_string(page) + " -o '" + rendered +
                                    "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // Only the PDF date strings may differ; the files must otherwise match.
        EXPECT_EQ(withoutPdfDates(readText(desktop)), withoutPdfDates(readText(rendered)));
    }
}

// A print on a queue goes to "lp" as our PDF: a fake lp on the PATH keeps
// its arguments and the file it was given.
TEST_F(DocumentWindowTest, AQueueGetsEachJobAsOurPdfWithItsTitleAndCopies) {
    std::filesystem::create_directories(pathOf("fake"));
    const std::string lp = pathOf("fake/lp");
    // The fake lp numbers each call by counting the argument files already there, writes its
    // arguments one per line, copies its last argument (the file it was given) to job-n.pdf, and
    // exits with LP_EXIT, or 0 when it is unset.
    std::ofstream(lp) << "#!/bin/sh\n"
                         "n=$(ls '" << pathOf("fake") << "' | grep -c '^args-')\n"
                         "printf '%s\\n' \"$@\" > '" << pathOf("fake") << "'/args-$((n + 1))\n"
                         "for last; do :; done\n"
                         "cp \"$last\" '" << pathOf("fake") << "'/job-$((n + 1)).pdf\n"
                         "exit ${LP_EXIT:-0}\n";
    std::filesystem::permissions(lp, std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Put first on the PATH so this lp is found before any installed one.
    setenv("PATH", (pathOf("fake") + ":" + path).c_str(), 1);

    // A queue destination: no PDF path, the queue "Ufficio" and two copies. The document splits
    // into two jobs by orientation, so lp is called twice.
    ASSERT_TRUE(window().PrintDocument(PrintDestination{{}, "Ufficio", 2}, 0, 0));
    // The same document written to PDF files gives same-1.pdf and same-2.pdf to compare with what
    // lp received.
    ASSERT_TRUE(window().PrintDocument(PrintDestination{pathOf("same.pdf")}, 0, 0));
    // The first job is titled after the test, the second adds an underscore and the report page's
    // name.
    const std::vector<std::string> titles = {"prova1", "prova1_" + document().pages().PageAt(1)->pagename};
    for (std::size_t j = 0; j < titles.size(); ++j) {
        SCOPED_TRACE(j);
        const std::string number = std::to_string(j + 1);
        const QStringList arguments =
            QString::fromStdString(readText(pathOf("fake/args-" + number))).split('\n', Qt::SkipEmptyParts);
        // Eight options, "--", then the file as the ninth argument.
        ASSERT_EQ(arguments.size(), 9);
        EXPECT_EQ(arguments.mid(0, 8), (QStringList{"-s", "-d", "Ufficio", "-n", "2", "-t",
                                                   QString::fromStdString(titles[j]), "--"}));
        // The file handed over is gone once lp has it.
        EXPECT_FALSE(std::filesystem::exists(arguments[8].toStdString()));
        EXPECT_EQ(withoutPdfDates(readText(pathOf("fake/job-" + number + ".pdf"))),
                  withoutPdfDates(readText(pathOf("same-" + number + ".pdf"))));
    }

    // A queue that refuses the job is told, and printing stops.
    setenv("LP_EXIT", "1", 1);
    EXPECT_FALSE(window().PrintDocument(PrintDestination{{}, "Ufficio", 1}, 0, 0));
    unsetenv("LP_EXIT");
    // The earlier PATH is restored so later tests do not reach the fake lp.
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0], QStringLiteral("Impossibile stampare: lp could not print to the queue \"Ufficio\""));
    EXPECT_FALSE(std::filesystem::exists(pathOf("fake/args-4")));
}

TEST_F(DocumentWindowTest, ThePrintDialogsChoiceBecomesTheDestination) {
    // A PDF output file chosen in the print dialog gives a destination with that path and no
    // queue.
    QPrinter toFile(QPrinter::HighResolution);
    toFile.setOutputFormat(QPrinter::PdfFormat);
    toFile.setOutputFileName(fromPath(pathOf("chosen.pdf")));
    const PrintDestination file = printDestinationOf(toFile);
    EXPECT_EQ(file.pdfPath, pathOf("chosen.pdf"));
    EXPECT_TRUE(file.queue.empty());

    QPrinter queue(QPrinter::HighResolution);
    // With no output file the dialog's printer name and copy count become the queue destination.
    queue.setOutputFileName(QString());
    queue.setCopyCount(3);
    const PrintDestination printer = printDestinationOf(queue);
    EXPECT_TRUE(printer.pdfPath.empty());
    EXPECT_EQ(printer.queue, queue.printerName().toStdString());
    EXPECT_EQ(printer.copies, queue.copyCount());
}

TEST_F(DocumentWindowTest, SavesTheDocumentAndAnImageOfThePage) {
    // Reading the saved file back opens it in a second document window beside the first.
    ASSERT_TRUE(window().saveDocumentAs(pathOf("saved.KVX")));
    EXPECT_TRUE(m_main->ReadDocument(pathOf("saved.KVX")));
    EXPECT_EQ(m_main->documentWindows().size(), 2u);

    // The image name gets the ".WMF" extension, but the bytes written carry the enhanced metafile
    // signature " EMF" at offset 40.
    const std::string image = documents::ImageFileName(pathOf("picture"));
    EXPECT_EQ(image, pathOf("picture.WMF"));
    ASSERT_TRUE(window().saveImage(image));
    const std::string bytes = readText(image);
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(40, 4), " EMF");

    // A folder that cannot take the file: the message, nothing else lost.
    EXPECT_FALSE(window().saveDocumentAs(pathOf("absent-folder/x.KVX")));
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_TRUE(m_messages.shown[0].startsWith(QStringLiteral("Impossibile salvare il file: ")));
}

TEST_F(DocumentWindowTest, VerifyHashComparesWithTheFirstDigest) {
    QAction* hash = command("Verifica HASH");
    // The first check only records the digest and shows nothing; each later check compares with
    // that first digest.
    hash->trigger();
    EXPECT_TRUE(m_messages.shown.empty());
    hash->trigger();
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown.back(), QStringLiteral("Uguale!"));
    // Renaming a page changes the digest, so the next check reports a change.
    document().renamePage(0, "Altro nome");
    hash->trigger();
    EXPECT_EQ(m_messages.shown.back(), QStringLiteral("Modificato!"));
}

TEST_F(DocumentWindowTest, WheelTakesTheFocusFirstThenScrolls) {
    PageView* view = window().pageView();
    // At 200 % the page is larger than the view, so it can scroll.
    document().setZoom(200);
    view->setZoomPercent(200);
    window().zoomList()->setFocus();
    const QPointF at(50, 50);
    // One wheel notch down: an angle delta of -120 on the vertical axis.
    QWheelEvent down(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // While another widget has the focus, the notch does not scroll the page.
    QApplication::sendEvent(view->viewport(), &down);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    view->setFocus();
    // With the focus on the view, one notch scrolls by one single step of the vertical bar.
    QApplication::sendEvent(view->viewport(), &down);
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->singleStep());
    // Shift turns the same notch into a horizontal scroll of one single step.
    QWheelEvent sideways(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier,
                         Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &sideways);
    EXPECT_EQ(view->horizontalScrollBar()->value(), view->horizontalScrollBar()->singleStep());
}

} // namespace
} // namespace kvx::app

namespace kvx::app {
namespace {

// Runs on the same window and example document as DocumentWindowTest.
class BorderDragTest : public DocumentWindowTest {};

TEST_F(BorderDragTest, DraggingTheHeaderBorderKeepsHeaderAndFooterWithinTheirLimits) {
    documents::TWPPage& page = *document().currentPage();
    ASSERT_TRUE(page.Header().enabled());
    ASSERT_TRUE(page.Footer().enabled());
    PageView* view = window().pageView();
    QWidget* surface = view->viewport();
    const int x = view->pageOrigin().x() + view->pageSizePixels().width() / 2;
    // The header's bottom border, converted from page dots to a viewport row.
    const int headerBottom = view->viewportYOfDots(page.Header().PageRect.bottom);
    QTest::mouseMove(surface, QPoint(x, headerBottom));
    // Hovering over the border already sets the drag kind, before any button is pressed.
    ASSERT_EQ(view->dragKind(), DragKind::Header);
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, QPoint(x, headerBottom));
    // Dragged to five pixels above the viewport's bottom, well past the limit, so the clamp
    // decides the height.
    QTest::mouseMove(surface, QPoint(x, surface->height() - 5));
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, QPoint(x, surface->height() - 5));
    // Far down: the header takes what the footer leaves below 80 %.
    EXPECT_EQ(page.AltezzaIntestazione, 80 - page.Altezzapiepagina);
    EXPECT_GT(page.Header().PageRect.bottom - page.Header().PageRect.top, 0);

    // The border has moved with the new height, so it is looked up again before the second drag.
    const int newBottom = view->viewportYOfDots(page.Header().PageRect.bottom);
    QTest::mouseMove(surface, QPoint(x, newBottom));
    ASSERT_EQ(view->dragKind(), DragKind::Header);
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, QPoint(x, newBottom));
    // Released at the viewport's top row, which the test expects to lie above the header's top;
    // the header keeps its least height of 5 %.
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, QPoint(x, 0));
    // Above the header's top: the least height.
    EXPECT_EQ(page.AltezzaIntestazione, 5);
}

} // namespace
} // namespace kvx::app
