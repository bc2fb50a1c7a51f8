/*
 * Tests the Qt tool windows (converter, normalizer, test selection and loading model) plus the
 * preview range dialog, all on one shared offscreen QApplication. Each test builds its own
 * temporary install tree and fills ToolFolders from it. The windows read their saved state from
 * files in System when constructed and write it back on done(). A modal message box would block a
 * click handler, so MessageCloser polls for modal widgets and closes them. shows() finds a text
 * among a window's widgets so translations can be checked after a language switch.
 */
#include "app/tools/ConverterWindow.h"

#include "app/UiText.h"
#include "app/tools/LoadingModelWindow.h"
#include "app/tools/NormalizerWindow.h"
#include "app/tools/PreviewChartWidget.h"
#include "app/tools/PreviewRangeDialog.h"
#include "app/tools/TestSelectionDialog.h"

#include "shell/PathMemory.h"
#include "testdata/TDatabuffer.h"
#include "testdata/TabFileLoader.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace kvx::app {
namespace {

namespace fs = std::filesystem;

// The examples folder, reached relative to the test data directory.
const std::string kExamples = std::string(KVX_TEST_DATA) + "/../../examples/";

// One application for all tests, on the offscreen platform.
QApplication& application() {
    // argc and argv are static because QApplication keeps references to them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "apptools_tests";
    static char* argv[] = {name, nullptr};
    // The application is created once, on the first call, and never deleted. QT_QPA_PLATFORM must
    // be set before construction for the offscreen platform to take effect.
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Closes every message box a window opens, counting them and keeping the
// text of the last one.
class MessageCloser {
public:
    MessageCloser() {
        // The timer fires only while an event loop runs, for example inside a modal dialog's exec.
        // A box opened by a click is therefore closed from within its own loop, and the click call
        // can return.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Any active modal widget is counted, not only message boxes; lastText is updated only
            // when the widget is a QMessageBox.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++m_count;
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    m_lastText = box->text();
                modal->close();
            }
        });
        m_timer.start();
    }
    int count() const { return m_count; }
    const QString& lastText() const { return m_lastText; }

private:
    // The timer is a member, so it stops when the closer is destroyed; scoping a closer limits
    // which boxes it counts.
    QTimer m_timer;
    int m_count = 0;
    QString m_lastText;
};

// Whether a widget of the window shows the text (labels, buttons, group boxes, tabs).
bool shows(const QWidget& window, const QString& text) {
    // Whole texts are compared exactly, across labels, every button kind (check boxes included),
    // group box titles and each tab of each tab widget.
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->text() == text)
            return true;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->text() == text)
            return true;
    for (const QGroupBox* group : window.findChildren<QGroupBox*>())
        if (group->title() == text)
            return true;
    for (const QTabWidget* tabs : window.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == text)
                return true;
    return false;
}

class ToolWindows : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        std::random_device seed;
        // Two random numbers in the folder name keep each test's root separate from other runs and
        // leftovers.
        m_root = fs::temp_directory_path() / ("kvx-apptools-" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(m_root / "System");
        fs::create_directories(m_root / "Configurazioni");
        // installRoot ends with a slash; the other folders are given without one.
        m_folders.installRoot = m_root.string() + "/";
        m_folders.systemFolder = (m_root / "System").string();
        m_folders.configurationsFolder = (m_root / "Configurazioni").string();
        m_folders.pathMemoryFile = (m_root / "System" / "JEDIVAR.SET").string();
    }
    void TearDown() override {
        std::error_code error;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(m_root, error);
    }
    std::string path(const std::string& name) const { return (m_root / name).string(); }

    fs::path m_root;
    ToolFolders m_folders;
};

TEST_F(ToolWindows, ConverterRestoresItsStateAppliesPageRulesAndRuns) {
    fs::copy_file(kExamples + "pompa-due-pagine.CPF", m_root / "Configurazioni" / "pompa.CPF");
    fs::copy_file(kExamples + "prova1.txt", path("prova1.txt"));
    tools::ConverterState saved;
    saved.AddSource(path("prova1.txt"));
    saved.AddMask("*.TXT");
    saved.Project = "pompa.CPF";
    saved.Page = tools::ConverterPage::InsertFields;
    saved.InsertionLine = 2;
    saved.AddInsertedLine("Linea");
    ASSERT_TRUE(saved.Save(path("System/ConvKvx.set")));

    // The window reads System/ConvKvx.set from m_folders at construction, so the state saved above
    // is what it shows.
    TFConverti_Kvx window(m_folders);
    const tools::ConverterState& shown = window.State();
    EXPECT_EQ(shown.Sources, saved.Sources);
    EXPECT_EQ(shown.Project, "pompa.CPF");
    EXPECT_EQ(shown.InsertionLine, 2);
    EXPECT_EQ(shown.InsertedLines, saved.InsertedLines);
    // RaiseHeaderCount was never set in saved, yet the window shows it as true.
    EXPECT_TRUE(shown.RaiseHeaderCount);
    const auto boxes = window.findChildren<QCheckBox*>();
    const auto keep = std::find_if(boxes.begin(), boxes.end(), [](QCheckBox* box) {
        return box->text() == QStringLiteral("Aggiungi vecchia desinenza al nome del file");
    });
    ASSERT_NE(keep, boxes.end());
    // The check box is disabled on the insert-fields page and becomes enabled once the tab at
    // index 0 is current.
    EXPECT_FALSE((*keep)->isEnabled());

    {
        MessageCloser closer;
        window.ConvertiClick();  // insertion over the file
        // Exactly one message box is expected for the insertion run.
        EXPECT_EQ(closer.count(), 1);
    }
    std::ifstream in(path("prova1.txt"), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The insertion rewrites prova1.txt in place: its first field reads 6, and the inserted line
    // appears between CRLF line ends.
    EXPECT_EQ(text.substr(0, 2), "6\t");
    EXPECT_NE(text.find("\r\nLinea\r\n"), std::string::npos);

    window.findChild<QTabWidget*>()->setCurrentIndex(0);
    EXPECT_TRUE((*keep)->isEnabled());
    {
        MessageCloser closer;
        window.ConvertiClick();  // one document through the project
    }
    // Converting from the first tab writes prova1.KVX next to the source.
    EXPECT_TRUE(fs::exists(path("prova1.KVX")));
    // done() saves the state. The reread page is Kvx because the current tab was switched away
    // from InsertFields.
    window.done(QDialog::Accepted);
    const tools::ConverterState reread = tools::ConverterState::Load(path("System/ConvKvx.set"));
    EXPECT_EQ(reread.Page, tools::ConverterPage::Kvx);
    EXPECT_EQ(reread.Sources, saved.Sources);
}

TEST_F(ToolWindows, TextsAndMessagesFollowTheLanguageSwitch) {
    struct ItalianAgain {
        // The destructor switches back to language 1 even when an assertion leaves the test early,
        // so later tests start in that language.
        ~ItalianAgain() { LanguageNotifier::instance().switchTo(1); }
    } italianAgain;
    TFConverti_Kvx converter(m_folders);
    // Both windows exist before any switch, so their texts can only change by reacting to the
    // notifier, not at construction.
    PreviewRangeDialog range(1, 5);
    struct Case {
        int language;
        const char* converterTitle;
        const char* insertTab;
        const char* pathBox;
        const char* firstLine;
        const char* cancel;
        const char* noFileMessage;
    };
    const Case cases[] = {
        {3, "Prüfungen konvertieren", "Felder einfügen", "Pfad", "Erste Zeile:", "Abbrechen",
         "Achtung: Es wurde keine zu konvertierende Datei gewählt!"},
        {2, "Convert tests", "Insert fields", "Path", "First line:", "Cancel",
         "Warning: no file to convert has been chosen!"},
        {1, "Converti prove", "Inserisci campi", "Percorso", "Riga iniziale:", "Annulla",
         "Attenzione non è stato scelto alcun file da convertire!"},
    };
    // The cases end on language 1, the language the windows started with.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        LanguageNotifier::instance().switchTo(c.language);
        EXPECT_EQ(converter.windowTitle(), QString::fromUtf8(c.converterTitle));
        EXPECT_TRUE(shows(converter, QString::fromUtf8(c.insertTab)));
        EXPECT_TRUE(shows(converter, QString::fromUtf8(c.pathBox)));
        EXPECT_TRUE(shows(range, QString::fromUtf8(c.firstLine)));
        EXPECT_EQ(range.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(),
                  QString::fromUtf8(c.cancel));
        MessageCloser closer;
        // With no source chosen, the warning box is captured in the language now active.
        converter.ConvertiClick();  // no source chosen
        EXPECT_EQ(closer.lastText(), QString::fromUtf8(c.noFileMessage));
    }
}

TEST_F(ToolWindows, NormalizerPreviewShowsOneTabPerChannel) {
    testdata::TDatabuffer set;
    ASSERT_TRUE(testdata::LoadSingleTest(set, kExamples + "prova1.txt", testdata::LoadingSettings{}));
    // The choice is built from three captions (channels 0, 2 and 3). Add takes indices into that
    // list, not channel numbers.
    tools::NormalizerChoice saved({set.Test(0).ChannelCaption(0), set.Test(0).ChannelCaption(2),
                                   set.Test(0).ChannelCaption(3)});
    saved.Add(0);
    saved.Add(1);
    saved.Add(2);
    // The resolution is kept as text; the preview's interpolated series has that many points, and
    // reread.Points() parses it back as 300.
    saved.Resolution = "300";
    ASSERT_TRUE(saved.Save(path("System/Normawnd.set")));

    TF_normalizza window(set.Test(0), m_folders);
    EXPECT_EQ(window.Choice().Chosen.size(), 3u);
    window.AnteprimaClick();
    EXPECT_EQ(window.PreviewTabCount(), 2);
    EXPECT_EQ(window.Chart().chart().interpolated.size(), 300u);
    EXPECT_EQ(window.Chart().chart().acquired.size(), 240u);
    EXPECT_EQ(window.Chart().chart().yTitle, "Pressione[bar]");
    // grab() forces a paint into a pixmap, so the chart's drawing code runs.
    window.Chart().grab();  // draws through the Qt canvas
    window.done(QDialog::Rejected);
    // The reread choice is built on the same captions before loading the saved file.
    tools::NormalizerChoice reread(saved.Found);
    ASSERT_TRUE(reread.Load(path("System/Normawnd.set")));
    EXPECT_EQ(reread.Points(), 300);
}

TEST_F(ToolWindows, SelectionRefusesAnEleventhTestAndRemembersThePreview) {
    // A preview range is stored in the path-memory file before the dialog opens, and the dialog
    // starts from it.
    shell::WriteRememberedPath(m_folders.pathMemoryFile, shell::kPreviewOnKey, "1");
    shell::WriteRememberedPath(m_folders.pathMemoryFile, shell::kPreviewToKey, "2");
    TestSelectionDialog dialog(m_folders);
    {
        MessageCloser closer;
        // Accepting with nothing selected shows one box and leaves the dialog usable.
        dialog.accept();  // nothing chosen yet
        EXPECT_EQ(closer.count(), 1);
        // Eleven adds: the eleventh is refused with a second box, so ten stay selected.
        for (int i = 0; i < 11; ++i)
            dialog.AddTest(QString::fromStdString(path("t" + std::to_string(i))));
        EXPECT_EQ(closer.count(), 2);
    }
    EXPECT_EQ(dialog.Selected().size(), 10u);
    dialog.PreviewFile(QString::fromStdString(kExamples + "prova1.txt"));
    EXPECT_EQ(dialog.PreviewText(), QStringLiteral("5 Banco prova pompe 3  Commessa 2026-118\nData 11/11/2026 Ora 09:15"));
    dialog.accept();
    // Accepting writes the preview "to" value back, still 2.
    EXPECT_EQ(shell::ReadRememberedPath(m_folders.pathMemoryFile, shell::kPreviewToKey), "2");
}

TEST_F(ToolWindows, LoadingModelWindowTakesCellsAsPositions) {
    LoadingModelWindow window(kExamples + "prova1.txt", m_folders);
    QTableWidget& grid = window.Grid();
    EXPECT_EQ(grid.rowCount(), 248);
    // Row 0 holds column letters and the file's fields start below it, so cell (5,1) holds a name
    // and is recorded as "[A;5]".
    EXPECT_EQ(grid.item(0, 1)->text(), QStringLiteral("A"));
    EXPECT_EQ(grid.item(5, 1)->text(), QStringLiteral("Tempo"));
    grid.setCurrentCell(5, 1);
    window.TakeSelectedCell(tools::ModelEditor::Which::Names);
    EXPECT_EQ(window.PositionText(tools::ModelEditor::Which::Names), QStringLiteral("[A;5]"));
    grid.setCurrentCell(0, 1);
    window.TakeSelectedCell(tools::ModelEditor::Which::Units);
    // A cell on row 0 gives no position text.
    EXPECT_EQ(window.PositionText(tools::ModelEditor::Which::Units), QString());
    EXPECT_TRUE(window.Editor().Changed);
    ASSERT_TRUE(window.SaveModel(QString::fromStdString(path("Configurazioni/banco.txt"))));
    LoadingModelWindow other(kExamples + "prova1.txt", m_folders);
    // The model saved under a .txt name is opened as banco.WHF, so saving writes the .WHF
    // extension.
    ASSERT_TRUE(other.OpenModel(QString::fromStdString(path("Configurazioni/banco.WHF"))));
    EXPECT_EQ(other.PositionText(tools::ModelEditor::Which::Names), QStringLiteral("[A;5]"));
    // A plain data file is refused as a model.
    EXPECT_FALSE(other.OpenModel(QString::fromStdString(kExamples + "prova1.txt")));
}

} // namespace
} // namespace kvx::app
