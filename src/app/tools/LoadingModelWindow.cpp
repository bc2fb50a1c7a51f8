/*
 * Builds a dialog that shows a text test file as a read-only grid and lets the user pick cells as
 * the names, units and values positions of a tools::ModelEditor, together with a model mask, then
 * open or save that model as a ".WHF" file. The constructor reads the grid once through
 * tools::ReadModelGrid, and every later action goes through m_editor. showModel copies the
 * editor's model back into the three labels and the mask box after any change. Closing with OK can
 * ask a question, and answering yes keeps the window open.
 */
#include "app/tools/LoadingModelWindow.h"

#include "base/FileHelpers.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/TextEncoding.h"
#include "shell/FileHelpers.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>

namespace kvx::app {

namespace {

// Shared by the open and save dialogs; the first entry is the default filter.
const QString kModelFilter = QStringLiteral("WHF files (*.WHF);;All files (*.*)");

// "&Automatico": two strings through the file "prova.set" in the install
// root and back, joined by "---".
QString streamCheck(const std::string& installRoot) {
    const std::string path = base::withTrailingSlash(installRoot) + "prova.set";
    base::ByteWriter out;
    // Each string is written as a 32-bit length followed by its bytes, e.g. "1234567890" becomes
    // the length 10 and then ten bytes.
    for (std::string_view text : {std::string_view("Prova stream"), std::string_view("1234567890")}) {
        out.i32(static_cast<std::int32_t>(text.size()));
        out.text(text);
    }
    // A failed write or read returns an empty string, which clears the label.
    if (!base::writeFileReplacing(path, out.data()))
        return {};
    // Asking for the largest size_t reads the whole file back.
    const auto bytes = base::readFilePrefix(path, std::numeric_limits<std::size_t>::max());
    if (!bytes)
        return {};
    base::ByteReader in(*bytes);
    const std::string first = in.text(in.count(1));
    const std::string second = in.text(in.count(1));
    // If any read ran past the data, in.ok() is false and the result is empty; otherwise the label
    // shows "Prova stream---1234567890".
    return in.ok() ? QString::fromStdString(first + "---" + second) : QString();
}

} // namespace

LoadingModelWindow::LoadingModelWindow(const std::string& textFile, const ToolFolders& folders, QWidget* parent)
    : QDialog(parent), m_texts(this), m_folders(folders) {
    m_texts.bindTitle(this, "Crea modello di carimento");
    auto* layout = new QVBoxLayout(this);

    const tools::ModelGrid grid = tools::ReadModelGrid(textFile);
    // One extra row and column hold the headers, so file row r and field f land at cell (r+1,
    // f+1); e.g. the first field of the first row is cell (1, 1).
    m_grid = new QTableWidget(static_cast<int>(grid.rows.size()) + 1, grid.columnCount + 1);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column names start at grid column 1 to match that offset, and cell (0, 0) stays empty.
    for (int column = 1; column <= grid.columnCount; ++column)
        m_grid->setItem(0, column, new QTableWidgetItem(QString::fromStdString(tools::GridColumnName(column))));
    for (std::size_t row = 0; row < grid.rows.size(); ++row) {
        const int gridRow = static_cast<int>(row) + 1;
        m_grid->setItem(gridRow, 0, new QTableWidgetItem(QString::number(gridRow)));
        // A row with fewer fields than columnCount leaves its trailing cells without items; field
        // text is converted from cp1252 to UTF-8 for display.
        for (std::size_t field = 0; field < grid.rows[row].size(); ++field)
            m_grid->setItem(gridRow, static_cast<int>(field) + 1,
                            new QTableWidgetItem(QString::fromStdString(base::cp1252ToUtf8(grid.rows[row][field]))));
    }
    layout->addWidget(m_grid, 1);

    auto* positions = new QGridLayout;
    auto* names = m_texts.withText(new QPushButton, "&Grandezze");
    auto* units = m_texts.withText(new QPushButton, "U. di Mis.");
    auto* values = m_texts.withText(new QPushButton, "Valori");
    m_names = new QLabel;
    m_units = new QLabel;
    m_values = new QLabel;
    positions->addWidget(names, 0, 0);
    positions->addWidget(m_names, 0, 1);
    positions->addWidget(units, 1, 0);
    positions->addWidget(m_units, 1, 1);
    positions->addWidget(values, 2, 0);
    positions->addWidget(m_values, 2, 1);
    positions->addWidget(m_texts.withText(new QLabel, "Filtro Modello: *."), 3, 0);
    m_mask = new QLineEdit;
    // The box limits typed masks to tools::kMaxModelMaskLength characters.
    m_mask->setMaxLength(static_cast<int>(tools::kMaxModelMaskLength));
    positions->addWidget(m_mask, 3, 1);
    layout->addLayout(positions);

    auto* row = new QHBoxLayout;
    auto* open = m_texts.withText(new QPushButton, "&Apri");
    auto* save = m_texts.withText(new QPushButton, "&Salva");
    auto* automatic = m_texts.withText(new QPushButton, "&Automatico");
    m_automatic = new QLabel;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_texts.bindOkCancel(buttons);
    for (QWidget* widget : std::initializer_list<QWidget*>{open, save, automatic, m_automatic})
        row->addWidget(widget);
    row->addStretch();
    row->addWidget(buttons);
    layout->addLayout(row);
    showModel();
    // Cleared after the first fill, so the window starts with no pending change.
    m_editor.Changed = false;

    using Which = tools::ModelEditor::Which;
    connect(names, &QPushButton::clicked, this, [this] { TakeSelectedCell(Which::Names); });
    connect(units, &QPushButton::clicked, this, [this] { TakeSelectedCell(Which::Units); });
    connect(values, &QPushButton::clicked, this, [this] { TakeSelectedCell(Which::Values); });
    // textEdited fires only on user typing, not on the setText in showModel, so loading a model
    // does not feed the mask back into the editor.
    connect(m_mask, &QLineEdit::textEdited, this, [this](const QString& text) { m_editor.SetMask(text.toStdString()); });
    connect(open, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, ui("Apri"), QString::fromStdString(m_folders.configurationsFolder), kModelFilter);
        // A cancelled dialog gives an empty path and does nothing; a file the editor refuses shows
        // the incompatible-model message.
        if (!path.isEmpty() && !OpenModel(path))
            showToolMessage(this, toolText(tools::kIncompatibleModelMessage));
    });
    connect(save, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(
            this, ui("Salva"), QString::fromStdString(m_folders.configurationsFolder), kModelFilter);
        if (!path.isEmpty())
            SaveModel(path);
    });
    connect(automatic, &QPushButton::clicked, this,
            [this] { m_automatic->setText(streamCheck(m_folders.installRoot)); });
    connect(buttons, &QDialogButtonBox::accepted, this, &LoadingModelWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The grid's current column and row are passed as they stand, header offset included; the editor
// decides whether the cell is taken, and the labels are refreshed only when it is.
void LoadingModelWindow::TakeSelectedCell(tools::ModelEditor::Which which) {
    if (m_editor.SetPosition(which, m_grid->currentColumn(), m_grid->currentRow()))
        showModel();
}

QString LoadingModelWindow::PositionText(tools::ModelEditor::Which which) const {
    using Which = tools::ModelEditor::Which;
    // Any value other than Names or Units reads the values label.
    return (which == Which::Names ? m_names : which == Which::Units ? m_units : m_values)->text();
}

bool LoadingModelWindow::OpenModel(const QString& path) {
    if (!m_editor.Open(path.toStdString()))
        return false;
    showModel();
    return true;
}

bool LoadingModelWindow::SaveModel(const QString& path) {
    // The mask is copied from the box first, so the saved model carries the text shown even if it
    // was set without a textEdited signal.
    m_editor.SetMask(m_mask->text().toStdString());
    if (!m_editor.Save(path.toStdString()))
        return false;
    // Cleared only after a successful save, so a failed save still counts as unsaved.
    m_editor.Changed = false;
    return true;
}

void LoadingModelWindow::showModel() {
    m_names->setText(QString::fromStdString(tools::ModelEditor::PositionLabel(m_editor.Model.NamesPos)));
    m_units->setText(QString::fromStdString(tools::ModelEditor::PositionLabel(m_editor.Model.UnitsPos)));
    m_values->setText(QString::fromStdString(tools::ModelEditor::PositionLabel(m_editor.Model.ValuesPos)));
    m_mask->setText(QString::fromStdString(m_editor.Model.Mask));
}

void LoadingModelWindow::accept() {
    // Yes keeps the window open so that the model can be saved.
    if (m_editor.CloseNeedsQuestion() && askTool(this, toolText(tools::kModelChangedQuestion)))
        return;
    // Reached when no question is needed or the answer is no.
    QDialog::accept();
}

} // namespace kvx::app
