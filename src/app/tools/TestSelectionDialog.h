#pragma once

#include "app/tools/ToolFolders.h"
#include "tools/TestSelection.h"

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QTreeView;

namespace kvx::app {

// The test selection dialog ("Seleziona prove"): a folder browser, a
// preview of a file's first lines and the list of up to ten chosen tests.
// The rules live in a tools::TestSelection; the preview settings, the
// folder shown and the chosen loading model are remembered on OK.
class TestSelectionDialog : public QDialog {
public:
    explicit TestSelectionDialog(const ToolFolders& folders, QWidget* parent = nullptr);

    // The chosen tests, in order (valid after OK).
    const std::vector<std::string>& Selected() const { return m_selection.Selected; }
    // Adds a file as a double click does; shows the message when refused.
    void AddTest(const QString& path);
    void RemoveTest(int index);
    // Shows the preview lines of a file when the preview is on.
    void PreviewFile(const QString& path);
    QString PreviewText() const;
    const tools::TestSelection& Selection() const { return m_selection; }

    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showSelection();
    void fitWidth();

    TextBinder m_texts;
    ToolFolders m_folders;
    tools::TestSelection m_selection;
    QFileSystemModel* m_files = nullptr;
    QTreeView* m_browser = nullptr;
    QListWidget* m_selected = nullptr;
    QPlainTextEdit* m_preview = nullptr;
    QComboBox* m_models = nullptr;
};

} // namespace kvx::app
