/*
 * Tests how TWPGraph writes and reads its binary stream through ByteWriter and ByteReader,
 * comparing the bytes with streams built by hand with the GraphBytes helper R. The tests show the
 * stream's order: the graph record, then the X axis record, then each side as a section count,
 * with a size, an axis count and axis records for each section, left side before right, and
 * finally the legend record. buildBusyGraph fills every part of the stream for the round trip and
 * truncation tests. After any read, successful or not, the graph keeps one series per Y axis,
 * bound in YAxes order.
 */
#include "GraphBytes.h"

#include "graphs/TWPGraph.h"

#include "pageframework/ObjectRecordDump.h"

#include <gtest/gtest.h>

namespace kvx::graphs {
namespace {

using testing::R;

// Writes the whole graph into a fresh writer and hands back its buffer, so each call gives only
// this graph's bytes.
std::vector<std::uint8_t> writeGraph(const TWPGraph& graph) {
    base::ByteWriter out;
    graph.WriteGraph(out);
    return out.take();
}

// Shows where two byte vectors part, as record dumps are hard to diff by eye.
::testing::AssertionResult sameBytes(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    // Counts the shared prefix; if one vector is a prefix of the other, the offset reported is the
    // shorter one's size.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                         << ", first difference at offset " << at;
}

// A default-constructed graph must write exactly the hand-built stream of a new graph: the X axis,
// one section with one axis on each side, and the legend.
TEST(GraphStream, NewGraphIsGraphAxisTwoSidesOfOneSectionAndLegend) {
    TWPGraph graph;
    EXPECT_TRUE(sameBytes(writeGraph(graph), testing::newGraphStream().bytes()));
}

TEST(GraphStream, HandMadeNewGraphStreamReadsIntoAFreshGraphAndStandsAtItsEnd) {
    R stream = testing::newGraphStream();
    // The extra byte checks that ReadGraph stops at the end of the legend record and leaves the
    // following page data unread.
    stream.raw({0xAB});  // what follows the stream in a page record
    TWPGraph graph;
    // Cleared first, so the check below shows that ReadGraph itself sets it.
    graph.LimitsPending = false;
    base::ByteReader in(stream.bytes());
    ASSERT_TRUE(graph.ReadGraph(in).ok());
    EXPECT_EQ(in.offset(), stream.size() - 1);
    EXPECT_TRUE(graph.LimitsPending);
    ASSERT_EQ(graph.LeftSide.SectionCount(), 1);
    ASSERT_EQ(graph.RightSide.SectionCount(), 1);
    EXPECT_TRUE(graph.LeftSide.Section(0).Axis(0).LeftSide);
    EXPECT_FALSE(graph.RightSide.Section(0).Axis(0).LeftSide);
    EXPECT_TRUE(graph.LeftSide.Section(0).Axis(0).NeedsChannelCheck);
    EXPECT_EQ(graph.XAxis.Channels, std::vector<std::int32_t>{0});
    EXPECT_EQ(graph.XAxis.Maximum, 100.0);
    EXPECT_EQ(graph.XAxis.Formato, "0.0");
    ASSERT_EQ(graph.Series.size(), 2u);
    // There is one series for each Y axis, left side first, so series 1 belongs to the right
    // side's only axis of the graph just read.
    EXPECT_EQ(graph.Series[1]->YAxis, &graph.RightSide.Section(0).Axis(0));
}

// A graph that uses every part of the stream: three sections on the left
// (one with a double axis), two on the right, an X axis with two channels, a
// legend with comments and a watermark.
void buildBusyGraph(TWPGraph& graph) {
    // The values differ from a new graph's wherever possible, so a field that is lost or swapped
    // on the way makes the read-back comparisons fail.
    graph.setName("Grafico1");
    graph.setBounds(12, 34, 560, 780);
    graph.ZonegraphL = 150;
    graph.ZonegraphT = 80;
    graph.border.Width = 6;
    graph.border.Color = 0x0000FF;
    graph.Globalgrid = true;
    graph.Globtacvert = 40;
    graph.Filigrana.setBmpFile({'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    graph.Filigrana_Status = kWatermarkTiled;

    graph.XAxis.Channels = {0, 3};
    graph.XAxis.Caption = "Tempo";
    graph.XAxis.ValueSort = true;
    graph.XAxis.UseLimitkind = LimitKind::LK_AXELimit;

    // After clearing, three new sections of one axis each make three left axes.
    graph.ClearSide(graph.LeftSide);
    graph.AddSections(graph.LeftSide, 3, true, 1);
    graph.LeftSide.Section(0).Size = 50;
    graph.LeftSide.Section(1).Size = 30;
    graph.LeftSide.Section(2).Size = 20;
    graph.AddSections(graph.RightSide, 1, false, 2);  // the existing section gets two more axes
    ASSERT_EQ(graph.RightSide.SectionCount(), 2);

    // Axes are numbered 1 to 8 in YAxes order: axis n reads channels {n, n+1} and has a maximum of
    // 10n; only even n uses automatic limits, and only axis 2 has a filter.
    int n = 1;
    for (TAsse* axis : graph.YAxes()) {
        axis->Channels = {n, n + 1};
        axis->Grandezza = "Pressione " + std::to_string(n);
        axis->Umisura = "bar";
        axis->Maximum = 10.0 * n;
        axis->Minimum = -2.5;
        axis->Increment = 0.5;
        axis->limitiautomatici = n % 2 == 0;
        axis->pen().setColor(0x00C0FFEE);
        axis->pen().setWidth(3);
        axis->FontValues.setStyle(pageframework::kFontItalic);
        axis->Line.markerKind = static_cast<std::uint8_t>(n % 10);
        axis->Grid.enabled = 1;
        axis->Grid.widthDots = 3;
        axis->Curve.spline = 1;
        axis->Curve.smoothnessPercent = 12.5;
        axis->filtro = n == 2 ? 4 : -1;
        axis->filtrovalore = n == 2 ? "12" : "";
        ++n;
    }
    // Only the middle left section has the second scale, so the test can tell which section a
    // conversion formula is read back into.
    graph.LeftSide.Section(1).Axis(0).DoubleAxe = true;
    graph.LeftSide.Section(1).Axis(0).Conversionformula = "X*14.5";
    graph.LeftSide.Section(1).Axis(0).Umis2 = "psi";

    graph.Legend.Visible = true;
    graph.Legend.Numrows = 2;
    graph.Legend.Commenti.setLines({"primo", "", "terzo \xE8"});
    graph.Legend.testocomune = "&<*;2;3(Data)>";
    graph.Legend.Border.Width = 2;
}

TEST(GraphStream, BusyGraphReadsBackToTheSameStateAndWritesTheSameBytes) {
    TWPGraph graph;
    buildBusyGraph(graph);
    const std::vector<std::uint8_t> bytes = writeGraph(graph);

    TWPGraph read;
    base::ByteReader in(bytes);
    ASSERT_TRUE(read.ReadGraph(in).ok());
    // The reader must stand exactly at the end: a record read short or long would leave bytes or
    // fail.
    EXPECT_TRUE(in.atEnd());
    // Writing the read graph must reproduce the bytes, so no field is left at a default on the way
    // back.
    EXPECT_TRUE(sameBytes(writeGraph(read), bytes));

    EXPECT_EQ(read.name(), "Grafico1");
    EXPECT_EQ(read.width(), 560);
    EXPECT_EQ(read.Filigrana, graph.Filigrana);
    EXPECT_EQ(read.XAxis.Channels, (std::vector<std::int32_t>{0, 3}));
    ASSERT_EQ(read.LeftSide.SectionCount(), 3);
    ASSERT_EQ(read.RightSide.SectionCount(), 2);
    EXPECT_EQ(read.LeftSide.Section(1).Size, 30);
    EXPECT_EQ(read.RightSide.Section(0).AxisCount(), 3);
    EXPECT_EQ(read.RightSide.Section(1).AxisCount(), 2);
    // The section that AddSections appended on the right comes back with size 100.
    EXPECT_EQ(read.RightSide.Section(1).Size, 100);
    const std::vector<TAsse*> written = graph.YAxes();
    const std::vector<TAsse*> axes = read.YAxes();
    // Three left axes, plus 3 + 2 on the right, make eight axes and eight series.
    ASSERT_EQ(axes.size(), 8u);
    ASSERT_EQ(read.Series.size(), 8u);
    for (std::size_t i = 0; i < axes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.Series[i]->YAxis, axes[i]);
        EXPECT_EQ(read.Series[i]->XAxis, &read.XAxis);
        EXPECT_EQ(axes[i]->Channels, written[i]->Channels);
        EXPECT_EQ(axes[i]->Grandezza, written[i]->Grandezza);
        EXPECT_EQ(axes[i]->Maximum, written[i]->Maximum);
        EXPECT_EQ(axes[i]->pen(), written[i]->pen());
        EXPECT_EQ(axes[i]->Curve, written[i]->Curve);
        // YAxes lists the left side first, so only its first three entries are left-side axes.
        EXPECT_EQ(axes[i]->LeftSide, i < 3);
    }
    EXPECT_EQ(read.LeftSide.Section(1).Axis(0).Conversionformula, "X*14.5");
    EXPECT_EQ(read.Legend.Commenti, graph.Legend.Commenti);
    EXPECT_EQ(read.Legend.testocomune, graph.Legend.testocomune);
}

TEST(GraphStream, ValuesARecordLeavesOutReadBackAsStoredNotAsTheInitialOnes) {
    // Zero limits and an empty format are left out of the axis record; a new
    // axis starts at 100, 10 and "0.0", and an X axis without channels
    // writes a count of 0 while a new graph's X axis shows channel 0.
    TWPGraph graph;
    // The first axis's record then leaves out the zero maximum, the zero increment and the empty
    // format, which are the values this test reads back.
    TAsse& axis = graph.LeftSide.Section(0).Axis(0);
    axis.Maximum = 0.0;
    axis.Minimum = -50.0;
    axis.Increment = 0.0;
    axis.Formato = "";
    graph.XAxis.Channels.clear();
    const std::vector<std::uint8_t> bytes = writeGraph(graph);

    TWPGraph read;
    base::ByteReader in(bytes);
    ASSERT_TRUE(read.ReadGraph(in).ok());
    const TAsse& readAxis = read.LeftSide.Section(0).Axis(0);
    EXPECT_EQ(readAxis.Maximum, 0.0);
    EXPECT_EQ(readAxis.Minimum, -50.0);
    EXPECT_EQ(readAxis.Increment, 0.0);
    EXPECT_EQ(readAxis.Formato, "");
    EXPECT_TRUE(read.XAxis.Channels.empty());
    EXPECT_EQ(read.XAxis.Maximum, 100.0);  // written, so read
    EXPECT_TRUE(sameBytes(writeGraph(read), bytes));
}

// Each count is written as its two's-complement bit pattern; a count of zero or below creates no
// sections, yet the right side and the legend after it are still read.
TEST(GraphStream, SideCountsOfZeroOrLessLeaveTheSideEmptyAndTheRestReadsOn) {
    for (const std::int32_t count : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(count);
        R stream;
        stream.append(testing::newGraphRecord());
        stream.append(testing::newAxisRecord(false, true, {0}));
        // The cast keeps the bit pattern, so -1 goes out as four 0xFF bytes.
        stream.le(static_cast<std::uint32_t>(count), 4);
        // Right side: one section of size 100 holding one axis that reads channel 5.
        stream.le(1, 4).le(100, 4).le(1, 4).append(testing::newAxisRecord(true, false, {5}));
        R legend = testing::newLegendRecord();
        stream.append(legend);

        TWPGraph graph;
        base::ByteReader in(stream.bytes());
        ASSERT_TRUE(graph.ReadGraph(in).ok());
        EXPECT_EQ(graph.LeftSide.SectionCount(), 0);
        ASSERT_EQ(graph.RightSide.SectionCount(), 1);
        EXPECT_EQ(graph.RightSide.Section(0).Axis(0).Channels, std::vector<std::int32_t>{5});
        // Only the right side's axis exists, so there is only one series.
        ASSERT_EQ(graph.Series.size(), 1u);
        EXPECT_TRUE(in.atEnd());
    }
}

TEST(GraphStream, SectionWithoutAxesAndSizesAsStored) {
    R stream;
    stream.append(testing::newGraphRecord());
    stream.append(testing::newAxisRecord(false, true, {0}));
    // Left side: two sections; the first has size 30 and an axis count of 0.
    stream.le(2, 4).le(30, 4).le(0, 4);                                                // no axes
    stream.le(50, 4).le(1, 4).append(testing::newAxisRecord(true, true, {1}));
    // Right side count 0: this side is left empty.
    stream.le(0, 4);
    stream.append(testing::newLegendRecord());

    TWPGraph graph;
    base::ByteReader in(stream.bytes());
    ASSERT_TRUE(graph.ReadGraph(in).ok());
    ASSERT_EQ(graph.LeftSide.SectionCount(), 2);
    EXPECT_EQ(graph.LeftSide.Section(0).Size, 30);
    EXPECT_EQ(graph.LeftSide.Section(0).AxisCount(), 0);
    EXPECT_EQ(graph.LeftSide.Section(1).Size, 50);
    EXPECT_EQ(graph.Series.size(), 1u);
    // The same bytes come back out, so sizes, the empty section and the empty right side are kept
    // as stored rather than refilled with defaults.
    EXPECT_TRUE(sameBytes(writeGraph(graph), stream.bytes()));
}

TEST(GraphStream, HugeCountsCreateAtMostEightAndAllocateNothingForTheRest) {
    // 2,000,000,000 sections and axes in a stream of a few kilobytes: eight
    // sections are made and the first is read with eight axes; the stream
    // then runs out.
    R stream;
    stream.append(testing::newGraphRecord());
    stream.append(testing::newAxisRecord(false, true, {0}));
    // Section count, the first section's size of 100, then that section's axis count.
    stream.le(2000000000, 4).le(100, 4).le(2000000000, 4);
    for (int i = 0; i < 8; ++i)
        stream.append(testing::newAxisRecord(true, true, {i}));
    TWPGraph graph;
    base::ByteReader in(stream.bytes());
    // The read fails because the stream ends after the eighth axis record, yet the graph keeps
    // what was built before that point.
    EXPECT_FALSE(graph.ReadGraph(in).ok());
    ASSERT_EQ(graph.LeftSide.SectionCount(), 8);
    ASSERT_EQ(graph.LeftSide.Section(0).AxisCount(), 8);
    EXPECT_EQ(graph.LeftSide.Section(0).Axis(7).Channels, std::vector<std::int32_t>{7});
    // The seven sections after the first are created but get no axes.
    EXPECT_EQ(graph.LeftSide.Section(1).AxisCount(), 0);
    EXPECT_EQ(graph.RightSide.SectionCount(), 1);  // never reached
    // Eight series for the axes that were read, plus one for the right side's existing axis, which
    // is kept because that side is never reached.
    EXPECT_EQ(graph.Series.size(), 8u + 1u);
}

TEST(GraphStream, EveryTruncationFailsAndKeepsAGraphWhoseSeriesMatchItsAxes) {
    TWPGraph source;
    buildBusyGraph(source);
    const std::vector<std::uint8_t> good = writeGraph(source);
    // Every cut in the first 64 bytes, then every seventh, which keeps the number of reads small
    // for the long busy stream.
    for (std::size_t size = 0; size < good.size(); size += (size < 64 ? 1 : 7)) {
        SCOPED_TRACE(size);
        TWPGraph graph;
        base::ByteReader in(std::span<const std::uint8_t>(good.data(), size));
        const base::Result<void> read = graph.ReadGraph(in);
        ASSERT_FALSE(read.ok());
        // Even a failed read sets LimitsPending, so the next layout works out the limits again.
        EXPECT_TRUE(graph.LimitsPending);
        const std::vector<TAsse*> axes = graph.YAxes();
        // Series are rebuilt from the axes that exist at the point of failure, so no series points
        // at an axis that was lost.
        ASSERT_EQ(graph.Series.size(), axes.size());
        for (std::size_t i = 0; i < axes.size(); ++i)
            EXPECT_EQ(graph.Series[i]->YAxis, axes[i]);
    }
}

TEST(GraphStream, FailureInTheGraphRecordLeavesTheSidesAsTheyWere) {
    R stream = testing::newGraphStream();
    std::vector<std::uint8_t> bytes = stream.bytes();
    bytes[0] = 'X';  // not "TPF0"
    TWPGraph graph;
    // The existing left section gets two more axes and two new sections of two are added: 3 + 2 +
    // 2 = 7 axes.
    graph.AddSections(graph.LeftSide, 2, true, 2);  // sections of 3, 2 and 2 axes
    base::ByteReader in(bytes);
    const base::Result<void> read = graph.ReadGraph(in);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message, "Invalid stream format");
    EXPECT_EQ(graph.LeftSide.SectionCount(), 3);
    // Seven left axes plus the right side's one: the bad header is rejected before any side is
    // touched.
    EXPECT_EQ(graph.Series.size(), 7u + 1u);
}

TEST(GraphStream, ReadingIntoAnExistingGraphReplacesItsSections) {
    TWPGraph graph;
    // Three more left sections of four axes each, all of which the read must throw away.
    graph.AddSections(graph.LeftSide, 3, true, 4);
    const R stream = testing::newGraphStream();
    base::ByteReader in(stream.bytes());
    ASSERT_TRUE(graph.ReadGraph(in).ok());
    // Sections are replaced, not added to: only the stream's one section with one axis is left.
    EXPECT_EQ(graph.LeftSide.SectionCount(), 1);
    EXPECT_EQ(graph.LeftSide.Section(0).AxisCount(), 1);
    EXPECT_EQ(graph.Series.size(), 2u);
}

TEST(GraphStream, DumpShowsEveryRecordOfANewGraph) {
    const R stream = testing::newGraphStream();
    std::vector<std::string> lines;
    base::ByteReader in(stream.bytes());
    const pageframework::ObjectRecordDump dump;
    // The dump reads the same bytes as a generic object record; its first line gives the offset,
    // the class, and the empty name of a new graph.
    ASSERT_TRUE(dump.dumpRecord(in, lines).ok());
    EXPECT_EQ(lines.front(), "00000000: object TWPGraph \"\"");
}

} // namespace
} // namespace kvx::graphs
