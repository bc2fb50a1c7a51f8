/*
 * Runs the test converter dialog. It keeps lists of source files or folders and of file masks. On
 * one of two tab pages it either converts the tests with tools::RunKvxConversion against a chosen
 * .CPF project, or inserts header lines with tools::RunInsertion. The controls are filled from a
 * tools::ConverterState loaded from the system folder. readControls reads them back into m_state
 * before each run and on close, and done saves that state again. Runs are synchronous on the GUI
 * thread, and StatusProgress keeps the window responsive by handling events at each step.
 */
#include "app/tools/ConverterWindow.h"

#include "app/UiText.h"

#include "base/FileHelpers.h"
#include "base/Progress.h"

#include "tools/TestConverter.h"

#include "shell/FileHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kvx::app {

namespace {

// A run's progress on the window's status line ("Prova: " and the path) and
// bar, shown at once.
class StatusProgress : public base::Progress {
public:
    StatusProgress(QLabel* status, QProgressBar* bar) : m_status(status), m_bar(bar) {}
    void ShowProgress(std::string_view text, int maximum) override {
        m_status->setText(toolText(tools::kProgressPrefix) + QString::fromStdString(std::string(text)));
        m_bar->setRange(0, maximum);
    }
    // processEvents lets the label and bar repaint and the window respond, because the run blocks
    // the GUI thread between steps.
    void StepProgress(int value) override {
        m_bar->setValue(value);
        QApplication::processEvents();
    }
    // Nothing is hidden at the end, so the last status text and bar value stay until showRunEnd.
    void HideProgress() override {}

private:
    QLabel* m_status;
    QProgressBar* m_bar;
};

QStringList toQt(const std::vector<std::string>& list) {
    QStringList result;
    for (const std::string& entry : list)
        result << QString::fromStdString(entry);
    return result;
}

// Reads each row's text in list order, and that order is what the state stores.
std::vector<std::string> fromQt(const QListWidget* list) {
    std::vector<std::string> result;
    for (int i = 0; i < list->count(); ++i)
        result.push_back(list->item(i)->text().toStdString());
    return result;
}

void fillList(QListWidget* list, const std::vector<std::string>& entries) {
    // Clearing first makes the list hold exactly the given entries, with no rows left from before.
    list->clear();
    list->addItems(toQt(entries));
}

// Three buttons under a list: add, delete, clear.
QHBoxLayout* listButtons(TextBinder& texts, QPushButton*& add, QPushButton*& remove, QPushButton*& clear) {
    // Fills the three out-parameters so the caller can connect them, and returns the row for the
    // caller's layout.
    auto* row = new QHBoxLayout;
    add = texts.withText(new QPushButton, "&Aggiungi...");
    remove = texts.withText(new QPushButton, "&Elimina");
    clear = texts.withText(new QPushButton, "&Svuota");
    row->addWidget(add);
    row->addWidget(remove);
    row->addWidget(clear);
    return row;
}

} // namespace

TFConverti_Kvx::TFConverti_Kvx(const ToolFolders& folders, const testdata::LoadingSettings& loading, QWidget* parent)
    : QDialog(parent), m_texts(this), m_folders(folders), m_loading(loading) {
    m_texts.bindTitle(this, "Converti prove");
    buildControls();
    // The projects of the install, then the remembered state.
    std::vector<std::string> projects;
    // Projects are the *.CPF files of the configurations folder, sorted by name. They have to be
    // in the combo before showState, so that findText can select the saved project.
    shell::ListFilesByMask(projects, base::withTrailingSlash(m_folders.configurationsFolder) + "*.CPF");
    std::sort(projects.begin(), projects.end());
    m_project->addItems(toQt(projects));
    // The state comes from the converter settings file in the system folder, the same file that
    // done writes.
    m_state = tools::ConverterState::Load(base::withTrailingSlash(m_folders.systemFolder) +
                                          std::string(tools::kConverterSettingsFileName));
    showState();
}

void TFConverti_Kvx::buildControls() {
    auto* layout = new QVBoxLayout(this);

    auto* sourcesBox = m_texts.withText(new QGroupBox, "Seleziona file");
    auto* sourcesLayout = new QVBoxLayout(sourcesBox);
    m_sources = new QListWidget;
    sourcesLayout->addWidget(m_sources);
    auto* sourceButtons = new QHBoxLayout;
    auto* addFolder = m_texts.withText(new QPushButton, "Aggiungi Cartella");
    auto* addTest = m_texts.withText(new QPushButton, "&Aggiungi Prova...");
    auto* removeSource = m_texts.withText(new QPushButton, "&Elimina");
    auto* clearSources = m_texts.withText(new QPushButton, "&Svuota");
    for (QPushButton* button : {addFolder, addTest, removeSource, clearSources})
        sourceButtons->addWidget(button);
    sourcesLayout->addLayout(sourceButtons);
    m_subfolders = m_texts.withText(new QCheckBox, "Considera anche sottocartelle");
    sourcesLayout->addWidget(m_subfolders);
    layout->addWidget(sourcesBox);

    auto* masksBox = m_texts.withText(new QGroupBox, "Converti solo file del tipo");
    auto* masksLayout = new QVBoxLayout(masksBox);
    m_masks = new QListWidget;
    masksLayout->addWidget(m_masks);
    QPushButton* addMask = nullptr;
    QPushButton* removeMask = nullptr;
    QPushButton* clearMasks = nullptr;
    masksLayout->addLayout(listButtons(m_texts, addMask, removeMask, clearMasks));
    layout->addWidget(masksBox);

    m_pages = new QTabWidget;
    auto* kvxPage = new QWidget;
    auto* kvxLayout = new QVBoxLayout(kvxPage);
    kvxLayout->addWidget(m_texts.withText(new QLabel, "Unisci a modello di configurazione"));
    m_project = new QComboBox;
    kvxLayout->addWidget(m_project);
    m_keepExtension = m_texts.withText(new QCheckBox, "Aggiungi vecchia desinenza al nome del file");
    kvxLayout->addWidget(m_keepExtension);
    kvxLayout->addStretch();
    // The KVX page is tab 0 and the insertion page is tab 1; readControls and applyPageRules map
    // index 1 to InsertFields and any other index to Kvx.
    m_pages->addTab(kvxPage, QStringLiteral("KVX"));

    auto* insertPage = new QWidget;
    auto* insertLayout = new QVBoxLayout(insertPage);
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(m_texts.withText(new QLabel, "Indice riga di inizio traslazione:"));
    m_insertionLine = new QSpinBox;
    // The spin box bounds come from the tool's constants; the label beside it is fixed text and
    // does not follow them.
    m_insertionLine->setRange(tools::kMinInsertionLine, tools::kMaxInsertionLine);
    lineRow->addWidget(m_insertionLine);
    lineRow->addWidget(new QLabel(QStringLiteral("[1..9999]")));
    insertLayout->addLayout(lineRow);
    insertLayout->addWidget(m_texts.withText(new QLabel, "Aggiungi intestazione righe:"));
    m_insertedLines = new QListWidget;
    insertLayout->addWidget(m_insertedLines);
    QPushButton* addLine = nullptr;
    QPushButton* removeLine = nullptr;
    QPushButton* clearLines = nullptr;
    insertLayout->addLayout(listButtons(m_texts, addLine, removeLine, clearLines));
    auto* pathBox = m_texts.withText(new QGroupBox, "Percorso");
    m_pathBox = pathBox;
    auto* pathLayout = new QVBoxLayout(pathBox);
    m_replaceOldFile = m_texts.withText(new QRadioButton, "Sostituisci vecchio file");
    m_newPath = m_texts.withText(new QRadioButton, "Nuovo percorso");
    pathLayout->addWidget(m_replaceOldFile);
    auto* newRootRow = new QHBoxLayout;
    newRootRow->addWidget(m_newPath);
    m_newRoot = new QLineEdit;
    newRootRow->addWidget(m_newRoot);
    m_newRootButton = new QToolButton;
    m_newRootButton->setText(QStringLiteral("..."));
    newRootRow->addWidget(m_newRootButton);
    pathLayout->addLayout(newRootRow);
    insertLayout->addWidget(pathBox);
    m_raiseHeaderCount = m_texts.withText(new QCheckBox, "Incrementa riferimento inizio dati");
    insertLayout->addWidget(m_raiseHeaderCount);
    const int insertTab = m_pages->addTab(insertPage, QString());
    // The tab caption is bound through a setter on the tab's index, because a tab is not a widget
    // that bindText can set.
    m_texts.bind([this, insertTab](const QString& text) { m_pages->setTabText(insertTab, text); }, "Inserisci campi");
    layout->addWidget(m_pages);

    auto* convert = m_texts.withText(new QPushButton, "Converti");
    layout->addWidget(convert);
    m_status = new QLabel;
    layout->addWidget(m_status);
    m_progress = new QProgressBar;
    // The range is 0..100 until a run's ShowProgress sets its own maximum.
    m_progress->setRange(0, 100);
    layout->addWidget(m_progress);

    connect(addFolder, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, ui("Aggiungi Cartella"));
        // A folder already in the list, by exact match, is not added twice; a cancelled dialog
        // returns an empty string and adds nothing.
        if (!folder.isEmpty() && m_sources->findItems(folder, Qt::MatchExactly).isEmpty())
            m_sources->addItem(folder);
    });
    connect(addTest, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, ui("Aggiungi Prova"));
        if (!file.isEmpty() && m_sources->findItems(file, Qt::MatchExactly).isEmpty())
            m_sources->addItem(file);
    });
    connect(removeSource, &QPushButton::clicked, this, [this] {
        // Deleting needs a current row and a confirmation; takeItem detaches the row, and delete
        // frees it.
        if (m_sources->currentRow() >= 0 &&
            askTool(this, ui("Elimino la prova selezionato dalla lista?")))
            delete m_sources->takeItem(m_sources->currentRow());
    });
    connect(clearSources, &QPushButton::clicked, this, [this] {
        if (askTool(this, ui("Cancello tutte le prove della lista?")))
            m_sources->clear();
    });
    connect(addMask, &QPushButton::clicked, this, [this] {
        const QString mask = QInputDialog::getText(this, ui("Inserisci tipo file"),
                                                   ui("Inserisci tipologia file da escludere. Es.: *.ZIP"));
        // A mask is taken only when it is not empty and its UTF-8 length is at most
        // kMaxMaskLength; a longer one is dropped without a message.
        if (!mask.isEmpty() && static_cast<std::size_t>(mask.toStdString().size()) <= tools::kMaxMaskLength)
            m_masks->addItem(mask);
    });
    connect(removeMask, &QPushButton::clicked, this, [this] {
        if (m_masks->currentRow() >= 0 && askTool(this, ui("Elimino il filtro selezionato dalla lista?")))
            delete m_masks->takeItem(m_masks->currentRow());
    });
    connect(clearMasks, &QPushButton::clicked, this, [this] {
        if (askTool(this, ui("Cancello tutti i filtri dalla lista?")))
            m_masks->clear();
    });
    connect(addLine, &QPushButton::clicked, this, [this] {
        const QString line = QInputDialog::getText(this, ui("Inserisci intestazione riga"),
                                                   ui("Inserisci intestazione riga:"));
        if (!line.isEmpty())
            m_insertedLines->addItem(line);
    });
    connect(removeLine, &QPushButton::clicked, this, [this] {
        if (m_insertedLines->currentRow() >= 0 &&
            askTool(this, ui("Elimino l'elemento dalla lista?")))
            delete m_insertedLines->takeItem(m_insertedLines->currentRow());
    });
    // Clearing the inserted lines, unlike the other lists, asks for no confirmation.
    connect(clearLines, &QPushButton::clicked, m_insertedLines, &QListWidget::clear);
    connect(m_newRootButton, &QToolButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, ui("Nuovo percorso"), m_newRoot->text());
        if (!folder.isEmpty())
            m_newRoot->setText(folder);
    });
    // Changing the page or the path choice applies the enable rules again at once.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { applyPageRules(); });
    connect(m_newPath, &QRadioButton::toggled, this, [this] { applyPageRules(); });
    connect(convert, &QPushButton::clicked, this, [this] { ConvertiClick(); });
}

void TFConverti_Kvx::showState() {
    const tools::ConverterState state = m_state;  // signals below must not overwrite it
    fillList(m_sources, state.Sources);
    m_subfolders->setChecked(state.IncludeSubfolders);
    fillList(m_masks, state.Masks);
    // findText gives -1 for a project that is no longer in the folder, which leaves nothing
    // selected. readControls then stores an empty project, and a KVX run asks for one.
    m_project->setCurrentIndex(m_project->findText(QString::fromStdString(state.Project)));
    m_keepExtension->setChecked(state.KeepOldExtension);
    m_pages->setCurrentIndex(static_cast<int>(state.Page));
    m_insertionLine->setValue(state.InsertionLine);
    fillList(m_insertedLines, state.InsertedLines);
    (state.PathMode == tools::InsertionPathMode::NewPath ? m_newPath : m_replaceOldFile)->setChecked(true);
    m_newRoot->setText(QString::fromStdString(state.NewRoot));
    m_raiseHeaderCount->setChecked(state.RaiseHeaderCount);
    // Called once more at the end, because setChecked and setCurrentIndex emit nothing when the
    // value does not change.
    applyPageRules();
}

void TFConverti_Kvx::readControls() {
    m_state.Sources = fromQt(m_sources);
    m_state.IncludeSubfolders = m_subfolders->isChecked();
    m_state.Masks = fromQt(m_masks);
    // With no selection the project stays empty, which ConvertiClick turns into its no-project
    // message on the KVX page.
    m_state.Project = m_project->currentIndex() >= 0 ? m_project->currentText().toStdString() : std::string();
    m_state.KeepOldExtension = m_keepExtension->isChecked();
    // This mapping has to match the tab order built in buildControls.
    m_state.Page = m_pages->currentIndex() == 1 ? tools::ConverterPage::InsertFields : tools::ConverterPage::Kvx;
    m_state.SetInsertionLine(m_insertionLine->value());
    m_state.InsertedLines = fromQt(m_insertedLines);
    m_state.PathMode = m_newPath->isChecked() ? tools::InsertionPathMode::NewPath
                                              : tools::InsertionPathMode::ReplaceOldFile;
    m_state.NewRoot = m_newRoot->text().toStdString();
    m_state.RaiseHeaderCount = m_raiseHeaderCount->isChecked();
}

const tools::ConverterState& TFConverti_Kvx::State() {
    // The controls are read first, so callers get what is on screen rather than what was last
    // loaded.
    readControls();
    return m_state;
}

void TFConverti_Kvx::applyPageRules() {
    // The rules depend on the page and the path choice only.
    tools::ConverterState shown;
    shown.Page = m_pages->currentIndex() == 1 ? tools::ConverterPage::InsertFields : tools::ConverterPage::Kvx;
    shown.PathMode = m_newPath->isChecked() ? tools::InsertionPathMode::NewPath
                                            : tools::InsertionPathMode::ReplaceOldFile;
    m_keepExtension->setEnabled(shown.KeepOldExtensionEnabled());
    m_pathBox->setEnabled(shown.PathChoiceEnabled());
    m_raiseHeaderCount->setEnabled(shown.RaiseHeaderCountEnabled());
    m_newRoot->setEnabled(shown.NewRootEnabled());
    // The folder box and its browse button share one rule.
    m_newRootButton->setEnabled(shown.NewRootEnabled());
}

void TFConverti_Kvx::ConvertiClick() {
    readControls();
    // Checks run in this order: any source at all, then a project for the KVX page; the insertion
    // page checks its own lines in runInsertion.
    if (m_state.Sources.empty()) {
        showToolMessage(this, toolText(tools::kNoFileToConvertMessage));
        return;
    }
    if (m_state.Page == tools::ConverterPage::Kvx) {
        if (m_state.Project.empty()) {
            showToolMessage(this, toolText(tools::kNoProjectMessage));
            return;
        }
        runKvx();
    } else {
        runInsertion();
    }
}

void TFConverti_Kvx::runKvx() {
    // The sources are expanded into the run's files here, following subfolders when that box is
    // checked and applying the masks.
    const tools::RunFiles files = tools::CollectRunFiles(m_state.Sources, m_state.IncludeSubfolders, m_state.Masks);
    // The wait cursor covers the whole synchronous run and is restored before the end message.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StatusProgress progress(m_status, m_progress);
    const tools::RunReport report =
        tools::RunKvxConversion(files, base::withTrailingSlash(m_folders.configurationsFolder) + m_state.Project,
                                m_state.KeepOldExtension, m_loading, &progress);
    QApplication::restoreOverrideCursor();
    showRunEnd(report);
}

void TFConverti_Kvx::runInsertion() {
    if (m_state.InsertedLines.empty()) {
        showToolMessage(this, toolText(tools::kNoInsertedLineMessage));
        return;
    }
    // During the run the KVX page and the path box are disabled. Afterwards the page is enabled
    // again, and applyPageRules sets the path box from the rules rather than forcing it on.
    m_pages->widget(0)->setEnabled(false);
    m_pathBox->setEnabled(false);
    const tools::RunFiles files = tools::CollectRunFiles(m_state.Sources, m_state.IncludeSubfolders, m_state.Masks);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The new root is passed only in new-path mode; otherwise an empty root is passed.
    const std::string newRoot = m_state.PathMode == tools::InsertionPathMode::NewPath ? m_state.NewRoot : std::string();
    StatusProgress progress(m_status, m_progress);
    const tools::RunReport report =
        tools::RunInsertion(files, {m_state.InsertionLine, m_state.InsertedLines, m_state.RaiseHeaderCount}, newRoot,
                            &progress);
    QApplication::restoreOverrideCursor();
    m_pages->widget(0)->setEnabled(true);
    applyPageRules();
    showRunEnd(report);
}

void TFConverti_Kvx::showRunEnd(const tools::RunReport& report) {
    // A finished run sets the bar to 100; a stopped run leaves the bar where it stopped.
    if (!report.stopped)
        m_progress->setValue(100);
    QString text = toolText(tools::kRunFinishedMessage);
    // Each skipped file adds a line "path: reason", and the file that stopped the run comes last;
    // one skip and no stop gives the finished text plus one line.
    for (const tools::FileProblem& problem : report.skipped)
        text += "\n" + QString::fromStdString(problem.path) + ": " + QString::fromStdString(problem.reason);
    if (report.stopped)
        text += "\n" + QString::fromStdString(report.stop.path) + ": " + QString::fromStdString(report.stop.reason);
    showToolMessage(this, text);
}

void TFConverti_Kvx::done(int result) {
    // done runs on OK, Cancel and closing alike, so the state is read from the controls and saved
    // on every close.
    readControls();
    m_state.Save(base::withTrailingSlash(m_folders.systemFolder) + std::string(tools::kConverterSettingsFileName));
    QDialog::done(result);
}

} // namespace kvx::app
