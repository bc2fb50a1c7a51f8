#include "documents/FirstLookPage.h"

#include "documents/DocumentModel.h"
#include "graphs/TWPGraph.h"
#include "headers/TIntestazione.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kvx::documents {
namespace {

struct ChannelSpec {
    std::string name;
    std::string unit;
    std::vector<std::string> values;
};

// Adds a test with the given channels (and the spare vector).
void addTest(testdata::TDatabuffer& set, const std::vector<ChannelSpec>& channels) {
    testdata::TdataProva& test = set.AddTest(static_cast<int>(channels.size()) + 1);
    for (std::size_t c = 0; c < channels.size(); ++c) {
        test.ChannelNames.push_back(channels[c].name);
        test.ChannelUnits.push_back(channels[c].unit);
        for (const std::string& value : channels[c].values)
            test.Channel(static_cast<int>(c)).Append(value);
    }
}

std::vector<std::vector<std::int32_t>> channelsOf(const graphs::TWPSide& side) {
    std::vector<std::vector<std::int32_t>> sections;
    for (int s = 0; s < side.SectionCount(); ++s) {
        std::vector<std::int32_t> channels;
        for (int a = 0; a < side.Section(s).AxisCount(); ++a)
            for (std::int32_t channel : side.Section(s).Axis(a).Channels)
                channels.push_back(channel);
        sections.push_back(channels);
    }
    return sections;
}

using Sections = std::vector<std::vector<std::int32_t>>;

} // namespace

TEST(FirstLookPage, ShowsTheNumericChannelsOverChannelZeroOneSectionPerUnit) {
    DocumentModel document;
    addTest(document.DocTestSet, {{"Tempo", "s", {"0", "0.1", "0.2"}},
                                  {"Fase", "-", {"Avvio", "Avvio", "Regime"}},  // no number: left out
                                  {"P1", "bar", {"1", "", "3"}},
                                  {"T", "\xB0" "C", {"20", "21", "22"}},
                                  {"P2", "bar", {"0,5", "0,7", "n.d."}},        // the other separator counts
                                  {"Vuoto", "V", {"n.d.", "", "?????"}}});      // no number: left out
    TWPPage& page = document.AppendPage();
    MakeFirstLookPage(page, document.DocTestSet, "prova.txt");

    EXPECT_EQ(page.PAGEKIND, TPAGEKIND::PK_GRAPHIC);
    EXPECT_EQ(page.printerorientation, TPrinterOrientation::poLandscape);
    EXPECT_EQ(page.Header().GetCell(0, 0)->text.lines(), std::vector<std::string>{"prova.txt"});
    const graphs::TWPGraph& graph = *page.Graph();
    EXPECT_EQ(graph.XAxis.Channels, std::vector<std::int32_t>{0});
    EXPECT_FALSE(graph.XAxis.Vertical);
    EXPECT_EQ(channelsOf(graph.LeftSide), (Sections{{2, 4}, {3}}));
    EXPECT_EQ(graph.RightSide.SectionCount(), 0);
    EXPECT_EQ(graph.LeftSide.Section(0).Size, 50);
    EXPECT_EQ(graph.LeftSide.Section(1).Size, 50);
    EXPECT_TRUE(graph.Legend.Visible);
    // One series per axis; every curve a line in a colour of its own, the
    // titles from the tests' names and units.
    ASSERT_EQ(graph.Series.size(), 3u);
    std::set<std::uint32_t> colours;
    for (const graphs::TAsse* axis : graph.YAxes()) {
        EXPECT_TRUE(axis->See_line);
        EXPECT_EQ(axis->Line.drawMarkers, 0);
        EXPECT_TRUE(axis->limitiautomatici);
        EXPECT_EQ(axis->tipoetichette, 0);
        EXPECT_TRUE(axis->usa_attributi_asse);
        colours.insert(axis->pen().color());
    }
    EXPECT_EQ(colours.size(), 3u);
    EXPECT_EQ(graph.LeftSide.Section(0).Axis(1).FullLabel(4), "P2 [bar]");
    // Two axis columns on the left, the plot to near the right edge.
    EXPECT_LT(graph.ZonegraphL, graph.ZonegraphR);
    EXPECT_GE(graph.ZonegraphR, 950);
}

TEST(FirstLookPage, SharesSectionsBeyondFiveUnitsAndKeepsToEightAxesASide) {
    // Channel 0, twenty channels in volts, then ten in units of their own.
    std::vector<ChannelSpec> channels = {{"t", "s", {"0", "1"}}};
    for (int i = 0; i < 20; ++i)
        channels.push_back({"U" + std::to_string(i), "V", {"1", "2"}});
    for (int i = 0; i < 10; ++i)
        channels.push_back({"X" + std::to_string(i), "u" + std::to_string(i), {"1", "2"}});
    DocumentModel document;
    addTest(document.DocTestSet, channels);
    addTest(document.DocTestSet, channels);
    TWPPage& page = document.AppendPage();
    MakeFirstLookPage(page, document.DocTestSet, "a.txt  b.txt");

    const graphs::TWPGraph& graph = *page.Graph();
    // Eleven units in five sections, neighbours together: volts with u0 and
    // u1 (eight axes on the left, eight on the right, the rest left out),
    // then two units a section.
    EXPECT_EQ(channelsOf(graph.LeftSide), (Sections{{1, 2, 3, 4, 5, 6, 7, 8}, {23, 24}, {25, 26}, {27, 28}, {29, 30}}));
    EXPECT_EQ(channelsOf(graph.RightSide), (Sections{{9, 10, 11, 12, 13, 14, 15, 16}, {}, {}, {}, {}}));
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(graph.LeftSide.Section(s).Size, 20);
        EXPECT_EQ(graph.RightSide.Section(s).Size, 20);
    }
    EXPECT_EQ(graph.Series.size(), 24u);
    // Two tests: their curves take the typing table's looks, which the legend shows.
    for (const graphs::TAsse* axis : graph.YAxes())
        EXPECT_FALSE(axis->usa_attributi_asse);
    EXPECT_LE(graph.ZonegraphL, 300);
    EXPECT_GE(graph.ZonegraphR, 700);

    // Seven units of one channel each.
    std::vector<ChannelSpec> seven = {{"t", "s", {"0"}}};
    for (int i = 0; i < 7; ++i)
        seven.push_back({"X" + std::to_string(i), "u" + std::to_string(i), {"1"}});
    DocumentModel other;
    addTest(other.DocTestSet, seven);
    TWPPage& otherPage = other.AppendPage();
    MakeFirstLookPage(otherPage, other.DocTestSet, "c.txt");
    EXPECT_EQ(channelsOf(otherPage.Graph()->LeftSide), (Sections{{1, 2}, {3}, {4, 5}, {6}, {7}}));
    EXPECT_EQ(otherPage.Graph()->RightSide.SectionCount(), 0);
}

TEST(FirstLookPage, WithoutAChannelToShowKeepsTheAxesOfANewGraph) {
    struct Case { const char* name; std::vector<ChannelSpec> channels; bool withTest; };
    const Case cases[] = {
        {"no test", {}, false},
        {"only channel 0", {{"t", "s", {"0"}}}, true},
        {"no channel holds a number", {{"t", "s", {"0"}}, {"Fase", "-", {"Avvio"}}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentModel document;
        if (c.withTest)
            addTest(document.DocTestSet, c.channels);
        TWPPage& page = document.AppendPage();
        MakeFirstLookPage(page, document.DocTestSet, "vuoto.txt");
        const graphs::TWPGraph& graph = *page.Graph();
        EXPECT_EQ(graph.LeftSide.SectionCount(), 1);
        EXPECT_EQ(graph.RightSide.SectionCount(), 1);
        EXPECT_EQ(graph.Series.size(), 2u);
        EXPECT_EQ(graph.XAxis.Channels, std::vector<std::int32_t>{0});
        EXPECT_EQ(page.Header().GetCell(0, 0)->text.lines(), std::vector<std::string>{"vuoto.txt"});
    }
}

} // namespace kvx::documents
