#include "app/CursorValuesWindow.h"
#include "app/DocumentWindow.h"
#include "app/MainWindow.h"
#include "app/PageView.h"
#include "app/SheetPrinting.h"

#include "documents/PageRendering.h"
#include "graphs/TWPGraph.h"
#include "render/RenderSetup.h"
#include "render/ScreenPicture.h"

#include "DesktopTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include <cmath>

namespace kvx::app {
namespace {

// The example document in a main window: a landscape graph page "Curve"
// (pressure and flow in one section, oil temperature in a second), then a
// portrait report page.
class AxisSelectionTest : public testing::ExampleDocumentTest {
protected:
    void SetUp() override {
        ExampleDocumentTest::SetUp();
        QApplication::processEvents();
    }
    void TearDown() override {
        m_main.reset();
        LanguageNotifier::instance().switchTo(1);
        ExampleDocumentTest::TearDown();
    }

    PageView& view() { return *m_window->pageView(); }
    graphs::TWPGraph& graph() { return *m_window->document().pages().PageAt(0)->Graph(); }
    graphs::TAsse& leftAxis(int section) { return graph().LeftSide.Section(section).Axis(0); }

    // The viewport pixel over the middle of a part of the graph's area.
    QPoint pixelOf(const pageframework::EdgeRect& area) {
        const pageframework::EdgeRect& page = graph().PageRect;
        const QSize pixels = view().pageSizePixels();
        const pageframework::PrinterProfile printer =
            m_main->application().printer().oriented(pageframework::SheetOrientation::Landscape);
        const double scaleX = static_cast<double>(pixels.width()) / printer.physicalWidthDots();
        const double scaleY = static_cast<double>(pixels.height()) / printer.physicalHeightDots();
        const double x = page.left + (area.left + area.right) / 2.0;
        const double y = page.top + (area.top + area.bottom) / 2.0;
        return view().pageOrigin() + QPoint(static_cast<int>(std::lround(x * scaleX)),
                                            static_cast<int>(std::lround(y * scaleY)));
    }
    QPoint onAxis(const graphs::TAsse& axis) { return pixelOf(axis.Area); }
    QPoint onPlot() { return pixelOf(graph().PlotRect); }
};

TEST_F(AxisSelectionTest, ClicksOnThePageSelectAxesAndTheScreenShowsTheFrame) {
    ASSERT_EQ(graph().PageRect.left < graph().PageRect.right, true);
    QWidget* surface = view().viewport();
    const QImage before = view().renderViewport();
    QTest::mouseClick(surface, Qt::LeftButton, {}, onAxis(leftAxis(0)));
    EXPECT_TRUE(leftAxis(0).Selected);
    EXPECT_FALSE(leftAxis(1).Selected);
    const QImage selected = view().renderViewport();
    EXPECT_NE(selected, before);

    QTest::mouseClick(surface, Qt::LeftButton, Qt::ShiftModifier, onAxis(leftAxis(1)));
    EXPECT_TRUE(leftAxis(0).Selected && leftAxis(1).Selected);
    QTest::mouseClick(surface, Qt::LeftButton, {}, onAxis(graph().XAxis));
    EXPECT_EQ(graph().FirstSelectedAxis(), &graph().XAxis);

    // A double-click off the axes deselects all: the page looks as before.
    QTest::mouseDClick(surface, Qt::LeftButton, {}, onPlot());
    EXPECT_EQ(graph().FirstSelectedAxis(), nullptr);
    EXPECT_EQ(view().renderViewport(), before);
    // A double-click on an axis (its dialog is not there yet) leaves no
    // ignored press behind: the next click selects.
    QTest::mouseDClick(surface, Qt::LeftButton, {}, onAxis(leftAxis(1)));
    EXPECT_FALSE(graph().IgnoreNextPress);
    QTest::mouseClick(surface, Qt::LeftButton, {}, onAxis(leftAxis(0)));
    EXPECT_EQ(graph().FirstSelectedAxis(), &leftAxis(0));
    EXPECT_EQ(window().document().undoDepth(), 0u);
}

TEST_F(AxisSelectionTest, SelectAllThenAPageSwitchOrPrintingDeselects) {
    QAction* selectAll = window().action("Seleziona tutti gli assi...");
    ASSERT_NE(selectAll, nullptr);
    ASSERT_TRUE(selectAll->isEnabled());
    const QImage before = view().renderViewport();
    selectAll->trigger();
    EXPECT_EQ(graph().FirstSelectedAxis(), &leftAxis(0));
    EXPECT_TRUE(graph().XAxis.Selected);
    for (const graphs::TAsse* axis : graph().YAxes())
        EXPECT_TRUE(axis->Selected);
    EXPECT_NE(view().renderViewport(), before);

    // Back from another page, the graph shows no selection.
    window().tabs()->setCurrentIndex(1);
    EXPECT_EQ(graph().FirstSelectedAxis(), nullptr);
    window().tabs()->setCurrentIndex(0);
    EXPECT_EQ(view().renderViewport(), before);

    selectAll->trigger();
    ASSERT_TRUE(window().PrintDocument(PrintDestination{pathOf("printed.pdf")}, 1, 1));
    EXPECT_EQ(graph().FirstSelectedAxis(), nullptr);
    QApplication::processEvents();  // the progress strip has gone again
    EXPECT_EQ(view().renderViewport(), before);
}

TEST_F(AxisSelectionTest, TheFramesLaidOverTheKeptPictureLookLikeAFullRecording) {
    documents::TWPPage& page = *window().document().pages().PageAt(0);
    // The page recorded afresh with the frames drawn after the graph, and
    // painted in one pass, as a page is recorded while axes are selected.
    const auto fullRecording = [&] {
        documents::PageRenderer renderer(page, m_main->application().printer(), render::sharedTextMetrics());
        const auto sheet = renderer.RenderToMetafile();
        std::shared_ptr<const pageframework::DisplayList> margin;
        if (page.ShowMargin)
            margin = std::make_shared<const pageframework::DisplayList>(documents::RecordMarginFrame(renderer.frame()));
        return render::paintScreenPicture(*sheet, margin.get(), renderer.printer(), view().pageSizePixels());
    };
    const auto shown = [&] { return view().renderViewport().copy(QRect(view().pageOrigin(), view().pageSizePixels())); };
    ASSERT_TRUE(QRect(QPoint(), view().viewport()->size()).contains(QRect(view().pageOrigin(), view().pageSizePixels())));
    const QImage unselected = shown();
    const int recorded = window().document().recordings();

    QWidget* surface = view().viewport();
    QTest::mouseClick(surface, Qt::LeftButton, {}, onAxis(leftAxis(0)));
    ASSERT_TRUE(leftAxis(0).Selected);
    EXPECT_EQ(shown(), fullRecording());
    window().action("Seleziona tutti gli assi...")->trigger();
    EXPECT_EQ(shown(), fullRecording());
    // Nothing of the page was recorded again for the selection.
    EXPECT_EQ(window().document().recordings(), recorded);

    QTest::mouseDClick(surface, Qt::LeftButton, {}, onPlot());
    ASSERT_EQ(graph().FirstSelectedAxis(), nullptr);
    EXPECT_EQ(shown(), unselected);
    EXPECT_EQ(shown(), fullRecording());
    EXPECT_EQ(window().document().recordings(), recorded);
}

TEST_F(AxisSelectionTest, TheValuesButtonSwitchesTheWindowWhichTheUserCannotClose) {
    QAction* button = window().action("Valori");
    QAction* menu = window().action("&Visualizza valori");
    ASSERT_TRUE(button && menu);
    ASSERT_TRUE(button->isEnabled() && menu->isEnabled());
    button->trigger();
    CursorValuesWindow* values = window().cursorValuesWindow();
    ASSERT_NE(values, nullptr);
    EXPECT_TRUE(button->isChecked() && menu->isChecked());
    EXPECT_TRUE(graph().CursorValuesOn);
    EXPECT_TRUE(values->isVisible());
    EXPECT_EQ(values->windowTitle(), "Valori");
    EXPECT_EQ(values->timer().interval(), 200);
    EXPECT_TRUE(values->snapButton()->isChecked());
    EXPECT_FALSE(values->freeButton()->isChecked());
    QTableWidget* grid = values->grid();
    ASSERT_EQ(grid->columnCount(), 3);  // "Asse" and the two tests
    EXPECT_EQ(grid->item(0, 0)->text(), "Asse");
    EXPECT_EQ(grid->item(0, 1)->text(), "prova1.txt");
    EXPECT_EQ(grid->item(0, 2)->text(), "prova2.txt");
    EXPECT_EQ(grid->rowCount(), 2 + 3);  // the X channel and three Y channels

    // Moves over the graph feed it; free values are the same in every column.
    QTest::mouseMove(view().viewport(), onPlot());
    values->freeButton()->click();
    EXPECT_FALSE(graph().CursorWindow->SnapToData);
    ASSERT_NE(grid->item(1, 1), nullptr);
    EXPECT_FALSE(grid->item(1, 1)->text().isEmpty());
    for (int row = 1; row < grid->rowCount(); ++row)
        EXPECT_EQ(grid->item(row, 1)->text(), grid->item(row, 2)->text()) << row;

    // The close button does nothing.
    values->close();
    EXPECT_TRUE(values->isVisible());
    EXPECT_EQ(window().cursorValuesWindow(), values);

    // The menu item switches it off like the button.
    menu->trigger();
    EXPECT_EQ(window().cursorValuesWindow(), nullptr);
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(graph().CursorValuesOn);
    EXPECT_EQ(graph().CursorWindow, nullptr);
}

TEST_F(AxisSelectionTest, TheValuesWindowFollowsThePageAndSpeaksTheLanguage) {
    window().action("Valori")->trigger();
    ASSERT_NE(window().cursorValuesWindow(), nullptr);
    LanguageNotifier::instance().switchTo(2);
    EXPECT_EQ(window().cursorValuesWindow()->windowTitle(), "Values");
    EXPECT_EQ(window().cursorValuesWindow()->grid()->item(0, 0)->text(), "Axis");
    EXPECT_EQ(window().cursorValuesWindow()->snapButton()->text(), "Real values hook");
    EXPECT_EQ(window().cursorValuesWindow()->freeButton()->text(), "Free values");

    // A report page has no graph: the window goes and the button is up.
    window().tabs()->setCurrentIndex(1);
    EXPECT_EQ(window().cursorValuesWindow(), nullptr);
    EXPECT_FALSE(window().action("Valori")->isChecked());
    EXPECT_FALSE(graph().CursorValuesOn);

    // A graph freed under the window (a page deleted) takes it away.
    window().tabs()->setCurrentIndex(0);
    window().action("Valori")->trigger();
    CursorValuesWindow* values = window().cursorValuesWindow();
    ASSERT_NE(values, nullptr);
    graph().SetCursorValues(false);
    values->refresh();
    EXPECT_EQ(window().cursorValuesWindow(), nullptr);
    EXPECT_FALSE(window().action("Valori")->isChecked());
}

TEST_F(AxisSelectionTest, ActivationTurnsThePrinterToTheCurrentPage) {
    application::Application& application = m_main->application();
    application.selectPrinter(application.printer().oriented(pageframework::SheetOrientation::Portrait));
    window().activated();  // the graph page is landscape
    EXPECT_TRUE(application.printer().landscape());
    window().tabs()->setCurrentIndex(1);
    window().activated();  // the report page is portrait
    EXPECT_FALSE(application.printer().landscape());
}

} // namespace
} // namespace kvx::app
