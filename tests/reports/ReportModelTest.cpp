#include "reports/TWPReport.h"

#include "testdata/TDatabuffer.h"

#include <gtest/gtest.h>

namespace kvx::reports {
namespace {

TEST(ReportModel, SetGroupCountKeepsTheFirstGroupsWithTheirColumns) {
    TWPReport report;
    for (int g = 0; g < 3; ++g) {
        report.AddGroup("G" + std::to_string(g));
        for (int j = 0; j <= g; ++j)
            report.AddChannel(g, g, j);
    }
    const Tdefcanale* kept = report.GetChannel(0, 0);

    report.SetGroupCount(1);
    ASSERT_EQ(report.GroupCount(), 1);
    EXPECT_EQ(report.GetGroup(0)->titolo, "G0");
    EXPECT_EQ(report.ChannelCount(0), 1);
    EXPECT_EQ(report.GetChannel(0, 0), kept);
    EXPECT_EQ(report.GetGroup(1), nullptr);
    EXPECT_EQ(report.ChannelCount(1), 0);

    // Growing adds groups with the initial values and no columns.
    report.SetGroupCount(3);
    ASSERT_EQ(report.GroupCount(), 3);
    EXPECT_EQ(report.GetGroup(2)->tipo, "*.*");
    EXPECT_TRUE(report.GetGroup(2)->Enabled);
    EXPECT_EQ(report.ChannelCount(2), 0);

    report.SetGroupCount(-4);
    EXPECT_EQ(report.GroupCount(), 0);
}

TEST(ReportModel, SetChannelCountAppendsNewColumnsAndFreesFromTheEnd) {
    TWPReport report;
    report.SetGroupCount(2);
    report.SetChannelCount(1, 3);
    ASSERT_EQ(report.ChannelCount(1), 3);
    const Tdefcanale& fresh = *report.GetChannel(1, 2);
    EXPECT_EQ(fresh.Canale, -1);
    EXPECT_EQ(fresh.Prova, -1);
    EXPECT_EQ(fresh.formato, "0.0");
    EXPECT_EQ(fresh.IAlign, kAlignCentre);
    EXPECT_EQ(fresh.Grid, ColumnGrid::Both);

    report.GetChannel(1, 0)->Canale = 5;
    report.SetChannelCount(1, 1);
    ASSERT_EQ(report.ChannelCount(1), 1);
    EXPECT_EQ(report.GetChannel(1, 0)->Canale, 5);

    report.SetChannelCount(7, 2);  // no such group: nothing happens
    EXPECT_EQ(report.GroupCount(), 2);

    report.ClearChannels();
    EXPECT_EQ(report.GroupCount(), 2);
    EXPECT_EQ(report.ChannelCount(0) + report.ChannelCount(1), 0);
    EXPECT_EQ(report.GetChannel(1, 0), nullptr);
    EXPECT_EQ(report.GetChannel(-1, 0), nullptr);
}

// Two tests of two channels (and a spare vector each): "Forza" [kN] with 3
// and 5 samples, "Corsa" [mm] with 2 and 1.
class ReportWithTests : public ::testing::Test {
protected:
    void SetUp() override {
        const int counts[2][2] = {{3, 2}, {5, 1}};
        for (int t = 0; t < 2; ++t) {
            testdata::TdataProva& test = set.AddTest(3);
            test.ChannelNames = {"Forza", "Corsa"};
            test.ChannelUnits = {"kN", "mm"};
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < counts[t][c]; ++i)
                    test.Channel(c).Append(std::to_string(i) + ",5");
        }
        report.TestSet = &set;
    }

    testdata::TDatabuffer set;
    TWPReport report;
};

TEST_F(ReportWithTests, CaptionsComeFromTheLabelTableOnlyWhenTranslating) {
    set.ChannelLabels = {"Kraft\xA7N", "Weg"};
    struct Case { bool translate; int test, channel; const char* label; const char* unit; };
    const Case cases[] = {
        {false, 0, 0, "Forza", "kN"},
        {true, 1, 0, "Kraft", "N"},   // every test takes the entry of its channel index
        {true, 0, 1, "Weg", ""},      // an entry without the separator is all label
        {true, 0, 2, "", ""},         // beyond both the table and the test's channels
        {false, 5, 0, "", ""},        // no such test
        {false, -1, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.translate << " " << c.test << " " << c.channel);
        report.Traducietichette = c.translate;
        EXPECT_EQ(report.ChannelLabel(c.test, c.channel), c.label);
        EXPECT_EQ(report.ChannelUnit(c.test, c.channel), c.unit);
    }
    // A channel beyond the table takes its own name and unit.
    set.ChannelLabels = {"Kraft\xA7N"};
    report.Traducietichette = true;
    EXPECT_EQ(report.ChannelLabel(0, 1), "Corsa");
    EXPECT_EQ(report.ChannelUnit(0, 1), "mm");
    // Captions are cut to 255 characters.
    set.ChannelLabels = {std::string(300, 'L') + "\xA7" + std::string(300, 'U')};
    EXPECT_EQ(report.ChannelLabel(0, 0), std::string(255, 'L'));
    EXPECT_EQ(report.ChannelUnit(0, 0), std::string(255, 'U'));
}

TEST_F(ReportWithTests, GroupRowCountIsTheLongestExistingChannelOfTheGroup) {
    report.AddGroup();
    report.AddChannel(0, 0, 1);   // 2 samples
    report.AddChannel(0, 7, 0);   // no such test
    report.AddChannel(0, 1, -1);  // no channel
    EXPECT_EQ(report.GroupRowCount(0), 2);
    report.AddChannel(0, 1, 0);   // 5 samples
    EXPECT_EQ(report.GroupRowCount(0), 5);
    EXPECT_EQ(report.GroupRowCount(3), 0);
    report.TestSet = nullptr;
    EXPECT_EQ(report.GroupRowCount(0), 0);
}

} // namespace
} // namespace kvx::reports
