#pragma once

#include "app/UiText.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QMenu;
class QTabBar;

namespace kvx::documents {
class DocumentModel;
}

namespace kvx::app {

class PageView;

// The child window that shows one document: its pages with one tab each, the
// page view, and the document's menus that merge into the main menu.
class DocumentWindow : public QWidget {
    Q_OBJECT
public:
    explicit DocumentWindow(std::unique_ptr<documents::DocumentModel> document, QWidget* parent = nullptr);
    ~DocumentWindow() override;

    // Opens a document file; null when nothing opened.
    static std::unique_ptr<DocumentWindow> fromFile(const std::string& path);

    std::vector<QMenu*> mergedMenus() const { return m_menus; }
    PageView* pageView() const { return m_view; }
    QTabBar* tabs() const { return m_tabs; }

    void PrintPageCommand();
    void printDocumentCommand();
    void printerSetupChanged();
    void setRefitOnActivate() { m_refitOnActivate = true; }
    void activated();
    void fitAfterShow();

private:
    void showCurrentPage();

    TextBinder m_texts;
    std::unique_ptr<documents::DocumentModel> m_document;
    PageView* m_view = nullptr;
    QTabBar* m_tabs = nullptr;
    std::vector<QMenu*> m_menus;
    bool m_refitOnActivate = false;
};

} // namespace kvx::app
