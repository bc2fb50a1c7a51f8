// Curves over damaged or degenerate data: every output is written, in
// bounded time and memory, and the image shows what the vector picture shows.
#include "RenderTestSupport.h"

#include "../graphs/DrawingTestSupport.h"
#include "graphs/TypingTable.h"

#include "base/Separators.h"

#include <QPainter>
#include <QSvgRenderer>

namespace kvx::render::testing {
namespace {

using pageframework::DisplayList;

// The fixture adds nothing of its own; the test relies on what RenderTest provides.
class BadCurveOutputs : public RenderTest {};

// Pixels one picture inks clearly where the other shows nothing at all,
// within the area.
int clearlyApart(const QImage& a, const QImage& b, const QRect& area) {
    int count = 0;
    // Both bounds are inclusive, as QRect's bottom() and right() are.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int p = qGray(a.pixel(x, y));
            const int q = qGray(b.pixel(x, y));
            // Grey below 96 counts as clearly inked and grey above 250 as blank, so smoothed edges
            // in between never count. For example, grey 40 against 255 counts, but 120 against 255
            // does not.
            count += (p < 96 && q > 250) || (q < 96 && p > 250) ? 1 : 0;
        }
    return count;
}

TEST_F(BadCurveOutputs, DamagedAndDegenerateCurvesGiveTheSamePictureOnEveryOutput) {
    // The rows are text, and a '.' separator for the whole test makes values such as 1e-300 read
    // the same in every locale.
    base::ScopedDecimalSeparator separator{'.'};
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> rows;  // time, value
        double minimum;
        double maximum;
    } cases[] = {
        {"not numbers and infinities", {{"0", "1"}, {"1", "nan"}, {"2", "inf"}, {"3", "-inf"}, {"4", "1e999"}, {"5", "3"},
                                        {"6", "2"}}, 0, 5},
        {"a single point", {{"3", "2"}}, 0, 5},
        {"all points equal", {{"2", "2"}, {"2", "2"}, {"2", "2"}, {"2", "2"}}, 0, 5},
        {"all points outside the limits", {{"0", "50"}, {"1", "-40"}, {"2", "70"}, {"3", "-90"}}, 0, 5},
        {"a range of 1e-300", {{"0", "0"}, {"1", "1e-300"}, {"2", "-1e-300"}, {"3", "5e-301"}}, -1e-300, 1e-300},
        {"a range of 1e300", {{"0", "-1e300"}, {"1", "1e300"}, {"2", "0"}, {"3", "3e299"}}, -1e300, 1e300},
    };
    // Every entry of the typing table gets the same style and a width of 6 dots, so each case is
    // drawn with a thick solid line and again with a thick dashed one.
    for (const std::uint8_t style : {graphs::kTypingSolid, graphs::kTypingDashed}) {
        graphs::TypingTable typing = graphs::TypingTable::Defaults();
        for (graphs::TypingEntry& entry : typing.entries) {
            entry.lineStyle = style;
            entry.widthDots = 6;
        }
        // The typing table is global, so it is reset after the loops to keep later tests from
        // inheriting it.
        graphs::SetCurrentTypingTable(typing);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (style == graphs::kTypingSolid ? ", solid" : ", dashed"));
            testdata::TDatabuffer data;
            graphs::drawingtest::addTest(data, "a.txt", {"T", "V"}, {"s", "-"}, c.rows);
            graphs::TWPGraph graph;
            graph.SetData(&data);
            // Times 0 to 6 of the rows fill the X axis, which runs from 0 to 6 in steps of 1.
            graph.XAxis.Channels = {0};
            graph.XAxis.limitiautomatici = false;
            graph.XAxis.Minimum = 0;
            graph.XAxis.Maximum = 6;
            graph.XAxis.Increment = 1;
            graphs::TAsse& axis = graph.LeftSide.Section(0).Axis(0);
            axis.Channels = {1};
            axis.See_line = true;
            axis.usa_attributi_asse = false;
            axis.limitiautomatici = false;
            axis.Minimum = c.minimum;
            axis.Maximum = c.maximum;
            // This gives five intervals between the limits: 0 to 5 gives 1, -1e-300 to 1e-300
            // gives 4e-301, and -1e300 to 1e300 gives 4e299.
            axis.Increment = (c.maximum - c.minimum) / 5;
            const pageframework::PrinterProfile printer = smallPrinter();
            graph.PageRect = {0, 0, printer.printableWidthDots(), printer.printableHeightDots()};
            graph.LimitsPending = true;
            auto list = std::make_shared<DisplayList>(
                graph.RecordContent(sharedTextMetrics(), printer.dpiX(), printer.dpiY()));
            const PageSheet sheet = sheetOf(list, printer);
            // Each format comes from the file's extension. Apart from being written and being over
            // 100 bytes, only the PNG and the SVG are compared.
            for (const char* name : {"out.pdf", "out.png", "out.svg", "out.emf"}) {
                OutputOptions options;
                options.format = *outputFormatFromPath(name);
                options.dpi = 96;
                const auto written = writeSheets({&sheet, 1}, path(name), options);
                ASSERT_TRUE(written.ok()) << written.error().message;
                EXPECT_GT(readBytes(path(name)).size(), 100u);
            }
            // The image against the vector picture drawn by the painter.
            const QImage image = QImage(QString::fromStdString(path("out.png"))).convertToFormat(QImage::Format_RGB32);
            QImage vector(image.size(), QImage::Format_RGB32);
            vector.fill(Qt::white);
            {
                QSvgRenderer svg(QString::fromStdString(path("out.svg")));
                QPainter painter(&vector);
                painter.setRenderHint(QPainter::Antialiasing);
                svg.render(&painter, QRectF(0, 0, image.width(), image.height()));
            }
            // Inside the printable area, away from its edges, which the
            // vector picture's renderer clips in its own way.
            EXPECT_EQ(clearlyApart(image, vector, QRect(QPoint(28, 18), QPoint(372, 282))), 0);
        }
    }
    graphs::ResetCurrentTypingTable();
}

} // namespace
} // namespace kvx::render::testing
