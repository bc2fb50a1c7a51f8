#pragma once

#include "app/tools/ToolFolders.h"
#include "tools/ModelGrid.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace kvx::app {

// The loading-model window ("Crea modello di carimento"): a test file as a
// grid, and the buttons that take the selected cell as the names, units or
// values position of a tools::ModelEditor, which opens and saves ".WHF"
// files.
class LoadingModelWindow : public QDialog {
public:
    LoadingModelWindow(const std::string& textFile, const ToolFolders& folders, QWidget* parent = nullptr);

    const tools::ModelEditor& Editor() const { return m_editor; }
    // Takes the selected grid cell for one position ("&Grandezze", "U. di Mis.", "Valori").
    void TakeSelectedCell(tools::ModelEditor::Which which);
    // "&Apri" and "&Salva" with a path already chosen.
    bool OpenModel(const QString& path);
    bool SaveModel(const QString& path);
    QTableWidget& Grid() { return *m_grid; }
    QString PositionText(tools::ModelEditor::Which which) const;

    void accept() override;

private:
    void showModel();

    TextBinder m_texts;
    ToolFolders m_folders;
    tools::ModelEditor m_editor;
    QTableWidget* m_grid = nullptr;
    QLabel* m_names = nullptr;
    QLabel* m_units = nullptr;
    QLabel* m_values = nullptr;
    QLineEdit* m_mask = nullptr;
    QLabel* m_automatic = nullptr;
};

} // namespace kvx::app
