#include "documents/FirstLookPage.h"

#include "graphs/TWPGraph.h"
#include "headers/TIntestazione.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kvx::documents {

namespace {

// Curve colours (0x00BBGGRR) that tell neighbouring channels apart on paper.
constexpr std::uint32_t kCurveColours[] = {0x0000C0, 0xC00000, 0x008000, 0x800080, 0x0080FF,
                                           0x808000, 0x004080, 0x606060, 0xFF00FF, 0x00A0A0};
// The width of one axis column, per mille of the graph's width.
constexpr std::int32_t kAxisColumnPerMille = 70;
// The most the axis columns of one side take, so the plot keeps 40 % of the width.
constexpr std::int32_t kMaxAxisZonePerMille = 300;
// Sections stacked on a page; more would leave an axis too short for its
// titles and labels. Units beyond this many share sections.
constexpr std::size_t kMaxSections = 5;
static_assert(kMaxSections <= graphs::TWPSide::kMaxSections);

// Channels that share a unit, in channel order.
struct UnitGroup {
    std::string unit;
    std::vector<int> channels;
};

// Whether the channel holds at least one text that is a number.
bool holdsNumbers(const testdata::Tdatavector& channel) {
    return channel.Count() > channel.NotNumberCount();
}

std::vector<UnitGroup> groupByUnit(const testdata::TdataProva& test) {
    std::vector<UnitGroup> groups;
    for (int c = 1; c < test.ChannelCount(); ++c) {
        if (!holdsNumbers(test.Channel(c)))
            continue;
        const std::string unit =
            static_cast<std::size_t>(c) < test.ChannelUnits.size() ? test.ChannelUnits[static_cast<std::size_t>(c)] : "";
        auto group = std::find_if(groups.begin(), groups.end(), [&](const UnitGroup& g) { return g.unit == unit; });
        if (group == groups.end()) {
            groups.push_back({unit, {}});
            group = groups.end() - 1;
        }
        group->channels.push_back(c);
    }
    return groups;
}

// The channels of each section: the unit groups in order, shared out over
// at most kMaxSections sections, neighbouring units together.
std::vector<std::vector<int>> sectionChannels(const std::vector<UnitGroup>& groups) {
    const std::size_t sectionCount = std::min(groups.size(), kMaxSections);
    std::vector<std::vector<int>> sections(sectionCount);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        std::vector<int>& channels = sections[g * sectionCount / groups.size()];
        channels.insert(channels.end(), groups[g].channels.begin(), groups[g].channels.end());
    }
    return sections;
}

void addAxis(graphs::TWPGraph& graph, graphs::TWPSection& section, int channel, std::size_t colourIndex,
             bool severalTests) {
    graphs::TAsse& axis = *section.AddAxis(std::make_unique<graphs::TAsse>(graph.Data));
    axis.Channels = {channel};
    axis.pen().setColor(kCurveColours[colourIndex % std::size(kCurveColours)]);
    axis.See_line = true;
    axis.Line.drawMarkers = 0;
    // Several tests take their looks from the typing table, which the
    // legend shows; one test keeps a colour per channel.
    axis.usa_attributi_asse = !severalTests;
}

void putFileNameInHeader(TWPPage& page, const std::string& fileName) {
    headers::TIntestazione& header = page.Header();
    (void)header.SetRowCount(1);
    (void)header.SetColCount(1);
    header.SetColumnWidth(0, 100.0f);
    header.SetRowHeight(0, 100.0f);
    header.SetCellText(0, 0, {fileName});
    headers::TCella& cell = *header.GetCell(0, 0);
    cell.Border = headers::kBorderAll;
    cell.WAlign = headers::kCellAlignCentre;
    cell.HAlign = headers::kCellAlignMiddle;
}

} // namespace

void MakeFirstLookPage(TWPPage& page, const testdata::TDatabuffer& data, const std::string& fileName) {
    page.SetKind(TPAGEKIND::PK_GRAPHIC);
    page.printerorientation = TPrinterOrientation::poLandscape;
    putFileNameInHeader(page, fileName);
    graphs::TWPGraph& graph = *page.Graph();
    graph.XAxis.Channels = {0};
    graph.Legend.Visible = true;
    if (data.TestCount() == 0)
        return;
    const std::vector<std::vector<int>> sections = sectionChannels(groupByUnit(data.Test(0)));
    if (sections.empty())
        return;

    graph.ClearSide(graph.LeftSide);
    graph.ClearSide(graph.RightSide);
    constexpr std::size_t kAxesPerSide = graphs::TWPSection::kMaxAxes;
    const bool useRightSide = std::any_of(sections.begin(), sections.end(),
                                          [](const std::vector<int>& s) { return s.size() > kAxesPerSide; });
    const bool severalTests = data.TestCount() > 1;
    const std::int32_t size = 100 / static_cast<std::int32_t>(sections.size());
    std::size_t colour = 0;
    std::size_t leftColumns = 1;
    std::size_t rightColumns = 0;
    for (const std::vector<int>& channels : sections) {
        graphs::TWPSection& left = *graph.LeftSide.AddSection();
        left.Size = size;
        graphs::TWPSection* right = nullptr;
        if (useRightSide) {
            right = graph.RightSide.AddSection();
            right->Size = size;
        }
        // Eight axes on the left, eight more on the right; the rest is left out.
        for (std::size_t i = 0; i < channels.size() && i < 2 * kAxesPerSide; ++i) {
            graphs::TWPSection& section = i < kAxesPerSide ? left : *right;
            addAxis(graph, section, channels[i], colour++, severalTests);
        }
        leftColumns = std::max<std::size_t>(leftColumns, left.AxisCount());
        if (right)
            rightColumns = std::max<std::size_t>(rightColumns, right->AxisCount());
    }
    graph.RebuildSeries();
    // The plot takes what the axis columns leave.
    const auto axisZone = [](std::size_t columns) {
        return std::min<std::int32_t>(kMaxAxisZonePerMille, kAxisColumnPerMille * static_cast<std::int32_t>(columns));
    };
    graph.ZonegraphL = axisZone(leftColumns);
    graph.ZonegraphR = rightColumns == 0 ? 970 : 1000 - axisZone(rightColumns);
}

} // namespace kvx::documents
