#pragma once

#include "app/BorderDrag.h"
#include "app/DocumentCommandRules.h"
#include "app/UiText.h"

#include "application/Application.h"
#include "application/Document.h"
#include "application/GraphPointer.h"
#include "base/Progress.h"

#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QProgressBar;
class QSpinBox;
class QTabBar;
class QToolBar;
class QToolButton;

namespace kvx::app {

class CursorValuesWindow;
class PageView;
struct PrintDestination;

// The child window that shows one document (`TDocForm`): a toolbar with the
// zoom list, the page view, a progress strip, and a bottom bar with the
// report page navigator, one tab per page and the project's name; its menus
// merge into the main menu. Every operation goes through the application
// layer; the window shows the result and forwards input.
class DocumentWindow : public QWidget, public base::Progress {
    Q_OBJECT
public:
    DocumentWindow(application::Application& application, std::unique_ptr<application::Document> document,
                   QWidget* parent = nullptr);
    ~DocumentWindow() override;

    // Opens a document file; null when nothing opened.
    static std::unique_ptr<DocumentWindow> fromFile(application::Application& application, const std::string& path);

    application::Document& document() { return *m_document; }
    std::vector<QMenu*> mergedMenus() const { return m_menus; }
    PageView* pageView() const { return m_view; }
    QTabBar* tabs() const { return m_tabs; }
    QComboBox* zoomList() const { return m_zoomList; }
    QToolBar* toolBar() const { return m_toolBar; }
    QLabel* reportPanel() const { return m_reportPanel; }
    QSpinBox* reportPageBox() const { return m_reportPage; }
    QWidget* reportNavigator() const { return m_navigator; }
    QLabel* statusPanel() const { return m_status; }
    QWidget* progressStrip() const { return m_progressStrip; }
    // A command by its Italian menu caption or toolbar hint; null when none.
    QAction* action(std::string_view italian) const;

    // Commands (the menus' and toolbar's), callable from tests.
    void PrintPageCommand();
    void printDocumentCommand();
    // Prints to a destination the print dialog chose: the current page's
    // range, or document pages first..last (from 1; 0 for an open end).
    bool printCurrentPage(const PrintDestination& destination, application::PrintRange range, int from, int to);
    bool PrintDocument(const PrintDestination& destination, int first, int last);
    // Prints every page on the selected printer without a dialog; false
    // when the printer is not installed or nothing printed.
    bool printAllPages();
    void printerSetupChanged();
    void newPageCommand();
    void deletePageCommand();
    void renamePage(int index);
    void zoomIn();
    void zoomOut();
    void zoomListChosen(int item);
    void FitPage();
    void FitWidth();
    void FitHeight();
    bool saveDocumentAs(const std::string& path);
    bool saveImage(const std::string& path);
    void verifyHashCommand();
    void selectReportPage(int number);
    // A dragged header or footer border: the new height in percent.
    void borderDragged(DragKind kind, int percent);
    // "Seleziona tutti gli assi...": every axis of the current graph.
    void selectAllAxesCommand();
    // The "Valori" button and "&Visualizza valori": the current graph's
    // cursor values window on or off.
    void setCursorValues(bool on);
    // The cursor values window while it is on; null otherwise.
    CursorValuesWindow* cursorValuesWindow() const { return m_valuesWindow; }

    void setRefitOnActivate() { m_refitOnActivate = true; }
    void activated();
    void fitAfterShow();

    // The progress strip.
    void ShowProgress(std::string_view text, int maximum) override;
    void StepProgress(int value) override;
    void HideProgress() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addCommand(QMenu* menu, std::string_view caption, std::string_view hint = {},
                        const QKeySequence& shortcut = {});
    QAction* toolbarOnly(std::string_view hint, const QString& glyph);
    void buildMenusAndToolbar();
    void buildBottomBar();
    void fillTabs();
    void tabChanged(int index);
    // Shows the current page composed anew; sameContent (a page switch)
    // reuses the sheet composed when the page was last shown, when no part
    // has recorded since.
    void showPage(bool sameContent = false);
    // After a change of axis selection: the page's sheet is kept when the
    // graph records nothing again, and only the frames over it change.
    void showSelection();
    void updateCommands();
    void updateReportNavigator();
    void applyZoom(std::uint32_t zoom);
    // The zoom list follows the page's zoom, whatever set it (a step, a fit
    // or the list itself).
    void showZoomInList();
    application::Viewport viewport() const;
    void marginsCommand(bool wholeDocument);
    void attributesCommand(bool wholeDocument);
    void saveDocumentCommand();
    void saveImageCommand();
    void openGraphCommand();
    void saveGraphCommand();
    void loadProjectCommand(bool append);
    void saveProjectCommand();
    void toggleHeader(bool footer);
    // The axis dialog for an axis double-clicked on the graph.
    void editAxis(graphs::TAsse& axis);
    // Switches every graph's cursor values off and closes the window; then,
    // when the "Valori" button is down, on again for the current graph.
    void followCursorValues();
    void closeCursorValuesWindow();
    // Where the selected printer prints without a dialog: the built-in
    // "PDF" printer's file, or the queue when it is installed (else a
    // message, and nothing).
    std::optional<PrintDestination> selectedDestination();
    // The printer the print dialog starts from: the selected one.
    std::unique_ptr<QPrinter> makePrinter();

    TextBinder m_texts;
    application::Application& m_application;
    std::unique_ptr<application::Document> m_document;
    PageView* m_view = nullptr;
    QToolBar* m_toolBar = nullptr;
    QComboBox* m_zoomList = nullptr;
    QTabBar* m_tabs = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_navigator = nullptr;
    QSpinBox* m_reportPage = nullptr;
    QLabel* m_reportPanel = nullptr;
    QWidget* m_progressStrip = nullptr;
    QLabel* m_progressLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    std::vector<QMenu*> m_menus;
    std::map<std::string, QAction*, std::less<>> m_actions;
    std::map<KindCommand, std::vector<QAction*>> m_kindActions;
    application::GraphPointer m_pointer;
    CursorValuesWindow* m_valuesWindow = nullptr;
    QAction* m_valuesButton = nullptr;
    QAction* m_valuesMenu = nullptr;
    KindCommandStates m_kindStates;
    struct ShownSheet {
        int recordings = 0;
        application::Application::ScreenPage screen;
    };
    std::map<const documents::TWPPage*, ShownSheet> m_shownSheets;
    bool m_fillingTabs = false;
    bool m_switchingPage = false;
    bool m_closing = false;
    bool m_refitOnActivate = false;
};

} // namespace kvx::app
