/*
 * Drives the main window through scripted states for two purposes. takeScreenshots saves PNG grabs
 * of the main window, document pages, graph tools and settings in each of three languages, then of
 * the splash window and the About box. measureScreen times the first paint, the zoom steps, page
 * switches and axis selections of one document. Both wait on a local event loop through settle()
 * or force synchronous repaints, so the widgets have drawn before they are grabbed or timed. Each
 * returns 0 when every step succeeded and 1 otherwise.
 */
#include "app/Screenshots.h"

#include "app/AboutDialog.h"
#include "app/CursorValuesWindow.h"
#include "app/DocumentWindow.h"
#include "app/MainWindow.h"
#include "app/PageView.h"
#include "app/SettingsDialog.h"
#include "app/SplashWindow.h"
#include "app/UiText.h"

#include "graphs/TWPGraph.h"
#include "render/PrinterCatalog.h"
#include "shell/CommandLine.h"
#include "shell/MainWindowRules.h"
#include "shell/SettingsRecord.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

namespace kvx::app {

namespace {

// Runs a local event loop for the given time, so that pending layout, paint and timer events get
// processed before the caller goes on.
void settle(int milliseconds = 150) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool save(QWidget& widget, const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // grab() renders the widget and its children into a pixmap; the .png suffix of the path picks
    // the file format.
    const bool saved = widget.grab().save(path);
    std::cout << (saved ? "wrote " : "could not write ") << path.toStdString() << "\n";
    return saved;
}

// The first graph page with every axis selected, and the cursor values
// window over it with the values under the middle of the plot.
bool saveGraphTools(MainWindow& window, DocumentWindow& shown, const QString& folder, const QString& suffix) {
    // Looks for the first page that carries a graph; a document without one produces no graph
    // shots and counts as success.
    int graphPage = -1;
    for (int i = 0; i < shown.document().pageCount() && graphPage < 0; ++i)
        if (shown.document().pages().PageAt(i)->Graph() != nullptr)
            graphPage = i;
    if (graphPage < 0)
        return true;
    shown.tabs()->setCurrentIndex(graphPage);
    settle(300);
    shown.selectAllAxesCommand();
    settle(300);
    bool ok = save(window, folder, QStringLiteral("document-axes-selected-") + suffix);
    // Moves to another tab and back: to 1 when the graph is tab 0, else to 0. When the graph is
    // the only tab, both calls keep index 0.
    shown.tabs()->setCurrentIndex(graphPage == 0 && shown.tabs()->count() > 1 ? 1 : 0);
    shown.tabs()->setCurrentIndex(graphPage);
    shown.setCursorValues(true);
    graphs::TWPGraph& graph = *shown.document().currentPage()->Graph();
    // Moves the graph's mouse to the centre of its plot rectangle; for example, plot left 100 and
    // right 500 give x 300.
    graph.MouseMove({(graph.PlotRect.left + graph.PlotRect.right) / 2, (graph.PlotRect.top + graph.PlotRect.bottom) / 2});
    settle(500);
    // The cursor values window may be absent, and its grab counts toward the result only when it
    // exists.
    if (CursorValuesWindow* values = shown.cursorValuesWindow()) {
        values->adjustSize();
        settle();
        ok = save(*values, folder, QStringLiteral("values-") + suffix) && ok;
    }
    shown.setCursorValues(false);
    return ok;
}

} // namespace

int takeScreenshots(MainWindow& window, const std::string& folderPath, const std::string& commandLine) {
    const QString folder = fromPath(folderPath);
    QDir().mkpath(folder);
    window.resize(1280, 860);
    window.show();
    settle();
    const std::string document = shell::extractDocumentPath(commandLine);
    // A document that fails to open is reported, but the run goes on and grabs the main window
    // with no document.
    if (!document.empty() && !window.ReadDocument(document))
        std::cerr << "kvxreader: " << document << " did not open\n";
    settle(300);

    bool ok = true;
    // The languages 1 to 3 are switched to in turn, and the suffix names the files of each pass,
    // for example document-page2-en.png.
    const struct {
        int language;
        const char* suffix;
    } languages[] = {{1, "it"}, {2, "en"}, {3, "de"}};
    for (const auto& language : languages) {
        LanguageNotifier::instance().switchTo(language.language);
        settle();
        const QString suffix = QString::fromLatin1(language.suffix);
        if (window.documentWindows().empty()) {
            // Saving before the && means that a failed earlier save never skips the later ones.
            ok = save(window, folder, QStringLiteral("main-window-") + suffix) && ok;
        } else {
            DocumentWindow* shown = window.documentWindows().front();
            for (int i = 0; i < shown->tabs()->count(); ++i) {
                shown->tabs()->setCurrentIndex(i);
                settle(300);
                ok = save(window, folder, QStringLiteral("document-page%1-").arg(i + 1) + suffix) && ok;
            }
            ok = saveGraphTools(window, *shown, folder, suffix) && ok;
        }
        const std::vector<std::string> printers = render::printerNames();
        // Built from the stored settings record and the current printer list, then shown, grabbed
        // and closed in each language.
        SettingsDialog settings(shell::settingsFormFrom(shell::settingsRecord(), printers), printers, &window);
        settings.show();
        settle();
        ok = save(settings, folder, QStringLiteral("settings-") + suffix) && ok;
        settings.close();
    }
    // The splash window and the About box are grabbed once, after the language loop, with no
    // language suffix.
    SplashWindow splash;
    splash.show();
    settle();
    ok = save(splash, folder, QStringLiteral("splash")) && ok;
    splash.close();
    AboutDialog about(&window);
    about.show();
    settle();
    ok = save(about, folder, QStringLiteral("about")) && ok;
    about.close();
    window.close();
    return ok ? 0 : 1;
}

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    // An empty series reports 0, as the switch times do for a document of one page.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // With an even count the upper of the two middle values is taken; for example, 16 zoom times
    // give the 9th smallest.
    return values[values.size() / 2];
}

} // namespace

int measureScreen(MainWindow& window, const std::string& document, double startedMsAgo) {
    // Moves the start back by startedMsAgo, so that first_page_ms includes the time spent before
    // this call.
    const Clock::time_point start =
        Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(startedMsAgo));
    window.resize(1280, 860);
    window.show();
    if (!window.ReadDocument(document)) {
        std::cerr << "kvxreader: " << document << " did not open\n";
        return 1;
    }
    DocumentWindow* shown = window.documentWindows().front();
    PageView* view = shown->pageView();
    bool painted = false;
    QObject::connect(view, &PageView::pagePainted, view, [&painted]() { painted = true; });
    QApplication::processEvents();
    // When processing events did not paint the page, a synchronous repaint forces one before the
    // first-page time is read.
    if (!painted)
        view->repaint();
    const double firstPage = millisecondsSince(start);

    // Zoom steps in and out through 25 to 105 %: every step paints the
    // page at a zoom not painted just before.
    std::vector<double> zooms;
    // Both the document and the view start at 25 %, then eight zoomIn steps and eight zoomOut
    // steps follow, each timed together with a synchronous repaint.
    shown->document().setZoom(25);
    view->setZoomPercent(25);
    for (int i = 0; i < 16; ++i) {
        const Clock::time_point step = Clock::now();
        if (i < 8)
            shown->zoomIn();
        else
            shown->zoomOut();
        view->repaint();
        zooms.push_back(millisecondsSince(step));
    }
    // Every page once, so that each has laid itself out, then switches.
    for (int i = 0; i < shown->tabs()->count(); ++i) {
        shown->tabs()->setCurrentIndex(i);
        view->repaint();
    }
    std::vector<double> switches;
    // 21 switches cycle through the tabs by i modulo the count, so 3 tabs are visited as 0, 1, 2,
    // 0 and so on; a document of one page records none.
    for (int i = 0; i < 21 && shown->tabs()->count() > 1; ++i) {
        const Clock::time_point step = Clock::now();
        shown->tabs()->setCurrentIndex(i % shown->tabs()->count());
        view->repaint();
        switches.push_back(millisecondsSince(step));
    }
    // Selecting every axis of the graph page and deselecting them again (a
    // double-click on the plot): only the selection frames change.
    std::vector<double> selections;
    shown->tabs()->setCurrentIndex(0);
    view->repaint();
    const graphs::TWPGraph* graph = shown->document().currentPage() != nullptr
                                        ? shown->document().currentPage()->Graph()
                                        : nullptr;
    // The action is found by its Italian caption. Without it, or without a graph on the first
    // page, no selection times are taken.
    QAction* selectAll = shown->action("Seleziona tutti gli assi...");
    for (int i = 0; i < 20 && graph != nullptr && selectAll != nullptr; ++i) {
        const Clock::time_point step = Clock::now();
        if (i % 2 == 0) {
            selectAll->trigger();
        } else {
            // Page dots of the plot centre: the graph's page offset plus the middle of its plot
            // rectangle.
            const pageframework::DotPoint plot{
                graph->PageRect.left + (graph->PlotRect.left + graph->PlotRect.right) / 2,
                graph->PageRect.top + (graph->PlotRect.top + graph->PlotRect.bottom) / 2};
            // Even steps trigger the select-all action; odd steps emit the view's pageMouse signal
            // as a double-click at that point, without a real mouse event.
            emit view->pageMouse(PageView::MouseKind::DoubleClick, plot, false);
        }
        view->repaint();
        selections.push_back(millisecondsSince(step));
    }
    // Each series is printed as its median, and first_page_ms as the single time taken.
    std::printf("first_page_ms=%.1f zoom_ms=%.2f switch_ms=%.2f select_ms=%.2f\n", firstPage, median(zooms),
                median(switches), median(selections));
    window.close();
    return 0;
}

} // namespace kvx::app
