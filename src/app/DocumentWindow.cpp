/*
 * A Qt widget that shows one document. It has menus, a toolbar, the page view, a progress strip
 * and a bottom bar holding the report navigator, the page tabs and the project label. A command
 * changes the document through application::Document or application::Application and then redraws.
 * showPage asks the application to compose the current page and hands the picture and the header
 * and footer borders to PageView, and updateCommands runs the page kind through applyPageKind onto
 * the actions remembered per KindCommand. Composed sheets are cached per page in m_shownSheets,
 * keyed by the document's recording count. m_fillingTabs keeps the tab signals from switching
 * pages while the tabs are being rebuilt.
 */
#include "app/DocumentWindow.h"

#include "app/CursorValuesWindow.h"
#include "app/Messages.h"
#include "app/PageDialogs.h"
#include "app/PageView.h"
#include "app/SheetPrinting.h"

#include "documents/DocumentBuilder.h"
#include "documents/PageLayout.h"
#include "documents/Sheets.h"
#include "graphs/TWPGraph.h"
#include "headers/TIntestazione.h"
#include "pageframework/PrinterProfile.h"
#include "render/PrinterCatalog.h"
#include "render/QtSheetOutput.h"
#include "render/QtTextMetrics.h"
#include "render/RenderSetup.h"
#include "reports/TWPReport.h"
#include "shell/InstallLayout.h"
#include "shell/PathMemory.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <filesystem>

namespace kvx::app {

namespace {

using documents::TPAGEKIND;

// This one metrics object is passed to every composition and print plan in this window, so screen
// composition and printing measure text the same way.
const pageframework::TextMetrics& metrics() { return render::sharedTextMetrics(); }

// A toolbar picture: a short glyph drawn on a 20 x 20 pixel square.
QIcon glyphIcon(const QString& glyph) {
    QPixmap picture(20, 20);
    // The transparent fill leaves only the glyph visible over the toolbar's background.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x20, 0x30, 0x60));
    QFont font(QStringLiteral("DejaVu Sans"));
    // Glyphs of three characters, such as "CFG" or "123", get 8-pixel type so they fit the
    // 20-pixel square. One- or two-character glyphs, such as "+" or "+Z", get 13-pixel type.
    font.setPixelSize(glyph.size() > 2 ? 8 : 13);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, glyph);
    return QIcon(picture);
}

bool isFolder(const std::string& path) {
    // The error_code overload makes a missing or unreadable path return false instead of throwing.
    // An empty path is rejected before the file system is asked.
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

// For "/a/b/doc.KVX" this gives "/a/b". That folder is what gets remembered for the next save
// dialog.
std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// The name with its extension replaced by the given one (".KVX", ".CGF").
std::string withExtension(const std::string& path, const char* extension) {
    // replace_extension also appends when there is no extension: "report" becomes "report.KVX",
    // and "report.kvx" becomes "report.KVX".
    return std::filesystem::path(path).replace_extension(extension).string();
}

// Dialog filters keep the classic captions; both letter cases of the
// extension are listed, as the file system tells them apart.
QString filterOf(std::string_view caption, const char* extension) {
    const QString upper = QString::fromLatin1(extension);
    // For ("Config files", "KVX") this gives the translated caption followed by " (*.KVX *.kvx)".
    return ui(caption) + QStringLiteral(" (*.%1 *.%2)").arg(upper, upper.toLower());
}

} // namespace

DocumentWindow::DocumentWindow(application::Application& application,
                               std::unique_ptr<application::Document> document, QWidget* parent)
    : QWidget(parent), m_texts(this), m_application(application), m_document(std::move(document)),
      m_pointer(*m_document) {
    setObjectName(QStringLiteral("DocForm"));
    resize(950, 677);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This creates m_toolBar, so it must run before the toolbar is added to the layout.
    buildMenusAndToolbar();
    layout->addWidget(m_toolBar);
    m_view = new PageView;
    m_view->installEventFilter(this);
    connect(m_view, &PageView::borderDragged, this, &DocumentWindow::borderDragged);
    // A double-click on an axis reaches editAxis through this callback, which the pointer invokes.
    m_pointer.editAxis = [this](graphs::TAsse& axis) { editAxis(axis); };
    connect(m_view, &PageView::pageMouse, this,
            [this](PageView::MouseKind kind, pageframework::DotPoint dots, bool shiftDown) {
                // Press, release and double-click report whether the selection changed and a
                // redraw is due. Move updates the pointer but never redraws here.
                bool redraw = false;
                switch (kind) {
                case PageView::MouseKind::Press: redraw = m_pointer.press(dots); break;
                case PageView::MouseKind::Release: redraw = m_pointer.release(dots, shiftDown); break;
                case PageView::MouseKind::DoubleClick: redraw = m_pointer.doubleClick(dots); break;
                case PageView::MouseKind::Move: m_pointer.move(dots); break;
                }
                // showSelection reuses the cached sheet where it can and recomposes only the
                // selection.
                if (redraw)
                    showSelection();
            });
    layout->addWidget(m_view, 1);

    m_progressStrip = new QWidget;
    auto* progressLayout = new QHBoxLayout(m_progressStrip);
    progressLayout->setContentsMargins(4, 1, 4, 1);
    progressLayout->setSpacing(4);
    m_progressLabel = new QLabel;
    m_texts.bindText(m_progressLabel, "Prova:");
    m_progressBar = new QProgressBar;
    m_progressBar->setFixedWidth(150);
    progressLayout->addWidget(m_progressLabel);
    progressLayout->addWidget(m_progressBar);
    progressLayout->addStretch(1);
    // The strip stays hidden until ShowProgress shows it during printing.
    m_progressStrip->hide();
    layout->addWidget(m_progressStrip);

    // This creates m_navigator, m_tabs and m_status, which are laid out just below, so it must run
    // first.
    buildBottomBar();
    auto* bottom = new QWidget;
    bottom->setFixedHeight(19 + 6);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(2);
    bottomLayout->addWidget(m_navigator);
    bottomLayout->addWidget(m_tabs, 1);
    bottomLayout->addWidget(m_status);
    layout->addWidget(bottom);

    setWindowTitle(fromCore(m_document->model().Caption));
    m_status->setText(fromCore(m_document->model().ProjectName));
    // The model calls this back whenever its page changes, so the navigator's numbers follow
    // report paging done outside this window.
    m_document->model().PageChanged = [this]() { updateReportNavigator(); };
    // The order matters: the tabs first, so a current index exists; then the page is drawn; then
    // its kind sets the commands.
    fillTabs();
    showPage();
    updateCommands();
}

DocumentWindow::~DocumentWindow() {
    // The values window is detached and scheduled for deletion before the widget's children are
    // destroyed.
    closeCursorValuesWindow();
}

std::unique_ptr<DocumentWindow> DocumentWindow::fromFile(application::Application& application,
                                                         const std::string& path) {
    // The wait cursor is held only for the open. It is restored before the result is checked, so a
    // failed open does not leave a busy cursor behind.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    application::OpenResult opened = application.openDocument(path);
    QApplication::restoreOverrideCursor();
    if (!opened.document)
        return nullptr;
    // The caption is set before the window is built, because the constructor reads Caption for the
    // window title.
    opened.document->model().Caption = documents::FileNameOf(path);
    return std::make_unique<DocumentWindow>(application, std::move(opened.document));
}

QAction* DocumentWindow::action(std::string_view italian) const {
    // m_actions holds each action under its caption and, when it has one, under its hint, so
    // either text finds it. An unknown text gives nullptr.
    const auto found = m_actions.find(italian);
    return found == m_actions.end() ? nullptr : found->second;
}

QAction* DocumentWindow::addCommand(QMenu* menu, std::string_view caption, std::string_view hint,
                                    const QKeySequence& shortcut) {
    // The text starts empty; the binding fills it in the active language and fills it again when
    // the language changes.
    QAction* command = menu->addAction(QString());
    m_texts.bindAction(command, caption);
    if (!hint.empty()) {
        m_texts.bind([command](const QString& text) { command->setToolTip(text); }, hint);
        // emplace keeps the first action when two commands share a key, so a repeated caption or
        // hint finds the earlier action.
        m_actions.emplace(std::string(hint), command);
    }
    command->setShortcut(shortcut);
    // The shortcuts act while the document window has the focus.
    command->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the action to the window lets its shortcut fire while the menu is closed, within the
    // WidgetWithChildrenShortcut context set above.
    addAction(command);
    m_actions.emplace(std::string(caption), command);
    return command;
}

QAction* DocumentWindow::toolbarOnly(std::string_view hint, const QString& glyph) {
    // Toolbar-only actions are owned by the window but not added to it, so they carry no shortcut.
    // Their text and their tooltip both follow the hint.
    QAction* command = new QAction(glyphIcon(glyph), QString(), this);
    m_texts.bind(
        [command](const QString& text) {
            command->setText(text);
            command->setToolTip(text);
        },
        hint);
    m_actions.emplace(std::string(hint), command);
    return command;
}

void DocumentWindow::buildMenusAndToolbar() {
    auto newMenu = [this](std::string_view caption) {
        auto* menu = new QMenu(this);
        m_texts.bind([menu](const QString& text) { menu->setTitle(text); }, caption);
        m_menus.push_back(menu);
        return menu;
    };
    // One KindCommand can collect several actions; updateCommands walks this map to apply each
    // state to all of them.
    const auto remember = [this](KindCommand command, QAction* action) { m_kindActions[command].push_back(action); };

    QMenu* document = newMenu("&Documento");
    QAction* loadProject = addCommand(document, "&Carica Progetto...", "Carica Configurazione");
    connect(loadProject, &QAction::triggered, this, [this]() { loadProjectCommand(false); });
    QAction* saveProject = addCommand(document, "Sal&va Progetto...", "Salva Configurazione");
    connect(saveProject, &QAction::triggered, this, &DocumentWindow::saveProjectCommand);
    connect(addCommand(document, "Impor&ta Progetto..."), &QAction::triggered, this,
            [this]() { loadProjectCommand(true); });
    // The test values window comes with its own issue.
    QAction* values = addCommand(document, "Visualizza &Matrice dati....", "Visualizza Valori",
                                 QKeySequence(Qt::CTRL | Qt::Key_M));
    // The command exists, and its toolbar button is added below, but both start disabled.
    values->setEnabled(false);
    connect(addCommand(document, "Ma&rgini documento..."), &QAction::triggered, this,
            [this]() { marginsCommand(true); });
    connect(addCommand(document, "Attr&ibuti documento..."), &QAction::triggered, this,
            [this]() { attributesCommand(true); });
    QAction* save = addCommand(document, "Salva &Documento...", "Salva documento", QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, &DocumentWindow::saveDocumentCommand);
    QAction* newPage = addCommand(document, "&Inserisci Pagina...", "Nuova pagina", QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(newPage, &QAction::triggered, this, &DocumentWindow::newPageCommand);
    QAction* deletePage = addCommand(document, "E&limina Pagina", "Elimina pagina", QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(deletePage, &QAction::triggered, this, &DocumentWindow::deletePageCommand);
    QAction* fitPage = addCommand(document, "&Zoom alla pagina", "Adatta a piena pagina");
    connect(fitPage, &QAction::triggered, this, &DocumentWindow::FitPage);
    QAction* fitWidth = addCommand(document, "Zoom &orizzontale", "Adatta orizzontalmente");
    connect(fitWidth, &QAction::triggered, this, &DocumentWindow::FitWidth);
    QAction* fitHeight = addCommand(document, "Zoom &Verticale", "Adatta verticalmente");
    connect(fitHeight, &QAction::triggered, this, &DocumentWindow::FitHeight);
    QAction* image = addCommand(document, "Salva immagin&e...", "Salva immagine");
    connect(image, &QAction::triggered, this, &DocumentWindow::saveImageCommand);
    QAction* hash = addCommand(document, "Verifica HASH");
    // This command is hidden and has no shortcut, so it is not reachable from the menu.
    hash->setVisible(false);
    connect(hash, &QAction::triggered, this, &DocumentWindow::verifyHashCommand);
    connect(addCommand(document, "&Chiudi"), &QAction::triggered, this, [this]() {
        // When the window sits inside a parent widget, the parent is closed rather than this
        // widget alone.
        if (QWidget* frame = parentWidget())
            frame->close();
        else
            close();
    });

    QMenu* settings = newMenu("&Impostazioni");
    // The preferences dialog comes with its own issue.
    addCommand(settings, "&Preferenze...")->setEnabled(false);

    QMenu* page = newMenu("&Pagina");
    QAction* margins = addCommand(page, "&Margini pagina...", "Margini pagina");
    connect(margins, &QAction::triggered, this, [this]() { marginsCommand(false); });
    connect(addCommand(page, "A&ttributi pagina..."), &QAction::triggered, this,
            [this]() { attributesCommand(false); });
    QAction* header = addCommand(page, "&Intestazione");
    header->setCheckable(true);
    connect(header, &QAction::triggered, this, [this]() { toggleHeader(false); });
    QAction* footer = addCommand(page, "&Piè pagina");
    footer->setCheckable(true);
    connect(footer, &QAction::triggered, this, [this]() { toggleHeader(true); });
    // The check marks are read from the current page each time the menu opens, because page
    // switches and the toggles change them elsewhere.
    connect(page, &QMenu::aboutToShow, this, [this, header, footer]() {
        documents::TWPPage* current = m_document->currentPage();
        header->setChecked(current && current->Header().enabled());
        footer->setChecked(current && current->Footer().enabled());
    });
    connect(addCommand(page, "Rin&omina Pagina..."), &QAction::triggered, this,
            [this]() { renamePage(m_tabs->currentIndex()); });
    QAction* openGraph = addCommand(page, "&Apri Grafico...");
    connect(openGraph, &QAction::triggered, this, &DocumentWindow::openGraphCommand);
    remember(KindCommand::OpenGraphMenu, openGraph);
    QAction* saveGraph = addCommand(page, "&Salva Grafico...");
    connect(saveGraph, &QAction::triggered, this, &DocumentWindow::saveGraphCommand);
    remember(KindCommand::SaveGraphMenu, saveGraph);

    // The graph, axis, typing, report and cell dialogs come with their own
    // issues: their commands are present and follow the page kind, disabled.
    QMenu* edit = newMenu("&Modifica");
    remember(KindCommand::GraphPropertiesMenu,
             addCommand(edit, "Proprietà &Grafico...", "Proprietà Grafico", Qt::Key_F5));
    remember(KindCommand::SectionsAndAxesMenu,
             addCommand(edit, "&Sezioni e Assi...", "Definisci N. sezioni ed assi", Qt::Key_F6));
    remember(KindCommand::TypingsMenu, addCommand(edit, "Tipizzazioni...", "Definisci tipizzazioni"));
    QAction* showValues = addCommand(edit, "&Visualizza valori");
    showValues->setCheckable(true);
    m_valuesMenu = showValues;
    connect(showValues, &QAction::triggered, this, &DocumentWindow::setCursorValues);
    remember(KindCommand::ShowValuesMenu, showValues);
    // An empty hint gives no tooltip and no second key in m_actions.
    remember(KindCommand::ReportPropertiesMenu,
             addCommand(edit, "&Proprietà Report...", {}, Qt::Key_F7));
    addCommand(edit, "Proprietà &Intestazione...", {}, Qt::Key_F8)->setEnabled(false);
    addCommand(edit, "Proprietà Piè P&agina...", {}, Qt::Key_F9)->setEnabled(false);
    QAction* selectAxes = addCommand(edit, "Seleziona tutti gli assi...", {}, QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(selectAxes, &QAction::triggered, this, &DocumentWindow::selectAllAxesCommand);
    // "&Visualizza valori" shows the state of the "Valori" button.
    connect(edit, &QMenu::aboutToShow, this, [this]() { m_valuesMenu->setChecked(m_valuesButton->isChecked()); });
    remember(KindCommand::SelectAllAxesMenu, selectAxes);
    remember(KindCommand::AxisPropertiesMenu, addCommand(edit, "Proprietà asse...", {}, QKeySequence(Qt::CTRL | Qt::Key_W)));

    m_toolBar = new QToolBar;
    m_toolBar->setFixedHeight(32);
    m_toolBar->setIconSize(QSize(20, 20));
    // Each button reuses the menu's action, so the toolbar and the menu share the enabled state,
    // the check state and the trigger.
    const struct {
        QAction* action;
        const char* glyph;
    } buttons[] = {
        {loadProject, "CFG"}, {saveProject, "SCF"}, {values, "123"}, {save, "\u2193"},
        {newPage, "+"}, {deletePage, "\u2212"}, {fitPage, "\u25a1"}, {fitWidth, "\u2194"},
        {fitHeight, "\u2195"}, {image, "IMG"}, {margins, "\u25a3"},
    };
    for (const auto& button : buttons) {
        button.action->setIcon(glyphIcon(QString::fromUtf8(button.glyph)));
        m_toolBar->addAction(button.action);
    }
    m_toolBar->addSeparator();
    QAction* zoomInButton = toolbarOnly("Zoom in avanti", QStringLiteral("+Z"));
    connect(zoomInButton, &QAction::triggered, this, &DocumentWindow::zoomIn);
    QAction* zoomOutButton = toolbarOnly("Zoom in dietro", QStringLiteral("\u2212Z"));
    connect(zoomOutButton, &QAction::triggered, this, &DocumentWindow::zoomOut);
    m_toolBar->addAction(zoomInButton);
    m_toolBar->addAction(zoomOutButton);
    m_zoomList = new QComboBox;
    m_zoomList->addItems({"25 %", "50 %", "75 %", "100 %", "150 %", "200 %"});
    m_zoomList->setFocusPolicy(Qt::ClickFocus);
    connect(m_zoomList, &QComboBox::activated, this, &DocumentWindow::zoomListChosen);
    m_toolBar->addWidget(m_zoomList);
    m_toolBar->addSeparator();
    // These are found by their hints, which addCommand registered in the edit menu above. They
    // must come after that menu, or action() returns nullptr.
    QAction* graphProperties = action("Proprietà Grafico");
    graphProperties->setIcon(glyphIcon(QStringLiteral("G")));
    m_toolBar->addAction(graphProperties);
    QAction* sections = action("Definisci N. sezioni ed assi");
    sections->setIcon(glyphIcon(QStringLiteral("S")));
    m_toolBar->addAction(sections);
    QAction* typings = action("Definisci tipizzazioni");
    typings->setIcon(glyphIcon(QStringLiteral("T")));
    m_toolBar->addAction(typings);
    QAction* valuesButton = toolbarOnly("Valori", QStringLiteral("V"));
    valuesButton->setCheckable(true);
    m_valuesButton = valuesButton;
    connect(valuesButton, &QAction::triggered, this, &DocumentWindow::setCursorValues);
    // The "Valori" button is checkable and shares setCursorValues with "&Visualizza valori". The
    // edit menu copies its check state when it opens.
    remember(KindCommand::ValuesButton, valuesButton);
    m_toolBar->addAction(valuesButton);
    QAction* reportButton = toolbarOnly("Proprietà Report", QStringLiteral("R"));
    remember(KindCommand::ReportPropertiesButton, reportButton);
    m_toolBar->addAction(reportButton);
    m_toolBar->addSeparator();
    QAction* printButton = toolbarOnly("Stampa", QStringLiteral("PRN"));
    connect(printButton, &QAction::triggered, this, &DocumentWindow::PrintPageCommand);
    m_toolBar->addAction(printButton);
    // The order of these registrations does not matter, because updateCommands first runs at the
    // end of the constructor.
    remember(KindCommand::GraphPropertiesButton, graphProperties);
    remember(KindCommand::SectionsButton, sections);
    remember(KindCommand::TypingsButton, typings);
}

void DocumentWindow::buildBottomBar() {
    m_navigator = new QWidget;
    auto* navigator = new QHBoxLayout(m_navigator);
    navigator->setContentsMargins(0, 0, 0, 0);
    navigator->setSpacing(1);
    auto* first = new QToolButton;
    first->setText(QStringLiteral("|<"));
    m_texts.bindToolTip(first, "Prima pagina");
    m_reportPage = new QSpinBox;
    // The range stays 1..1 until updateReportNavigator sets the real count. With keyboard tracking
    // off, valueChanged fires only when typing is finished, not on every key.
    m_reportPage->setRange(1, 1);
    m_reportPage->setKeyboardTracking(false);
    m_reportPage->setFixedWidth(56);
    m_reportPanel = new QLabel;
    m_reportPanel->setFrameShape(QFrame::Panel);
    m_reportPanel->setFrameShadow(QFrame::Sunken);
    // The panel shows "1/1" until updateReportNavigator writes the real page and count.
    m_texts.bind([this](const QString& text) { m_reportPanel->setText(text + QStringLiteral("1/1")); }, "Pagina: ");
    auto* last = new QToolButton;
    last->setText(QStringLiteral(">|"));
    m_texts.bindToolTip(last, "Ultima pagina");
    navigator->addWidget(first);
    navigator->addWidget(m_reportPage);
    navigator->addWidget(m_reportPanel);
    navigator->addWidget(last);
    // setValue emits valueChanged, which selectReportPage handles. Setting the value the box
    // already holds emits nothing, so no redraw happens.
    connect(first, &QToolButton::clicked, this, [this]() { m_reportPage->setValue(m_reportPage->minimum()); });
    connect(last, &QToolButton::clicked, this, [this]() { m_reportPage->setValue(m_reportPage->maximum()); });
    connect(m_reportPage, &QSpinBox::valueChanged, this, &DocumentWindow::selectReportPage);
    // The navigator stays hidden until updateCommands shows it for a report page.
    m_navigator->hide();

    m_tabs = new QTabBar;
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);
    m_tabs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tabs, &QTabBar::currentChanged, this, &DocumentWindow::tabChanged);
    connect(m_tabs, &QTabBar::customContextMenuRequested, this, [this](const QPoint& at) {
        // tabAt gives -1 for a click outside every tab, and such clicks are ignored.
        const int index = m_tabs->tabAt(at);
        if (index >= 0)
            renamePage(index);
    });
    m_status = new QLabel;
    m_status->setFixedWidth(105);
    m_status->setFrameShape(QFrame::Panel);
    m_status->setFrameShadow(QFrame::Sunken);
}

void DocumentWindow::fillTabs() {
    // While the tabs are rebuilt, removeTab, addTab and setCurrentIndex emit currentChanged. The
    // flag makes tabChanged ignore those signals, so a rebuild neither switches pages nor clears
    // the axis selection.
    m_fillingTabs = true;
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    for (int i = 0; i < m_document->pageCount(); ++i)
        m_tabs->addTab(fromCore(m_document->pages().PageAt(i)->pagename));
    // max with 0 selects the first tab when the document reports a negative current index.
    m_tabs->setCurrentIndex(std::max(0, m_document->currentPageIndex()));
    m_fillingTabs = false;
}

void DocumentWindow::tabChanged(int index) {
    if (m_fillingTabs || index < 0)
        return;
    m_switchingPage = true;
    // The page left leaves its interactive state: no axis stays selected.
    m_document->deselectAllAxes(m_document->currentPageIndex());
    m_document->selectPage(index);
    // FitPage sets the zoom for the new page first. showPage(true) then reuses that page's cached
    // sheet if nothing was recorded since it was composed.
    FitPage();
    showPage(true);
    updateCommands();
    // The values window is moved to the new page's graph, or closed when that page has none.
    followCursorValues();
    m_switchingPage = false;
}

void DocumentWindow::showSelection() {
    const documents::TWPPage* page = m_document->currentPage();
    const graphs::TWPGraph* graph = page != nullptr ? page->Graph() : nullptr;
    // Only a graph page that needs neither a graph redraw nor a new layout may reuse its sheet. A
    // report page, or a page with no graph, is always composed anew.
    showPage(graph != nullptr && !graph->NeedsRedraw && !page->NeedsLayout);
}

void DocumentWindow::showPage(bool sameContent) {
    documents::TWPPage* current = m_document->currentPage();
    if (!current) {
        m_view->clear();
        return;
    }
    // A page shown again after a page switch, with nothing recorded anew
    // meanwhile, keeps its composed sheet, so the view keeps its picture.
    const auto kept = m_shownSheets.find(current);
    std::optional<application::Application::ScreenPage> screen;
    // For example, page A is composed while recordings() is 7, the user switches to B and then
    // back. If recordings() is still 7, A's sheet is reused and only the selection is composed. If
    // it became 8, A is composed in full.
    if (sameContent && kept != m_shownSheets.end() && kept->second.recordings == m_document->recordings()) {
        screen = kept->second.screen;
        // The selection may have changed meanwhile (leaving a page deselects).
        screen->selection = m_application.composeSelection(*m_document, metrics());
    } else {
        screen = m_application.composeCurrentPage(*m_document, metrics());
    }
    if (!screen) {
        m_view->clear();
        return;
    }
    // Only a call with sameContent false empties the cache. Tab switches add pages to it, and
    // every other redraw leaves just the current page in it.
    if (!sameContent)
        m_shownSheets.clear();
    m_shownSheets[current] = {m_document->recordings(), *screen};
    m_view->setPicture(screen->sheet, screen->marginFrame, screen->printer, m_document->zoom(), screen->selection);
    documents::TWPPage& page = *m_document->currentPage();
    // The header and footer positions are given in printer dots, measured against the frame of the
    // printer the screen was composed for. The view uses them to draw the draggable borders that
    // borderDragged reports back as percentages.
    const documents::PageFrame frame = documents::FrameOf(page, screen->printer);
    PageView::Borders borders;
    borders.headerShown = page.Header().enabled();
    borders.headerTopDots = page.Header().PageRect.top;
    borders.headerBottomDots = page.Header().PageRect.bottom;
    borders.footerShown = page.Footer().enabled();
    borders.footerTopDots = page.Footer().PageRect.top;
    borders.footerBottomDots = page.Footer().PageRect.bottom;
    borders.heightBetweenMarginsDots = frame.heightBetweenMargins();
    borders.headerPercent = page.AltezzaIntestazione;
    borders.footerPercent = page.Altezzapiepagina;
    m_view->setBorders(borders);
    // Each redraw also refreshes the navigator's page count and current page.
    updateReportNavigator();
}

void DocumentWindow::updateCommands() {
    documents::TWPPage* page = m_document->currentPage();
    if (!page)
        return;
    // m_kindStates keeps its values between calls, so a page kind that applyPageKind leaves alone
    // inherits the previous page's states.
    applyPageKind(m_kindStates, page->PAGEKIND);
    // Commands whose dialogs are not there yet stay disabled.
    static constexpr KindCommand kAvailable[] = {KindCommand::OpenGraphMenu, KindCommand::SaveGraphMenu,
                                                 KindCommand::SelectAllAxesMenu, KindCommand::ValuesButton,
                                                 KindCommand::ShowValuesMenu};
    for (const auto& [command, actions] : m_kindActions) {
        const CommandState state = stateOf(m_kindStates, command);
        // For example, on a graph page "Tipizzazioni..." is visible and enabled by rule, but it is
        // not in kAvailable, so it shows disabled. On a report page it is hidden and disabled.
        const bool available = std::find(std::begin(kAvailable), std::end(kAvailable), command) != std::end(kAvailable);
        for (QAction* action : actions) {
            action->setVisible(state.visible);
            action->setEnabled(state.enabled && available);
        }
    }
    m_navigator->setVisible(stateOf(m_kindStates, KindCommand::ReportNavigator).visible);
}

void DocumentWindow::updateReportNavigator() {
    documents::TWPPage* page = m_document->currentPage();
    reports::TWPReport* report = page ? page->Report() : nullptr;
    // Pages without a report leave the navigator exactly as it was.
    if (!report)
        return;
    const int count = report->ReportPageCount();
    // With a count of zero the navigator is disabled and keeps its old numbers.
    m_navigator->setEnabled(count > 0);
    if (count <= 0)
        return;
    // The blocker keeps setMaximum and setValue from calling selectReportPage, which would call
    // showPage and come back here.
    const QSignalBlocker blocker(m_reportPage);
    m_reportPage->setMaximum(count);
    // CurrentPage counts from zero, while the box and the panel count from one. For example,
    // CurrentPage 2 of 5 gives the value 3 and the panel text "3/5".
    m_reportPage->setValue(std::clamp(report->CurrentPage + 1, 1, count));
    m_reportPanel->setText(ui("Pagina: ") + QStringLiteral("%1/%2").arg(report->CurrentPage + 1).arg(count));
}

void DocumentWindow::selectReportPage(int number) {
    documents::TWPPage* page = m_document->currentPage();
    reports::TWPReport* report = page ? page->Report() : nullptr;
    // number comes from the box, so it counts from one. Values outside 1..ReportPageCount are
    // ignored, and it is converted to zero-based before the report pages.
    if (!report || number < 1 || number > report->ReportPageCount())
        return;
    report->ShowReportPage(number - 1);
    showPage();
}

application::Viewport DocumentWindow::viewport() const {
    // The client area and the scroll bar sizes are the inputs the Fit* calculations take.
    application::Viewport viewport;
    const QSize client = m_view->clientSize();
    viewport.clientWidth = client.width();
    viewport.clientHeight = client.height();
    viewport.verticalScrollBarWidth = m_view->verticalScrollBarWidth();
    viewport.horizontalScrollBarHeight = m_view->horizontalScrollBarHeight();
    return viewport;
}

void DocumentWindow::applyZoom(std::uint32_t zoom) {
    // A zoom of 0 is ignored, and so is any zoom when there is no page.
    if (!m_document->currentPage() || zoom == 0)
        return;
    m_document->setZoom(zoom);
    // The view takes the zoom as the document stores it, not the requested value.
    m_view->setZoomPercent(m_document->zoom());
    showZoomInList();
}

void DocumentWindow::zoomIn() {
    m_document->zoomIn();
    m_view->setZoomPercent(m_document->zoom());
    showZoomInList();
}

void DocumentWindow::zoomOut() {
    m_document->zoomOut();
    m_view->setZoomPercent(m_document->zoom());
    showZoomInList();
}

void DocumentWindow::showZoomInList() {
    const std::uint32_t zoom = m_document->zoom();
    const QSignalBlocker blocker(m_zoomList);
    // The blocker keeps this programmatic selection from being handled as a user choice.
    m_zoomList->setCurrentIndex(application::ZoomListItemOf(zoom));
    // Shown while no item is chosen: a zoom between the steps.
    m_zoomList->setPlaceholderText(QStringLiteral("%1 %").arg(zoom));
}

void DocumentWindow::zoomListChosen(int item) {
    // Focus returns to the view, so the keyboard acts on the page again.
    applyZoom(application::ZoomOfListItem(item));
    m_view->setFocus();
}

void DocumentWindow::FitPage() {
    // The zoom is computed from the page, the application's selected printer profile and the
    // current viewport.
    if (documents::TWPPage* page = m_document->currentPage())
        applyZoom(application::FitPage(*page, m_application.printer(), viewport()));
}

void DocumentWindow::FitWidth() {
    if (documents::TWPPage* page = m_document->currentPage())
        applyZoom(application::FitWidth(*page, m_application.printer(), viewport()));
}

void DocumentWindow::FitHeight() {
    if (documents::TWPPage* page = m_document->currentPage())
        applyZoom(application::FitHeight(*page, m_application.printer(), viewport()));
}

void DocumentWindow::newPageCommand() {
    // The layer's "Pagina " and the number, the word in the active language.
    const std::string proposed = m_document->proposedPageName();
    // For example, "Pagina 3" is split at its last blank: "Pagina " is translated through ui, and
    // "3" is kept as it is. A name without a blank passes through unchanged.
    const std::size_t blank = proposed.rfind(' ');
    const QString name = blank == std::string::npos
                             ? fromCore(proposed)
                             : ui(proposed.substr(0, blank + 1)) + fromCore(proposed.substr(blank + 1));
    NewPageDialog dialog(NewPageDialog::Use::NewPage, name, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Dialog kind 1 makes a report page; any other value makes a graphic page.
    m_document->addPage(toCore(dialog.name()), dialog.kind() == 1 ? TPAGEKIND::PK_REPORT : TPAGEKIND::PK_GRAPHIC);
    fillTabs();
    // The new page is the last tab. tabChanged is called directly because fillTabs already moved
    // the index while its signals were ignored, so setCurrentIndex may emit nothing.
    m_tabs->setCurrentIndex(m_document->pageCount() - 1);
    tabChanged(m_tabs->currentIndex());
}

void DocumentWindow::deletePageCommand() {
    // A document with fewer than two pages keeps its last page; the message is shown instead.
    if (m_document->pageCount() < 2) {
        showMessage(this, ui(application::kLastPageMessage.substr(0)));
        return;
    }
    if (!askYesNo(this, ui("Attenzione vuoi eliminare la pagina selezionata?") + QLatin1Char('\n') +
                            ui("L'operazione sarà irreversibile!")))
        return;
    // Nothing changes when the document refuses the deletion. Otherwise the tabs are rebuilt and
    // the first page is selected.
    if (!m_document->deleteCurrentPage())
        return;
    fillTabs();
    m_tabs->setCurrentIndex(0);
    tabChanged(0);
}

void DocumentWindow::renamePage(int index) {
    documents::TWPPage* page = m_document->pages().PageAt(index);
    if (!page)
        return;
    NewPageDialog dialog(NewPageDialog::Use::Rename, fromCore(page->pagename), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_document->renamePage(index, toCore(dialog.name()));
    // The tab text is read back from the page, so it shows the name as stored.
    m_tabs->setTabText(index, fromCore(m_document->pages().PageAt(index)->pagename));
    showPage();
}

void DocumentWindow::marginsCommand(bool wholeDocument) {
    documents::TWPPage* page = m_document->currentPage();
    if (!page)
        return;
    // The dialog starts from the current page's margins, whether the change applies to that page
    // or to every page.
    MarginsDialog dialog(page->MarginsMm, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (wholeDocument)
        m_document->setDocumentMargins(dialog.margins());
    else
        m_document->setPageMargins(dialog.margins());
    showPage();
}

void DocumentWindow::attributesCommand(bool wholeDocument) {
    documents::TWPPage* page = m_document->currentPage();
    if (!page)
        return;
    AttributesDialog dialog(page->informazioni_up, page->informazioni_down, page->infofont, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const application::Document::Attributes attributes{dialog.upper(), dialog.lower(), dialog.font()};
    if (wholeDocument)
        m_document->setDocumentAttributes(attributes);
    else
        m_document->setPageAttributes(attributes);
    // Attribute changes refit the zoom before redrawing; margin changes only redraw.
    FitPage();
    showPage();
}

void DocumentWindow::borderDragged(DragKind kind, int percent) {
    documents::TWPPage* page = m_document->currentPage();
    if (!page || kind == DragKind::None)
        return;
    // DragKind::Header sets the header percentage. Any other kind that passed the check above sets
    // the footer percentage.
    if (kind == DragKind::Header)
        page->AltezzaIntestazione = percent;
    else
        page->Altezzapiepagina = percent;
    // Both flags are set so the next composition lays out and renders the page anew instead of
    // reusing the old sheet.
    page->NeedsLayout = true;
    page->NeedsRender = true;
    showPage();
}

void DocumentWindow::toggleHeader(bool footer) {
    documents::TWPPage* page = m_document->currentPage();
    if (!page)
        return;
    // Each toggle flips the current page's flag through the document, then redraws.
    if (footer)
        m_document->setFooterEnabled(!page->Footer().enabled());
    else
        m_document->setHeaderEnabled(!page->Header().enabled());
    showPage();
}

bool DocumentWindow::saveDocumentAs(const std::string& path) {
    const base::Result<void> saved = m_application.saveDocument(*m_document, path);
    if (!saved) {
        showMessage(this, ui("Impossibile salvare il file: ") + fromPath(path));
        return false;
    }
    return true;
}

void DocumentWindow::saveDocumentCommand() {
    const std::optional<std::string> remembered = shell::ReadRememberedPath(shell::kLastDocPathKey);
    // The dialog opens in the remembered folder while it still exists, and otherwise in the
    // install root.
    const std::string start = remembered && isFolder(*remembered) ? *remembered : shell::InstallRoot();
    const QString chosen =
        QFileDialog::getSaveFileName(this, QString(), fromPath(start), filterOf("Config files", "KVX"));
    if (chosen.isEmpty())
        return;
    // The extension is forced to .KVX. The folder is remembered only after a successful save.
    const std::string path = withExtension(toPath(chosen), ".KVX");
    if (saveDocumentAs(path))
        shell::WriteRememberedPath(shell::kLastDocPathKey, folderOf(path));
}

bool DocumentWindow::saveImage(const std::string& path) {
    if (!writePageImage(m_application, *m_document, path)) {
        showMessage(this, ui("Impossibile salvare il file: ") + fromPath(path));
        return false;
    }
    return true;
}

void DocumentWindow::saveImageCommand() {
    const QString filter = QStringLiteral("Windows Metafile files (*.wmf *.WMF *.emf *.EMF);;") + ui("Tutti i file") +
                           QStringLiteral(" (*)");
    const QString chosen = QFileDialog::getSaveFileName(this, QString(), fromPath(shell::InstallRoot()), filter);
    if (!chosen.isEmpty())
        saveImage(documents::ImageFileName(toPath(chosen)));
}

void DocumentWindow::openGraphCommand() {
    documents::TWPPage* page = m_document->currentPage();
    if (!page || !page->Graph())
        return;
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), fromPath(shell::ConfigurationsFolder()),
                                                        filterOf("Grafico files", "CGF"));
    if (chosen.isEmpty())
        return;
    // A failed read is reported, but the page is still refitted, redrawn and its commands updated.
    if (!m_application.loadGraph(*m_document, toPath(chosen)))
        showMessage(this, ui("Impossibile leggere il file: ") + chosen);
    FitPage();
    showPage();
    updateCommands();
    // The values window shows the axes of the graph read.
    followCursorValues();
}

void DocumentWindow::saveGraphCommand() {
    documents::TWPPage* page = m_document->currentPage();
    if (!page || !page->Graph())
        return;
    const QString chosen = QFileDialog::getSaveFileName(this, QString(), fromPath(shell::ConfigurationsFolder()),
                                                        filterOf("Grafico files", "CGF"));
    if (chosen.isEmpty())
        return;
    // The extension is forced to .CGF, whatever the user typed.
    const std::string path = withExtension(toPath(chosen), ".CGF");
    if (!m_application.saveGraph(*m_document, path))
        showMessage(this, ui("Impossibile salvare il file: ") + fromPath(path));
}

void DocumentWindow::loadProjectCommand(bool append) {
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), fromPath(m_application.projectsFolder()),
                                                        filterOf("Progetto files", "CPF"));
    if (chosen.isEmpty())
        return;
    // "Impor&ta Progetto..." passes append true, and "&Carica Progetto..." passes false.
    const base::Result<void> loaded = m_application.loadProject(*m_document, toPath(chosen), append);
    if (!loaded) {
        showMessage(this, ui("Impossibile leggere il file: ") + chosen);
        return;
    }
    // The project label, the tabs and the page are refreshed. tabChanged is called directly
    // because fillTabs suppresses the tab signal.
    m_status->setText(fromCore(m_document->model().ProjectName));
    fillTabs();
    tabChanged(m_tabs->currentIndex());
}

void DocumentWindow::saveProjectCommand() {
    const QString chosen = QFileDialog::getSaveFileName(this, QString(), fromPath(m_application.projectsFolder()),
                                                        filterOf("Progetto files", "CPF"));
    if (chosen.isEmpty())
        return;
    const std::string path = withExtension(toPath(chosen), ".CPF");
    if (!m_application.saveProject(*m_document, path))
        showMessage(this, ui("Impossibile salvare il file: ") + fromPath(path));
}

void DocumentWindow::verifyHashCommand() {
    const std::string answer = m_document->verifyHash();
    // An empty answer means there is nothing to show.
    if (!answer.empty())
        showMessage(this, ui(answer));
}

std::optional<PrintDestination> DocumentWindow::selectedDestination() {
    const pageframework::PrinterProfile& selected = m_application.printer();
    PrintDestination destination;
    // The built-in PDF printer writes KVX.pdf in the install root. Any other name must be in Qt's
    // list of available printers; otherwise a message is shown and nothing is returned.
    if (selected.name == pageframework::kBuiltInPdfPrinterName) {
        destination.pdfPath = shell::InstallRoot() + "KVX.pdf";
        return destination;
    }
    const QString name = fromPath(selected.name);
    if (!QPrinterInfo::availablePrinterNames().contains(name)) {
        showMessage(this, ui("Impossibile stampare: ") + name);
        return std::nullopt;
    }
    destination.queue = selected.name;
    return destination;
}

std::unique_ptr<QPrinter> DocumentWindow::makePrinter() {
    const std::optional<PrintDestination> destination = selectedDestination();
    if (!destination)
        return nullptr;
    std::unique_ptr<QPrinter> printer;
    if (!destination->pdfPath.empty()) {
        // Both PDF and queue printers use high resolution.
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(fromPath(destination->pdfPath));
    } else {
        printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(fromPath(destination->queue)),
                                             QPrinter::HighResolution);
    }
    // The orientation starts from the application's printer profile. The dialog may change it, and
    // PrintPageCommand reads it back afterwards.
    printer->setPageOrientation(m_application.printer().landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    return printer;
}

bool DocumentWindow::printCurrentPage(const PrintDestination& destination, application::PrintRange range, int from,
                                      int to) {
    std::vector<documents::PageSheet> sheets = m_application.planPagePrint(*m_document, metrics(), range, from, to);
    documents::PrintJob job;
    job.title = documents::PrintJobTitle(m_document->model().DocTestSet.TestFiles, documents::PrintKind::Page,
                                         std::chrono::system_clock::now());
    // One job covers every planned sheet in order: with three sheets, its indexes are 0, 1 and 2.
    for (std::size_t i = 0; i < sheets.size(); ++i)
        job.sheets.push_back(i);
    // The job takes the first sheet's orientation mark, or "0" when the plan is empty.
    job.orientationMark = sheets.empty() ? "0" : sheets.front().orientationMark;
    const base::Result<int> printed = printJobs(destination, sheets, {job});
    // The page is redrawn whether or not printing succeeded.
    showPage();
    if (!printed) {
        showMessage(this, ui("Impossibile stampare: ") + fromCore(printed.error().message));
        return false;
    }
    return true;
}

void DocumentWindow::PrintPageCommand() {
    documents::TWPPage* page = m_document->currentPage();
    if (!page)
        return;
    std::unique_ptr<QPrinter> printer = makePrinter();
    if (!printer)
        return;
    QPrintDialog dialog(printer.get(), this);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintSelection);
    const reports::TWPReport* report = page->Report();
    // A report offers at least one page in the dialog; any other page offers exactly one.
    const int count = report ? std::max(1, report->ReportPageCount()) : 1;
    dialog.setMinMax(1, count);
    dialog.setFromTo(1, count);
    // The dialog opens with the Selection range chosen.
    dialog.setPrintRange(QAbstractPrintDialog::Selection);
    // Selected axes are cleared before the dialog opens, and the view is redrawn only when some
    // axis was selected.
    if (m_document->deselectAllAxes(m_document->currentPageIndex()))
        showSelection();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The orientation chosen in the dialog is stored in the document before the plan is made.
    m_document->setPageOrientation(printer->pageLayout().orientation() == QPageLayout::Landscape
                                       ? documents::TPrinterOrientation::poLandscape
                                       : documents::TPrinterOrientation::poPortrait);
    application::PrintRange range = application::PrintRange::All;
    switch (dialog.printRange()) {
    case QAbstractPrintDialog::AllPages: range = application::PrintRange::All; break;
    case QAbstractPrintDialog::Selection: range = application::PrintRange::Selection; break;
    case QAbstractPrintDialog::PageRange: range = application::PrintRange::PageNumbers; break;
    // Any other range, such as the current page, returns without printing.
    default: return;
    }
    // The from and to pages are passed on every range, though they only matter for
    // PrintRange::PageNumbers.
    printCurrentPage(printDestinationOf(*printer), range, dialog.fromPage(), dialog.toPage());
}

bool DocumentWindow::PrintDocument(const PrintDestination& destination, int first, int last) {
    // first and last set to 0 print the whole document, which both printAllPages and a dialog
    // without a page range pass.
    m_document->deselectAllAxes(m_document->currentPageIndex());
    const application::DocumentPrint plan = m_application.planDocumentPrint(
        *m_document, metrics(), first, last, std::chrono::system_clock::now(), this);
    // An empty plan hides the progress strip and returns false without a message.
    if (plan.sheets.empty()) {
        HideProgress();
        return false;
    }
    // The progress bar runs from 0 to the number of planned sheets.
    ShowProgress("Stampa:", static_cast<int>(plan.sheets.size()));
    const base::Result<int> printed = printJobs(destination, plan.sheets, plan.jobs);
    HideProgress();
    showPage();
    if (!printed) {
        showMessage(this, ui("Impossibile stampare: ") + fromCore(printed.error().message));
        return false;
    }
    return true;
}

bool DocumentWindow::printAllPages() {
    const std::optional<PrintDestination> destination = selectedDestination();
    return destination && PrintDocument(*destination, 0, 0);
}

void DocumentWindow::printDocumentCommand() {
    std::unique_ptr<QPrinter> printer = makePrinter();
    if (!printer)
        return;
    QPrintDialog dialog(printer.get(), this);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange);
    // The dialog's range is at least 1..1, even for a document with no pages.
    dialog.setMinMax(1, std::max(1, m_document->pageCount()));
    dialog.setFromTo(1, std::max(1, m_document->pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only a page range sends page numbers; every other choice prints all pages as 0, 0.
    const bool range = dialog.printRange() == QAbstractPrintDialog::PageRange;
    PrintDocument(printDestinationOf(*printer), range ? dialog.fromPage() : 0, range ? dialog.toPage() : 0);
}

void DocumentWindow::printerSetupChanged() {
    if (!m_document->currentPage())
        return;
    // The profile's orientation is copied into the page, then the page is refitted and redrawn.
    m_document->setPageOrientation(m_application.printer().landscape() ? documents::TPrinterOrientation::poLandscape
                                                                       : documents::TPrinterOrientation::poPortrait);
    FitPage();
    showPage();
}

void DocumentWindow::activated() {
    // Printing and the printer set-up start from the shown page's orientation.
    m_application.takePageOrientation(*m_document);
    // m_refitOnActivate is a one-time flag: the first activation after it is set refits, and later
    // activations do not.
    if (m_refitOnActivate) {
        m_refitOnActivate = false;
        FitPage();
    }
}

void DocumentWindow::selectAllAxesCommand() {
    if (m_document->selectAllAxes(m_document->currentPageIndex()))
        showSelection();
}

void DocumentWindow::editAxis(graphs::TAsse&) {
    // The axis dialog comes with its own issue; until then a double-click on
    // an axis only keeps the selection its first click made.
}

void DocumentWindow::setCursorValues(bool on) {
    documents::TWPPage* page = m_document->currentPage();
    graphs::TWPGraph* graph = page != nullptr ? page->Graph() : nullptr;
    // Without a graph the values are forced off, and the button and menu checks are both cleared.
    if (graph == nullptr)
        on = false;
    m_valuesButton->setChecked(on);
    m_valuesMenu->setChecked(on);
    if (!on) {
        closeCursorValuesWindow();
        if (graph != nullptr)
            graph->SetCursorValues(false);
        return;
    }
    graph->SetCursorValues(true);
    // When the window is already open, only the graph's flag is set again.
    if (m_valuesWindow != nullptr)
        return;
    m_valuesWindow = new CursorValuesWindow(graph->CursorWindow, this);
    // When the window reports ownerGone, the values are turned off through this same method, which
    // also clears both checks.
    connect(m_valuesWindow, &CursorValuesWindow::ownerGone, this, [this]() { setCursorValues(false); });
    // At the left edge of the screen, level with the top of the page.
    const QScreen* screen = this->screen();
    const int left = screen != nullptr ? screen->availableGeometry().left() : 0;
    m_valuesWindow->move(left, m_view->mapToGlobal(QPoint(0, 0)).y());
    m_valuesWindow->show();
}

void DocumentWindow::closeCursorValuesWindow() {
    if (m_valuesWindow == nullptr)
        return;
    CursorValuesWindow* window = m_valuesWindow;
    // The member is cleared before closeByOwner. A call back into this method from ownerGone then
    // finds nullptr and returns, instead of closing the window twice.
    m_valuesWindow = nullptr;
    window->closeByOwner();
    // The window may be the one telling that its values are gone.
    window->deleteLater();
}

void DocumentWindow::followCursorValues() {
    const bool wanted = m_valuesButton->isChecked();
    closeCursorValuesWindow();
    // The cursor values are switched off on every page's graph. They are then turned back on, for
    // the current page only, when the button was checked.
    for (int i = 0; i < m_document->pageCount(); ++i)
        if (graphs::TWPGraph* graph = m_document->pages().PageAt(i)->Graph())
            graph->SetCursorValues(false);
    if (wanted)
        setCursorValues(true);
}

void DocumentWindow::fitAfterShow() {
    FitPage();
    showPage();
}

void DocumentWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Refitting is skipped while the window closes and while it is hidden.
    if (!m_closing && isVisible())
        FitPage();
}

void DocumentWindow::closeEvent(QCloseEvent* event) {
    m_closing = true;
    QWidget::closeEvent(event);
}

bool DocumentWindow::eventFilter(QObject* watched, QEvent* event) {
    return QWidget::eventFilter(watched, event);
}

void DocumentWindow::ShowProgress(std::string_view text, int maximum) {
    m_progressLabel->setText(ui(text));
    // A maximum of zero or less shows only the label, without a bar.
    m_progressBar->setVisible(maximum > 0);
    if (maximum > 0) {
        m_progressBar->setRange(0, maximum);
        m_progressBar->setValue(0);
    }
    m_progressStrip->show();
    // Events are processed, except user input, so the strip paints during a long print while
    // clicks and keys are held back.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DocumentWindow::StepProgress(int value) {
    m_progressBar->setValue(value);
    // StepProgress repaints the same way as ShowProgress, so the bar advances while printing runs
    // on this thread.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DocumentWindow::HideProgress() { m_progressStrip->hide(); }

} // namespace kvx::app
