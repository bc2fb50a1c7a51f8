#pragma once

#include "app/tools/ToolFolders.h"
#include "tools/NormalizerChoice.h"

#include "testdata/TdataProva.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QTabBar;

namespace kvx::app {

class PreviewChartWidget;

// The normalizer window (TF_normalizza, "Normalizza prova"): the channels
// of the loaded test, the chosen ones (X first), degree and resolution, and
// a preview chart per chosen channel. The lists and rules live in a
// tools::NormalizerChoice, read from "Normawnd.set" when the window opens
// and written when it closes. "Crea file" closes it with Accepted.
class TF_normalizza : public QDialog {
public:
    TF_normalizza(const testdata::TdataProva& loaded, const ToolFolders& folders, QWidget* parent = nullptr);
    ~TF_normalizza() override;

    // The choice the controls show.
    const tools::NormalizerChoice& Choice();
    // "Anteprima": normalizes into the preview test and shows the chart tabs.
    void AnteprimaClick();
    int PreviewTabCount() const;
    PreviewChartWidget& Chart() { return *m_chart; }

    void done(int result) override;

private:
    void showChosen(int selected);
    void showTab(int tab);
    void readControls();

    TextBinder m_texts;
    const testdata::TdataProva& m_loaded;
    ToolFolders m_folders;
    tools::NormalizerChoice m_choice;
    std::unique_ptr<testdata::TdataProva> m_preview;
    std::vector<int> m_previewChannels;
    QListWidget* m_found = nullptr;
    QListWidget* m_chosen = nullptr;
    QSlider* m_degree = nullptr;
    QLabel* m_degreeValue = nullptr;
    QLineEdit* m_resolution = nullptr;
    QPushButton* m_create = nullptr;
    QTabBar* m_tabs = nullptr;
    PreviewChartWidget* m_chart = nullptr;
};

} // namespace kvx::app
