#include "app/DocumentWindow.h"

#include "app/PageView.h"
#include "app/PrinterSelection.h"

#include "documents/DocumentBuilder.h"
#include "documents/DocumentFile.h"
#include "documents/PageRendering.h"
#include "render/RenderSetup.h"

#include <QMenu>
#include <QTabBar>
#include <QVBoxLayout>

namespace kvx::app {

DocumentWindow::DocumentWindow(std::unique_ptr<documents::DocumentModel> document, QWidget* parent)
    : QWidget(parent), m_texts(this), m_document(std::move(document)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new PageView;
    m_tabs = new QTabBar;
    layout->addWidget(m_view, 1);
    layout->addWidget(m_tabs);
    for (int i = 0; i < m_document->PageBox.PageCount(); ++i)
        m_tabs->addTab(fromCore(m_document->PageBox.PageAt(i)->pagename));
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_document->PageBox.SelectPage(index);
        showCurrentPage();
    });
    setWindowTitle(fromCore(m_document->Caption));
    showCurrentPage();
}

DocumentWindow::~DocumentWindow() = default;

std::unique_ptr<DocumentWindow> DocumentWindow::fromFile(const std::string& path) {
    documents::DocumentReadOutcome read = documents::ReadDocument(path);
    if (!read.document)
        return nullptr;
    read.document->Caption = documents::FileNameOf(path);
    return std::make_unique<DocumentWindow>(std::move(read.document));
}

void DocumentWindow::showCurrentPage() {
    documents::TWPPage* page = m_document->PageBox.ShownPage();
    if (!page) {
        m_view->clear();
        return;
    }
    documents::PageRenderer renderer(*page, PrinterSelection::instance().profile(), render::sharedTextMetrics());
    m_view->setPicture(renderer.RenderToMetafile(), nullptr, renderer.printer(), page->ZoomPercent);
}

void DocumentWindow::PrintPageCommand() {}
void DocumentWindow::printDocumentCommand() {}
void DocumentWindow::printerSetupChanged() { showCurrentPage(); }
void DocumentWindow::activated() {}
void DocumentWindow::fitAfterShow() {}

} // namespace kvx::app
