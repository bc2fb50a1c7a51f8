#pragma once

#include "app/UiText.h"
#include "app/tools/ToolFolders.h"
#include "tools/ConverterState.h"
#include "tools/TestConverter.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace kvx::app {

// The test converter window (TFConverti_Kvx, "Converti prove"): sources,
// masks, and the two pages "KVX" and "Inserisci campi". Its state lives in a
// tools::ConverterState, read from "ConvKvx.set" when the window opens and
// written when it closes.
class TFConverti_Kvx : public QDialog {
public:
    // loading: how the tests load (the settings record's choice).
    explicit TFConverti_Kvx(const ToolFolders& folders, const testdata::LoadingSettings& loading = {},
                            QWidget* parent = nullptr);

    // The state the controls show (for tests and for the settings file).
    const tools::ConverterState& State();
    // "Converti" (English "Convert"): runs the page's conversion.
    void ConvertiClick();

    void done(int result) override;

private:
    void buildControls();
    void showState();
    void readControls();
    void applyPageRules();
    void runKvx();
    void runInsertion();
    // "Processo terminato!" and the files the run did not do.
    void showRunEnd(const tools::RunReport& report);

    TextBinder m_texts;
    ToolFolders m_folders;
    testdata::LoadingSettings m_loading;
    tools::ConverterState m_state;
    QListWidget* m_sources = nullptr;
    QCheckBox* m_subfolders = nullptr;
    QListWidget* m_masks = nullptr;
    QTabWidget* m_pages = nullptr;
    QComboBox* m_project = nullptr;
    QCheckBox* m_keepExtension = nullptr;
    QSpinBox* m_insertionLine = nullptr;
    QListWidget* m_insertedLines = nullptr;
    QRadioButton* m_replaceOldFile = nullptr;
    QRadioButton* m_newPath = nullptr;
    QLineEdit* m_newRoot = nullptr;
    QToolButton* m_newRootButton = nullptr;
    QCheckBox* m_raiseHeaderCount = nullptr;
    QWidget* m_pathBox = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
};

} // namespace kvx::app
