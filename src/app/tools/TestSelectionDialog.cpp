/*
 * Lets the user collect test files from a folder tree into a list, with an optional read-only
 * preview of a clicked file. A single click previews, a double click adds through
 * tools::TestSelection, and a double click or Delete on the list removes. After each change the
 * list is redrawn from the selection's Selected vector. The selection holds the rules and the
 * preview settings, read from the path-memory file at construction. They are written back only
 * when OK is not refused, together with the browser's root folder and the hidden combo's current
 * loading model.
 */
#include "app/tools/TestSelectionDialog.h"

#include "app/tools/PreviewRangeDialog.h"

#include "base/TextEncoding.h"
#include "shell/PathMemory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

namespace kvx::app {

TestSelectionDialog::TestSelectionDialog(const ToolFolders& folders, QWidget* parent)
    : QDialog(parent), m_texts(this), m_folders(folders) {
    m_texts.bindTitle(this, "Seleziona prove");
    // The remembered preview settings are read before any widget is built, because the check box
    // state and fitWidth below use PreviewOn.
    m_selection.ReadRemembered(m_folders.pathMemoryFile);

    auto* layout = new QVBoxLayout(this);
    auto* panes = new QHBoxLayout;
    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    m_browser = new QTreeView;
    m_browser->setModel(m_files);
    QString folder = QString::fromStdString(m_folders.installRoot);
    // The remembered tests folder replaces the install root only when it still exists, so a folder
    // deleted since does not become the browser's root.
    if (const auto remembered = shell::ReadRememberedPath(m_folders.pathMemoryFile, shell::kMainTestsPathKey))
        if (QDir(QString::fromStdString(*remembered)).exists())
            folder = QString::fromStdString(*remembered);
    // setRootPath returns the model index of that folder, which the view needs as its root index.
    m_browser->setRootIndex(m_files->setRootPath(folder));
    panes->addWidget(m_browser);
    m_selected = new QListWidget;
    panes->addWidget(m_selected);
    m_preview = new QPlainTextEdit;
    m_preview->setReadOnly(true);
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    panes->addWidget(m_preview);
    layout->addLayout(panes);

    auto* row = new QHBoxLayout;
    auto* previewOn = m_texts.withText(new QCheckBox, "Anteprima");
    previewOn->setChecked(m_selection.PreviewOn);
    auto* setup = new QPushButton(QStringLiteral("..."));
    m_texts.bindToolTip(setup, "Imposta anteprima");
    auto* network = m_texts.withText(new QPushButton, "&Cerca in Rete");
    m_models = new QComboBox;
    m_models->hide();  // the loading-model list stays hidden
    // The combo is still filled and preset, so that accept has a current text to write as the last
    // loading model.
    for (const std::string& name : tools::LoadingModelNames(m_folders.configurationsFolder))
        m_models->addItem(QString::fromStdString(name));
    // findText gives -1 for a remembered name that is no longer listed, leaving the combo with no
    // current item; accept then writes an empty model name.
    if (const auto last = shell::ReadRememberedPath(m_folders.pathMemoryFile, shell::kLastLoadingModelKey))
        m_models->setCurrentIndex(m_models->findText(QString::fromStdString(*last)));
    row->addWidget(previewOn);
    row->addWidget(setup);
    row->addWidget(network);
    row->addWidget(m_models);
    row->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_texts.bindOkCancel(buttons);
    row->addWidget(buttons);
    layout->addLayout(row);
    // fitWidth runs once the row is laid out, so the first size already shows or hides the preview
    // pane.
    fitWidth();

    connect(m_browser, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (!m_files->isDir(index))
            PreviewFile(m_files->filePath(index));
    });
    connect(m_browser, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!m_files->isDir(index))
            AddTest(m_files->filePath(index));
    });
    connect(m_selected, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { RemoveTest(m_selected->row(item)); });
    connect(previewOn, &QCheckBox::toggled, this, [this](bool on) {
        m_selection.PreviewOn = on;
        fitWidth();
    });
    connect(setup, &QPushButton::clicked, this, [this] {
        // The range dialog starts from the current numbers, and on OK its two texts go to
        // SetPreviewRange without any check here.
        PreviewRangeDialog range(m_selection.PreviewFirst, m_selection.PreviewLast, this);
        if (range.exec() == QDialog::Accepted)
            m_selection.SetPreviewRange(range.FirstText().toStdString(), range.LastText().toStdString());
    });
    connect(network, &QPushButton::clicked, this, [this] {
        // Any file can be picked, and AddTest applies the same rules and messages as a double
        // click in the browser.
        const QString file = QFileDialog::getOpenFileName(this, ui("Cerca in Rete"));
        if (!file.isEmpty())
            AddTest(file);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &TestSelectionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Shows the preview pane only when the preview is on and resizes the dialog to fit. It then
// centres the dialog horizontally in the primary screen's available area, keeping its vertical
// position. For example, a 1200-pixel dialog on a 1920-pixel-wide area moves to x = 360.
void TestSelectionDialog::fitWidth() {
    m_preview->setVisible(m_selection.PreviewOn);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move((screen->availableGeometry().width() - width()) / 2, y());
}

void TestSelectionDialog::AddTest(const QString& path) {
    // Add returns an empty message when the file is accepted; otherwise its text is shown. The
    // list is redrawn either way.
    const std::string_view message = m_selection.Add(path.toStdString());
    if (!message.empty())
        showToolMessage(this, toolText(message));
    showSelection();
}

void TestSelectionDialog::RemoveTest(int index) {
    m_selection.Remove(index);
    showSelection();
}

void TestSelectionDialog::showSelection() {
    // The list is rebuilt from scratch, so its rows match the indices that RemoveTest passes to
    // the selection.
    m_selected->clear();
    for (const std::string& path : m_selection.Selected)
        m_selected->addItem(QString::fromStdString(path));
}

void TestSelectionDialog::PreviewFile(const QString& path) {
    // With the preview off, clicks leave the preview pane's previous text as it was.
    if (!m_selection.PreviewOn)
        return;
    QStringList lines;
    // Each line goes through base::cp1252ToUtf8 before fromStdString, which reads its input as
    // UTF-8.
    for (const std::string& line :
         tools::PreviewLines(path.toStdString(), m_selection.PreviewFirst, m_selection.PreviewLast))
        lines << QString::fromStdString(base::cp1252ToUtf8(line));
    m_preview->setPlainText(lines.join('\n'));
}

QString TestSelectionDialog::PreviewText() const { return m_preview->toPlainText(); }

void TestSelectionDialog::keyPressEvent(QKeyEvent* event) {
    // Delete removes only while the list has focus and has a current row. Every other key, Escape
    // included, goes on to QDialog.
    if (event->key() == Qt::Key_Delete && m_selected->hasFocus() && m_selected->currentRow() >= 0) {
        RemoveTest(m_selected->currentRow());
        return;
    }
    QDialog::keyPressEvent(event);
}

void TestSelectionDialog::accept() {
    // A non-empty refusal is shown and the dialog stays open, with nothing remembered.
    const std::string_view refusal = m_selection.OkRefusal();
    if (!refusal.empty()) {
        showToolMessage(this, toolText(refusal));
        return;
    }
    // An empty model name is written when the combo has no current item.
    const std::string model = m_models->currentIndex() >= 0 ? m_models->currentText().toStdString() : std::string();
    // rootPath is the browser's root folder, which is set only once, in the constructor.
    m_selection.WriteRemembered(m_folders.pathMemoryFile, m_files->rootPath().toStdString(), model);
    QDialog::accept();
}

} // namespace kvx::app
