/*
 * Checks that a report and its column and group objects write exactly the record bytes that the
 * fixtures build by hand, and that such records read back. recordOf writes one object through
 * WriteObject into a fresh writer. Each test either compares those bytes with a fixture, or reads
 * a record with ReadObject or readNewObject and then checks both the state and the bytes written
 * again. Writing after reading must reproduce the bytes read, so a property lost in either
 * direction shows up. The last test checks that the report and column classes can be found by
 * class name in the registry.
 */
#include "ReportRecordBytes.h"

#include "reports/TWPReport.h"

#include "pageframework/ClassRegistry.h"
#include "pageframework/ObjectStream.h"

#include <gtest/gtest.h>

namespace kvx::reports {
namespace {

using testing::RecordBytes;

// A fresh writer per call means the returned bytes hold this one record and nothing before it.
std::vector<std::uint8_t> recordOf(const pageframework::PersistentComponent& object) {
    base::ByteWriter out;
    pageframework::WriteObject(out, object);
    return out.take();
}

TEST(ReportRecord, NewReportWritesEveryOwnPropertyAndAnEmptyBlock) {
    const std::vector<std::uint8_t> emptyBlock = testing::reportBlock({}, {});
    // The short strings take one byte more than their text: "Ver 1,0" is 7 + 1 = 8 and "End_v_1,0"
    // is 9 + 1 = 10. The 4 bytes between them are the zero group count, and with no groups there
    // are no column counts.
    EXPECT_EQ(emptyBlock.size(), 8u + 4u + 10u);
    // A default report must write each of its own properties at its initial value, with that empty
    // block as "Report".
    EXPECT_EQ(recordOf(TWPReport()), testing::reportRecord(emptyBlock).bytes());
}

TEST(ReportRecord, ColumnAndGroupRecordsFollowTheirTables) {
    Tdefcanale column;
    column.Prova = 0;
    column.Canale = 7;
    column.formato = "0.00";
    // Only test, channel and format differ from the fixture's initial values, so any other
    // property written differently fails here.
    EXPECT_EQ(recordOf(column), testing::channelRecord(0, 7, "0.00").bytes());

    // A fresh column writes -1 for its test and channel; an empty format is left out.
    Tdefcanale unset;
    unset.formato.clear();
    EXPECT_EQ(recordOf(unset), testing::channelRecord(-1, -1, "").bytes());

    Tdefgruppo group;
    // A fresh group matches tipizza false, tipo "*.*", Enabled true and no titolo, so an empty
    // titolo is not written at all.
    EXPECT_EQ(recordOf(group), testing::groupRecord(false, "*.*", "", true).bytes());
    group.tipizza = true;
    group.tipo = "A1";
    group.titolo = "Forze";
    group.Enabled = false;
    // Once titolo is set it appears between tipo and Enabled, as the fixture orders it.
    EXPECT_EQ(recordOf(group), testing::groupRecord(true, "A1", "Forze", false).bytes());
}

TEST(ReportRecord, StoredReportReadsBackWithExactlyItsColumnsWhateverItHeld) {
    TWPReport report;
    // Three groups of five columns are filled in beforehand, so the counts checked after reading
    // show that reading replaces them instead of adding to them.
    for (int g = 0; g < 3; ++g) {
        report.AddGroup("old");
        for (int j = 0; j < 5; ++j)
            report.AddChannel(g, 9, 9);
    }
    // Cleared here so the check after reading shows that reading set it again.
    report.RebuildNeeded = false;

    const RecordBytes stored = testing::twoGroupReportRecord();
    base::ByteReader in(stored.bytes());
    ASSERT_TRUE(pageframework::ReadObject(in, report).ok());
    // The reader must stop exactly at the record's end, with no bytes left over.
    EXPECT_TRUE(in.atEnd());

    ASSERT_EQ(report.GroupCount(), 2);
    ASSERT_EQ(report.ChannelCount(0), 3);
    ASSERT_EQ(report.ChannelCount(1), 1);
    struct Expected { int g, j, prova, canale; const char* formato; };
    // Each row gives the group, the column within it, and the expected test, channel and format.
    // The first column kept the fixture's default "0.0".
    const Expected columns[] = {{0, 0, 0, 1, "0.0"}, {0, 1, 0, 2, "0.00"}, {0, 2, 0, 3, "Stringa"}, {1, 0, 1, 4, "0"}};
    for (const Expected& e : columns) {
        SCOPED_TRACE(::testing::Message() << e.g << "," << e.j);
        const Tdefcanale& column = *report.GetChannel(e.g, e.j);
        EXPECT_EQ(column.Prova, e.prova);
        EXPECT_EQ(column.Canale, e.canale);
        EXPECT_EQ(column.formato, e.formato);
    }
    EXPECT_EQ(report.GetGroup(0)->titolo, "Forze");
    EXPECT_TRUE(report.GetGroup(0)->Enabled);
    EXPECT_TRUE(report.GetGroup(1)->tipizza);
    EXPECT_EQ(report.GetGroup(1)->tipo, "A1");
    EXPECT_EQ(report.GetGroup(1)->titolo, "");
    EXPECT_FALSE(report.GetGroup(1)->Enabled);
    EXPECT_TRUE(report.RebuildNeeded);

    // Writing the report read in must give back the stored bytes unchanged.
    EXPECT_EQ(recordOf(report), stored.bytes());
}

// A report with every kind of value away from its initial one.
std::unique_ptr<TWPReport> builtReport() {
    auto report = std::make_unique<TWPReport>();
    report->setName("Report1");
    report->setBounds(12, 340, 1800, 2400);
    report->setVisible(false);
    report->margine_tra_gruppi = 300;
    report->margine_superiore = 0;
    // 100000 is far outside the 8-bit values the fixtures use, so it checks a wider integer form
    // through the round trip.
    report->rientro_laterale = 100000;
    report->rottura_livello_gruppo = false;
    report->usa_griglia = true;
    report->Differenzia_righe = true;
    report->colore_righe_pari = 0x00C0FFEE;
    report->colore_righe_dispari = 0xFF00000F;  // clBtnFace
    report->columnsspace = ColumnsSpace::Impostato;
    report->differenzia = 1;
    // The empty middle line and the byte above 0x7F in the last line check that blank lines and
    // high bytes survive.
    report->Consideralista.setLines({"A1", "", "Propriet\xE0"});
    report->FontT.setName("Arial");
    report->FontT.setStyle(pageframework::kFontBold | pageframework::kFontItalic);
    report->FontT.setSize(14);
    report->Titola_tipi = true;
    report->Titolotipi_Align = kAlignRight;
    report->ReportAlign = kAlignCentre;
    report->piepagina_on_bottom = true;
    report->GridWidth = 7;
    report->Gridcolor = 0x0000FF;
    report->Traducietichette = true;
    report->RipetiINT = true;
    report->RipetiPie = true;

    Tdefgruppo& first = report->AddGroup("Forze massime");
    first.tipo = "*.*";
    for (int c = 0; c < 4; ++c) {
        Tdefcanale& column = report->AddChannel(0, 0, c + 1);
        // Odd columns get "[hh:nn]" and even ones "0.000", so both formats appear in one group.
        column.formato = c % 2 ? "[hh:nn]" : "0.000";
        // A float with no short exact decimal form; the exact comparison after reading shows it
        // survives the stored form without loss.
        column.DIMW = 33.333332f;
        column.Align = kAlignRight;
    }
    report->GetChannel(0, 1)->Brush.setColor(0xFFFFFE);
    report->GetChannel(0, 2)->FontD.setColor(0x0000FF);
    report->GetChannel(0, 3)->Canale = -1;  // a column without a channel
    Tdefgruppo& second = report->AddGroup("Tipo \xE8");
    second.tipizza = true;
    second.tipo = "B";
    Tdefcanale& other = report->AddChannel(1, 1, 2);
    other.FontI.setName("Courier New");
    other.Pen.setWidth(3);
    other.Grid = ColumnGrid::None;
    report->AddGroup();  // a group without columns
    return report;
}

TEST(ReportRecord, BuiltReportReadsBackToTheSameStateAndBytes) {
    const auto report = builtReport();
    const std::vector<std::uint8_t> first = recordOf(*report);

    base::ByteReader in(first);
    auto read = pageframework::readNewObject<TWPReport>(in);
    // On failure, prints the reader's error message.
    ASSERT_TRUE(read.ok()) << read.error().message;
    const TWPReport& copy = **read;
    EXPECT_EQ(copy.name(), "Report1");
    EXPECT_FALSE(copy.visible());
    EXPECT_EQ(copy.rientro_laterale, 100000);
    EXPECT_EQ(copy.colore_righe_pari, 0x00C0FFEEu);
    EXPECT_EQ(copy.columnsspace, ColumnsSpace::Impostato);
    EXPECT_EQ(copy.Consideralista.lines(), report->Consideralista.lines());
    EXPECT_EQ(copy.FontT.name(), "Arial");
    EXPECT_EQ(copy.FontT.style(), pageframework::kFontBold | pageframework::kFontItalic);
    EXPECT_EQ(copy.FontT.size(), 14);
    ASSERT_EQ(copy.GroupCount(), 3);
    EXPECT_EQ(copy.ChannelCount(0), 4);
    EXPECT_EQ(copy.ChannelCount(1), 1);
    EXPECT_EQ(copy.ChannelCount(2), 0);
    EXPECT_EQ(copy.GetChannel(0, 0)->DIMW, 33.333332f);
    EXPECT_EQ(copy.GetChannel(0, 1)->Brush.color(), 0xFFFFFEu);
    EXPECT_EQ(copy.GetChannel(0, 3)->Canale, -1);
    EXPECT_EQ(copy.GetChannel(1, 0)->FontI.name(), "Courier New");
    EXPECT_EQ(copy.GetChannel(1, 0)->Pen.width(), 3);
    EXPECT_EQ(copy.GetChannel(1, 0)->Grid, ColumnGrid::None);
    EXPECT_EQ(copy.GetGroup(1)->titolo, "Tipo \xE8");

    // The copy must write the same bytes as the original, so every property not checked one by one
    // above is still compared.
    EXPECT_EQ(recordOf(copy), first);
}

TEST(ReportRecord, TwoRecordsBackToBackReadOneAfterTheOther) {
    base::ByteWriter out;
    pageframework::WriteObject(out, *builtReport());
    // The writer's size after the first record marks where the second one begins.
    const std::size_t firstEnd = out.size();
    pageframework::WriteObject(out, TWPReport());
    base::ByteReader in(out.data());
    TWPReport first, second;
    ASSERT_TRUE(pageframework::ReadObject(in, first).ok());
    // The first read must end exactly where the second record starts, neither short of it nor past
    // it.
    EXPECT_EQ(in.offset(), firstEnd);
    ASSERT_TRUE(pageframework::ReadObject(in, second).ok());
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(first.GroupCount(), 3);
    // The default report reads with no groups, so nothing from the first record carries over.
    EXPECT_EQ(second.GroupCount(), 0);
}

TEST(ReportRecord, ReportAndColumnClassesAreRegisteredByName) {
    for (const char* name : {"TWPReport", "Tdefcanale"}) {
        SCOPED_TRACE(name);
        const auto factory = pageframework::ClassRegistry::instance().find(name);
        ASSERT_NE(factory, nullptr);
        // The created object must describe itself under the name it was looked up by.
        EXPECT_EQ(factory()->classDescription().name(), name);
    }
}

} // namespace
} // namespace kvx::reports
