/*
 * Builds the normalizer dialog around a tools::NormalizerChoice that holds the found and chosen
 * channel captions, the degree and the resolution. The choice is loaded from the settings file in
 * the system folder when the window is built and saved there in done, whatever the result. The
 * list buttons change the choice and showChosen redraws the chosen list and sets whether "Crea
 * file" is enabled. readControls copies degree and resolution from the controls into the choice
 * before any use. "Anteprima" normalizes the loaded test into a preview test and shows one tab per
 * chosen channel after the first, each charted against the first (X) channel.
 */
#include "app/tools/NormalizerWindow.h"

#include "base/FileHelpers.h"

#include "app/tools/PreviewChartWidget.h"

#include "tools/TestNormalizer.h"

#include "base/TextEncoding.h"
#include "shell/FileHelpers.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QVBoxLayout>

namespace kvx::app {

namespace {

// The client width that shows the chart beside the lists.
constexpr int kPreviewClientWidth = 876;

std::string settingsPath(const ToolFolders& folders) {
    return base::withTrailingSlash(folders.systemFolder) + std::string(tools::kNormalizerSettingsFileName);
}

// Captions in channel order 0 to ChannelCount()-1, handed to the choice as the channels it can
// offer.
std::vector<std::string> captionsOf(const testdata::TdataProva& test) {
    std::vector<std::string> captions;
    for (int c = 0; c < test.ChannelCount(); ++c)
        captions.push_back(test.ChannelCaption(c));
    return captions;
}

// Captions are cp1252 text and are converted to UTF-8 for display.
QString captionText(const std::string& caption) { return QString::fromStdString(base::cp1252ToUtf8(caption)); }

} // namespace

TF_normalizza::TF_normalizza(const testdata::TdataProva& loaded, const ToolFolders& folders, QWidget* parent)
    : QDialog(parent), m_texts(this), m_loaded(loaded), m_folders(folders), m_choice(captionsOf(loaded)) {
    m_texts.bindTitle(this, "Normalizza prova");
    // Loaded before the controls are built, so the saved degree, resolution and chosen list are
    // what the controls below show.
    m_choice.Load(settingsPath(m_folders));

    auto* layout = new QHBoxLayout(this);
    auto* controls = new QGridLayout;
    controls->addWidget(m_texts.withText(new QLabel, "Canali rilevati"), 0, 0);
    controls->addWidget(m_texts.withText(new QLabel, "Canali da normalizzare"), 0, 2);
    m_found = new QListWidget;
    for (const std::string& caption : m_choice.Found)
        m_found->addItem(captionText(caption));
    controls->addWidget(m_found, 1, 0);
    auto* buttons = new QVBoxLayout;
    auto* add = new QPushButton(QStringLiteral(">"));
    m_texts.bindToolTip(add, "Aggiungi");
    auto* remove = new QPushButton(QStringLiteral("<"));
    m_texts.bindToolTip(remove, "Elimina");
    auto* up = new QPushButton(QStringLiteral("^"));
    m_texts.bindToolTip(up, "Sposta su");
    auto* clear = new QPushButton(QStringLiteral("X"));
    m_texts.bindToolTip(clear, "Svuota");
    for (QPushButton* button : {add, remove, up, clear})
        buttons->addWidget(button);
    buttons->addStretch();
    controls->addLayout(buttons, 1, 1);
    m_chosen = new QListWidget;
    controls->addWidget(m_chosen, 1, 2);
    controls->addWidget(m_texts.withText(new QLabel, "[ il primo canale in alto viene considerato\ncome asse X]"), 2, 2);
    controls->addWidget(m_texts.withText(new QLabel, "Grado di precisione"), 3, 0);
    m_degree = new QSlider(Qt::Horizontal);
    // The range is set before the value so a saved degree is not clamped by the slider's default 0
    // to 99 range.
    m_degree->setRange(tools::kMinNormalizeDegree, tools::kMaxNormalizeDegree);
    m_degree->setValue(m_choice.Degree);
    controls->addWidget(m_degree, 3, 1);
    m_degreeValue = new QLabel(QString::number(m_choice.Degree));
    controls->addWidget(m_degreeValue, 3, 2);
    controls->addWidget(m_texts.withText(new QLabel, "Risoluzione:"), 4, 0);
    m_resolution = new QLineEdit(QString::fromStdString(m_choice.Resolution));
    controls->addWidget(m_resolution, 4, 1);
    controls->addWidget(m_texts.withText(new QLabel, "[Punti]"), 4, 2);
    auto* preview = m_texts.withText(new QPushButton, "Anteprima");
    m_create = m_texts.withText(new QPushButton, "Crea file");
    auto* cancel = m_texts.withText(new QPushButton, "Annulla");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(preview);
    bottom->addWidget(m_create);
    bottom->addWidget(cancel);
    controls->addLayout(bottom, 5, 0, 1, 3);
    layout->addLayout(controls);

    auto* chartSide = new QVBoxLayout;
    m_tabs = new QTabBar;
    chartSide->addWidget(m_tabs);
    m_chart = new PreviewChartWidget;
    chartSide->addWidget(m_chart, 1);
    layout->addLayout(chartSide, 1);
    // The chart side stays hidden until the first preview, which shows it and widens the window.
    m_tabs->hide();
    m_chart->hide();

    // -1 selects no row; the call also sets the initial enabled state of "Crea file".
    showChosen(-1);
    connect(add, &QPushButton::clicked, this, [this] {
        // Add takes the selected found row (-1 when none); a non-empty return is a message to
        // show, and the list is redrawn either way with the last chosen entry selected, or nothing
        // when the list is empty.
        const std::string_view message = m_choice.Add(m_found->currentRow());
        if (!message.empty())
            showToolMessage(this, toolText(message));
        showChosen(static_cast<int>(m_choice.Chosen.size()) - 1);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        const std::string_view message = m_choice.Remove(m_chosen->currentRow());
        if (!message.empty())
            showToolMessage(this, toolText(message));
        showChosen(-1);
    });
    // MoveUp returns the row to select, so the moved caption stays selected.
    connect(up, &QPushButton::clicked, this, [this] { showChosen(m_choice.MoveUp(m_chosen->currentRow())); });
    connect(clear, &QPushButton::clicked, this, [this] {
        if (m_choice.ClearNeedsQuestion() && askTool(this, toolText(tools::kClearChannelsQuestion)))
            m_choice.Clear();
        showChosen(-1);
    });
    connect(m_degree, &QSlider::valueChanged, this, [this](int value) {
        m_choice.SetDegree(value);
        m_degreeValue->setText(QString::number(value));
    });
    connect(preview, &QPushButton::clicked, this, [this] { AnteprimaClick(); });
    // "Crea file" only accepts; done then saves the choice, and the caller reads it through
    // Choice().
    connect(m_create, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) { showTab(tab); });
}

TF_normalizza::~TF_normalizza() = default;

// The whole list is rebuilt from the choice; a selected index outside the list leaves no row
// selected.
void TF_normalizza::showChosen(int selected) {
    m_chosen->clear();
    for (const std::string& caption : m_choice.Chosen)
        m_chosen->addItem(captionText(caption));
    if (selected >= 0 && selected < m_chosen->count())
        m_chosen->setCurrentRow(selected);
    m_create->setEnabled(m_choice.CreateEnabled());
}

void TF_normalizza::readControls() {
    m_choice.SetDegree(m_degree->value());
    m_choice.Resolution = m_resolution->text().toStdString();
}

const tools::NormalizerChoice& TF_normalizza::Choice() {
    // Reads the controls first so the returned choice matches what is shown.
    readControls();
    return m_choice;
}

void TF_normalizza::AnteprimaClick() {
    readControls();
    // An empty refusal means the preview may run.
    const std::string_view refusal = m_choice.PreviewRefusal();
    if (!refusal.empty()) {
        showToolMessage(this, toolText(refusal));
        return;
    }
    // The wait cursor covers the normalization and is restored before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::vector<int> channels = m_choice.ChannelIndices();
    const auto result = tools::NormalizeTest(m_loaded, channels, m_choice.Points(), m_choice.Degree);
    QApplication::restoreOverrideCursor();
    if (!result.ok()) {
        showToolMessage(this, QString::fromStdString(result.error().message));
        return;
    }
    m_preview = std::make_unique<testdata::TdataProva>();
    tools::FillPreviewTest(*result, *m_preview);
    // The channel indices are kept with the preview so the tabs chart the channels of this run;
    // index 0 is the X channel.
    m_previewChannels = channels;
    // Signals stay blocked to the end of the method, so neither the tab rebuild nor
    // setCurrentIndex draws a chart; showTab(0) draws the first one explicitly.
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    // One tab per chosen channel after X: with three chosen captions there are two tabs, and tab 0
    // shows Chosen[1].
    for (std::size_t k = 1; k < m_choice.Chosen.size(); ++k)
        m_tabs->addTab(captionText(m_choice.Chosen[k]));
    m_tabs->show();
    m_chart->show();
    m_tabs->setCurrentIndex(0);
    showTab(0);
    resize(kPreviewClientWidth, height());
}

int TF_normalizza::PreviewTabCount() const { return m_tabs->count(); }

void TF_normalizza::showTab(int tab) {
    // Returns with no preview, with -1 from an empty tab bar, or with a tab that has no channel;
    // e.g. with three preview channels tabs 0 and 1 draw and tab 2 does not.
    if (!m_preview || tab < 0 || static_cast<std::size_t>(tab) + 1 >= m_previewChannels.size())
        return;
    // Tab t shows channel t+1 against channel 0, and t+1 is also the index passed for the preview
    // test.
    const int k = tab + 1;
    m_chart->setChart(tools::MakePreviewChart(m_loaded, m_previewChannels[0],
                                              m_previewChannels[static_cast<std::size_t>(k)], *m_preview, k));
}

void TF_normalizza::done(int result) {
    readControls();
    // Saved on both accept and reject, so the next window opens with the same choice; the preview
    // test is freed before the dialog closes.
    m_choice.Save(settingsPath(m_folders));
    m_preview.reset();
    QDialog::done(result);
}

} // namespace kvx::app
