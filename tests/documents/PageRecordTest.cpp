/*
 * Tests the binary page record of TWPPage. Hand-assembled records are read into the page's fields
 * and written back byte for byte, version 1 records gain the version 2 font and text fields, and
 * unknown kinds and unusual font bytes survive a round trip. Every cut-short record must fail.
 * RecordFields appends little-endian fields to a byte vector, recordHead supplies fields 1 to 9
 * that most records share, and gridRecord serializes a default TIntestazione for each of the two
 * grid parts that end a record. A FieldLog observer checks the offset of every field the reader
 * reports, and a last test checks the dot, pixel and millimetre conversions.
 */
#include "documents/TWPPage.h"
#include "documents/TWPReportPRO.h"

#include "DocumentFixtures.h"

#include "headers/TIntestazione.h"
#include "pageframework/ObjectStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::documents {
namespace {

using testing::makeGraphPage;
using testing::makeReportPage;
using testing::pageRecordBytes;

// Assembles page record fields by hand from their layout.
class RecordFields {
public:
    // Appends one byte; every builder returns *this so fields chain in record order.
    RecordFields& u8(std::uint8_t value) {
        m_bytes.push_back(value);
        return *this;
    }
    // u16(2) appends 02 00, low byte first, as le writes it.
    RecordFields& u16(std::uint16_t value) { return le(value, 2); }
    // A negative value keeps its two's complement bits through the cast, so i32(-13) appends F3 FF
    // FF FF.
    RecordFields& i32(std::int32_t value) { return le(static_cast<std::uint32_t>(value), 4); }
    // Writes a length byte and then the raw bytes, with no terminator; the length is cast to one
    // byte, so a text must stay at or under 255 bytes for the prefix to match it.
    RecordFields& shortString(std::string_view text) {
        m_bytes.push_back(static_cast<std::uint8_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    // The 60-byte logical font: height, width, escapement, orientation,
    // weight, eight flag bytes, a zero-filled 32-byte face name.
    RecordFields& logicalFont(std::int32_t height, std::int32_t weight, std::uint8_t italic, std::uint8_t charset,
                              std::string_view face) {
        // Height, then width, escapement and orientation as zero, then weight: 20 bytes.
        i32(height).i32(0).i32(0).i32(0).i32(weight);
        // Italic, underline, strike-out, charset, output precision, clip precision, quality, pitch
        // and family, in the order the observer test's expected line names them; only italic and
        // charset are set.
        u8(italic).u8(0).u8(0).u8(charset).u8(0).u8(0).u8(0).u8(0);
        // The face is padded with zeros, or cut, to exactly 32 bytes, so the block is 20 + 8 + 32
        // = 60 bytes.
        std::string padded(face);
        padded.resize(32, '\0');
        m_bytes.insert(m_bytes.end(), padded.begin(), padded.end());
        return *this;
    }
    // Appends bytes verbatim, for serialized parts and font blocks built separately.
    RecordFields& raw(const std::vector<std::uint8_t>& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    // Writes the lowest count bytes of value, least significant first: le(0x1234, 2) gives 34 12.
    RecordFields& le(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    std::vector<std::uint8_t> m_bytes;
};

// Writes a default-constructed TIntestazione through WriteObject; records append it twice, once
// for each grid part after the fields.
std::vector<std::uint8_t> gridRecord() {
    headers::TIntestazione grid;
    base::ByteWriter out;
    pageframework::WriteObject(out, grid);
    return out.take();
}

// Fields 1 to 9 of a record of the given version and kind.
RecordFields recordHead(std::uint16_t version, std::uint8_t kind) {
    RecordFields fields;
    // With these values the head is 42 bytes: version at 0, zoom at 2, four margins at 6,
    // ShowMargin at 22, the two heights at 23 and 27, orientation at 31, kind at 32, and the
    // 9-byte name (length 8 plus text) at 33.
    fields.u16(version)
        .i32(50)                              // ZoomPercent
        .i32(20).i32(15).i32(10).i32(5)       // MarginsMm
        .u8(1)                                // ShowMargin
        .i32(12)                              // AltezzaIntestazione
        .i32(8)                               // Altezzapiepagina
        .u8(1)                                // landscape
        .u8(kind)                             // PAGEKIND
        .shortString("Pagina \xE8");          // pagename, Windows-1252
    return fields;
}

// A fresh page has no main element until SetKind creates one.
TEST(PageModel, NewPageHasTheDocumentedDefaults) {
    TWPPage page;
    EXPECT_EQ(page.pagename, "Nuova pagina");
    EXPECT_EQ(page.PAGEKIND, TPAGEKIND::pk_none);
    EXPECT_EQ(page.ZoomPercent, 25u);
    EXPECT_EQ(page.MarginsMm, (PageMargins{10, 10, 10, 10}));
    EXPECT_EQ(page.MarginDots, (PageMargins{50, 50, 50, 50}));
    EXPECT_EQ(page.AltezzaIntestazione, 10);
    EXPECT_EQ(page.Altezzapiepagina, 10);
    EXPECT_FALSE(page.ShowMargin);
    EXPECT_EQ(page.infofont.name(), "Orvane");
    EXPECT_EQ(page.infofont.size(), 8);
    EXPECT_EQ(page.MainElement(), nullptr);
    EXPECT_EQ(page.LastPrinter, -1);
}

// Kinds 0 to 3 give a graph, a report, a spreadsheet report and no element. Each SetKind replaces
// the previous element, which is why Graph() is null once kind 1 is set.
TEST(PageModel, SetKindCreatesTheMainElementWithTheTestSet) {
    testdata::TDatabuffer set;
    TWPPage page;
    page.SetTestSet(&set);
    // The test set is given first so the element created here takes it from the page.
    page.SetKind(0);
    ASSERT_NE(page.Graph(), nullptr);
    EXPECT_EQ(page.Graph()->Data, &set);
    EXPECT_EQ(page.Graph()->page(), &page);
    page.SetKind(1);
    ASSERT_NE(page.Report(), nullptr);
    EXPECT_EQ(page.Report()->TestSet, &set);
    EXPECT_EQ(page.Graph(), nullptr);
    page.SetKind(2);
    // Kind 2 creates a TWPReportPRO, seen only through MainElement.
    EXPECT_NE(dynamic_cast<TWPReportPRO*>(page.MainElement()), nullptr);
    page.SetKind(3);
    // Kind 3 leaves no element, but the header and footer keep the test set given earlier.
    EXPECT_EQ(page.MainElement(), nullptr);
    EXPECT_EQ(page.Header().TestSet, &set);
    EXPECT_EQ(page.Footer().TestSet, &set);
}

// A full version 2 record of kind 2: the head, the 60-byte font, the colour, two short texts, then
// the two grids.
TEST(PageRecord, HandMadeRecordReadsIntoTheFieldsAndWritesBackTheSameBytes) {
    const std::vector<std::uint8_t> grid = gridRecord();
    const std::vector<std::uint8_t> record =
        recordHead(2, 2)
            .logicalFont(-13, 700, 1, 0, "Courier New")
            .i32(0x000000FF)                  // info font colour: red
            .shortString("&N")
            .shortString("&PR")
            .raw(grid)
            .raw(grid)
            .bytes();

    TWPPage page;
    base::ByteReader in(record);
    ASSERT_TRUE(page.ReadPageRecord(in).ok());
    // The reader must consume exactly the record, with nothing left after the second grid.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(page.ZoomPercent, 50u);
    EXPECT_EQ(page.MarginsMm, (PageMargins{20, 15, 10, 5}));
    EXPECT_TRUE(page.ShowMargin);
    EXPECT_EQ(page.AltezzaIntestazione, 12);
    EXPECT_EQ(page.Altezzapiepagina, 8);
    EXPECT_EQ(page.printerorientation, TPrinterOrientation::poLandscape);
    EXPECT_EQ(page.PAGEKIND, TPAGEKIND::PK_REPORTPRO);
    EXPECT_EQ(page.pagename, "Pagina \xE8");
    EXPECT_EQ(page.infofont.name(), "Courier New");
    EXPECT_EQ(page.infofont.height(), -13);
    // Weight 700 reads as bold and the italic byte 1 as italic.
    EXPECT_EQ(page.infofont.style(), pageframework::kFontBold | pageframework::kFontItalic);
    EXPECT_EQ(page.infofont.color(), 0xFFu);
    EXPECT_EQ(page.informazioni_up, "&N");
    EXPECT_EQ(page.informazioni_down, "&PR");
    // A spreadsheet report page carries no element data and gets no element.
    EXPECT_EQ(page.MainElement(), nullptr);

    // pageRecordBytes writes the page back; equality proves every field, the font block included,
    // is kept exactly.
    EXPECT_EQ(pageRecordBytes(page), record);
}

// Version 1 stops after the page name, so the grids follow straight after field 9.
TEST(PageRecord, VersionOneRecordHasNoFontAndTextsAndIsWrittenAsVersionTwo) {
    const std::vector<std::uint8_t> grid = gridRecord();
    const std::vector<std::uint8_t> record = recordHead(1, 3).raw(grid).raw(grid).bytes();

    TWPPage page;
    base::ByteReader in(record);
    ASSERT_TRUE(page.ReadPageRecord(in).ok());
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(page.pagename, "Pagina \xE8");
    // The font and texts keep the new-page defaults because the record holds none.
    EXPECT_EQ(page.infofont.name(), "Orvane");
    EXPECT_EQ(page.infofont.height(), -11);
    EXPECT_TRUE(page.informazioni_up.empty());
    EXPECT_TRUE(page.informazioni_down.empty());

    // Writing always uses version 2 and fills the font block from the default font: height -11,
    // weight 400, charset 1, colour 0 and two empty texts.
    const std::vector<std::uint8_t> expected = recordHead(2, 3)
                                                   .logicalFont(-11, 400, 0, 1, "Orvane")
                                                   .i32(0)
                                                   .shortString("")
                                                   .shortString("")
                                                   .raw(grid)
                                                   .raw(grid)
                                                   .bytes();
    EXPECT_EQ(pageRecordBytes(page), expected);
}

// Kind 9 is none of the four known kinds; the byte is kept in PAGEKIND and written back unchanged,
// and no element is created.
TEST(PageRecord, KindAboveThreeKeepsItsByteAndHasNoElement) {
    const std::vector<std::uint8_t> grid = gridRecord();
    const std::vector<std::uint8_t> record = recordHead(2, 9)
                                                 .logicalFont(-11, 400, 0, 1, "Orvane")
                                                 .i32(0)
                                                 .shortString("")
                                                 .shortString("")
                                                 .raw(grid)
                                                 .raw(grid)
                                                 .bytes();
    TWPPage page;
    base::ByteReader in(record);
    ASSERT_TRUE(page.ReadPageRecord(in).ok());
    EXPECT_EQ(static_cast<int>(page.PAGEKIND), 9);
    EXPECT_EQ(page.MainElement(), nullptr);
    EXPECT_EQ(pageRecordBytes(page), record);
}

// While infofont is unchanged, the font block is written back exactly as read, including fields
// the font class does not carry, such as escapement or bytes after the face's terminator.
TEST(PageRecord, UnusualFontFieldsSurviveARoundTripUntilTheFontChanges) {
    const std::vector<std::uint8_t> grid = gridRecord();
    RecordFields font;
    font.i32(-15).i32(7).i32(900).i32(900).i32(600);       // width, escapement, orientation, weight 600
    font.u8(0).u8(0).u8(0).u8(238).u8(3).u8(2).u8(5).u8(0x31);  // precisions, quality, family bits
    std::string face = "Arial";
    face.resize(32, '\0');
    face[20] = 'x';                                         // bytes after the terminating zero
    std::vector<std::uint8_t> faceBytes(face.begin(), face.end());
    font.raw(faceBytes);
    const std::vector<std::uint8_t> record = recordHead(2, 3)
                                                 .raw(font.bytes())
                                                 .i32(0x00FF00)
                                                 .shortString("")
                                                 .shortString("")
                                                 .raw(grid)
                                                 .raw(grid)
                                                 .bytes();
    TWPPage page;
    base::ByteReader in(record);
    ASSERT_TRUE(page.ReadPageRecord(in).ok());
    EXPECT_EQ(pageRecordBytes(page), record);

    // Once the font is changed the block describes the new font.
    page.infofont.setName("Verdana");
    const std::vector<std::uint8_t> written = pageRecordBytes(page);
    // The font block starts right after the 42-byte head, whose size recordHead(2, 3) gives.
    const std::size_t fontOffset = recordHead(2, 3).bytes().size();
    // Only the 60 bytes of the block are read back into a LogicalFont.
    base::ByteReader block({written.data() + fontOffset, LogicalFont::kSize});
    LogicalFont stored;
    stored.readFrom(block);
    EXPECT_EQ(stored, LogicalFont::fromFont(page.infofont));
    // After the change the block is rebuilt from the font: weight 600 becomes 400, charset 238
    // stays, and pitch and family goes from 0x31 to 1.
    EXPECT_EQ(stored.weight, 400);
    EXPECT_EQ(stored.charSet, 238);
    EXPECT_EQ(stored.pitchAndFamily, 1);
}

// Each page is built by a fixture or by SetKind, written, read into a second page and written
// again; the second write must match the first.
TEST(PageRecord, GraphAndReportPagesReadBackToTheSameBytes) {
    testdata::TDatabuffer set;
    // Each case names a way to build the page and the kind that must be read back.
    struct Case { const char* name; void (*make)(TWPPage&); TPAGEKIND kind; };
    const Case cases[] = {
        {"graph", makeGraphPage, TPAGEKIND::PK_GRAPHIC},
        {"report", makeReportPage, TPAGEKIND::PK_REPORT},
        {"none", [](TWPPage& page) { page.SetKind(3); }, TPAGEKIND::pk_none},
        {"spreadsheet report", [](TWPPage& page) { page.SetKind(2); }, TPAGEKIND::PK_REPORTPRO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWPPage page;
        page.SetTestSet(&set);
        c.make(page);
        const std::vector<std::uint8_t> written = pageRecordBytes(page);

        TWPPage read;
        // The reading page gets the same test set so its elements attach to it as the source's
        // did.
        read.SetTestSet(&set);
        base::ByteReader in(written);
        ASSERT_TRUE(read.ReadPageRecord(in).ok());
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(read.PAGEKIND, c.kind);
        EXPECT_EQ(read.pagename, page.pagename);
        EXPECT_EQ(pageRecordBytes(read), written);
    }
}

// Beyond byte equality, the read elements must rebuild their structure: graph sections and axes,
// the legend, the header text, and the report's groups and channels.
TEST(PageRecord, ReadGraphAndReportKeepTheirStructure) {
    testdata::TDatabuffer set;
    TWPPage graphPage;
    graphPage.SetTestSet(&set);
    makeGraphPage(graphPage);
    TWPPage reportPage;
    reportPage.SetTestSet(&set);
    makeReportPage(reportPage);

    TWPPage readGraph;
    readGraph.SetTestSet(&set);
    const std::vector<std::uint8_t> graphBytes = pageRecordBytes(graphPage);
    base::ByteReader graphIn(graphBytes);
    ASSERT_TRUE(readGraph.ReadPageRecord(graphIn).ok());
    ASSERT_NE(readGraph.Graph(), nullptr);
    const graphs::TWPGraph& graph = *readGraph.Graph();
    EXPECT_EQ(graph.Data, &set);
    ASSERT_EQ(graph.LeftSide.SectionCount(), 2);
    EXPECT_EQ(graph.LeftSide.Section(0).AxisCount(), 2);
    EXPECT_EQ(graph.LeftSide.Section(1).AxisCount(), 1);
    EXPECT_EQ(graph.LeftSide.Section(0).Size, 60);
    EXPECT_EQ(graph.LeftSide.Section(1).Axis(0).Channels, std::vector<std::int32_t>{4});
    EXPECT_TRUE(graph.Legend.Visible);
    // The header cell keeps its text with the &<F0> code as written.
    EXPECT_EQ(readGraph.Header().GetCell(0, 0)->text.lines(), std::vector<std::string>{"Prova &<F0>"});

    TWPPage readReport;
    const std::vector<std::uint8_t> reportBytes = pageRecordBytes(reportPage);
    base::ByteReader reportIn(reportBytes);
    ASSERT_TRUE(readReport.ReadPageRecord(reportIn).ok());
    ASSERT_NE(readReport.Report(), nullptr);
    EXPECT_EQ(readReport.Report()->GroupCount(), 2);
    EXPECT_EQ(readReport.Report()->ChannelCount(0), 2);
    EXPECT_EQ(readReport.Report()->ChannelCount(1), 1);
    EXPECT_EQ(readReport.printerorientation, TPrinterOrientation::poLandscape);
}

// Every cut of a fixture record must make ReadPageRecord return an error rather than read past the
// cut.
TEST(PageRecord, EveryTruncationIsAnErrorNotACrash) {
    testdata::TDatabuffer set;
    for (void (*make)(TWPPage&) : {makeGraphPage, makeReportPage}) {
        TWPPage page;
        page.SetTestSet(&set);
        make(page);
        const std::vector<std::uint8_t> good = pageRecordBytes(page);
        // Fields 1 to 13 take under 200 bytes.
        for (const std::size_t size : testing::cutPoints(good.size(), 200)) {
            SCOPED_TRACE(size);
            TWPPage read;
            read.SetTestSet(&set);
            // The reader sees only the first size bytes of the good record.
            base::ByteReader in({good.data(), size});
            EXPECT_FALSE(read.ReadPageRecord(in).ok());
        }
    }
}

// Notes what a page record reader shows it and skips the parts' records.
class FieldLog : public PageRecordObserver {
public:
    // One line per callback: "offset name = value" for a field, "offset part n of kind k" for a
    // part.
    std::vector<std::string> lines;

    // offset is where the field starts in the record, as the expected lines show.
    void field(std::size_t offset, std::string_view name, const std::string& value) override {
        lines.push_back(std::to_string(offset) + " " + std::string(name) + " = " + value);
    }
    // The reader hands the stream over at the part's start, so the observer must consume the part
    // itself.
    void part(PagePart part, TPAGEKIND kind, base::ByteReader& in) override {
        lines.push_back(std::to_string(in.offset()) + " part " + std::to_string(int(part)) + " of kind " +
                        std::to_string(int(kind)));
        // Any part other than Main is parsed as a TIntestazione grid to step past it; Main is left
        // unread.
        if (part != PagePart::Main) {
            headers::TIntestazione cells;
            (void)pageframework::ReadObject(in, cells);
        }
    }
};

// Kind 7 has no element, so no element data sits between the texts and the grids.
TEST(PageRecord, AnObserverSeesEveryFieldAtItsOffsetAndReadsTheParts) {
    const std::vector<std::uint8_t> grid = gridRecord();
    const std::vector<std::uint8_t> record = recordHead(2, 7)
                                                 .logicalFont(-13, 700, 1, 0, "Arial")
                                                 .i32(0x000000FF)
                                                 .shortString("&N")
                                                 .shortString("")
                                                 .raw(grid)
                                                 .raw(grid)
                                                 .bytes();
    // Offsets follow the widths: 33 plus the 9-byte name gives 42, the 60-byte font 102, the
    // colour 106, "&N" with its length byte 109, and the empty text 110. Parts 0 and 1 each take
    // one grid, so part 2 is reached at the end of the record.
    const std::vector<std::string> expected = {
        "0 record version = 2",
        "2 ZoomPercent = 50",
        "6 MarginsMm = 20, 15, 10, 5 (left, top, right, bottom)",
        "22 ShowMargin = 1",
        "23 AltezzaIntestazione = 12",
        "27 Altezzapiepagina = 8",
        "31 printerorientation = 1 poLandscape",
        "32 PAGEKIND = 7",
        "33 pagename = 8 \"Pagina \xC3\xA8\"",
        "42 infofont = height -13, width 0, escapement 0, orientation 0, weight 700, italic 1, underline 0, "
        "strike-out 0, charset 0, output precision 0, clip precision 0, quality 0, pitch and family 0, face "
        "\"Arial\"",
        "102 infofont colour = clRed (0x000000FF)",
        "106 informazioni_up = 2 \"&N\"",
        "109 informazioni_down = 0 \"\"",
        "110 part 0 of kind 7",
        std::to_string(110 + grid.size()) + " part 1 of kind 7",
        std::to_string(110 + 2 * grid.size()) + " part 2 of kind 7",
    };

    TWPPage page;
    // Keeping the header's address checks that reading with an observer leaves the page's header
    // object in place.
    const pageframework::TMetaobj* header = &page.Header();
    FieldLog log;
    base::ByteReader in(record);
    ASSERT_TRUE(page.ReadPageRecord(in, &log).ok());
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(&page.Header(), header);
    // The log shows the name converted to UTF-8, while the field keeps the single Windows-1252
    // byte.
    EXPECT_EQ(page.pagename, "Pagina \xE8");

    // Cut short, the observer sees the fields read whole before the cut and
    // the reader fails where the cut field starts.
    for (std::size_t size = 0; size < 110; ++size) {
        SCOPED_TRACE(size);
        FieldLog cutLog;
        TWPPage cutPage;
        base::ByteReader cutIn({record.data(), size});
        ASSERT_FALSE(cutPage.ReadPageRecord(cutIn, &cutLog).ok());
        ASSERT_LT(cutLog.lines.size(), expected.size());
        // stoul reads the offset at the start of the first line not yet logged. For example, with
        // 25 bytes the fields at 0, 2, 6 and 22 fit, so four lines are logged; the next field,
        // AltezzaIntestazione at 23, needs bytes up to 27.
        const std::size_t next = std::stoul(expected[cutLog.lines.size()]);
        EXPECT_LE(next, size);
        EXPECT_TRUE(std::equal(cutLog.lines.begin(), cutLog.lines.end(), expected.begin()));
        // The error may point at the start of that field or anywhere after it, but never before
        // it.
        EXPECT_GE(cutIn.error().offset, next);
    }
}

// The expected values amount to 360 printer dots per 96 screen pixels at 100% zoom: 360 dots give
// 96 pixels, and at 50%, 720 dots give 96.
TEST(PageGeometry, DotsAndPixelsFollowTheZoomAndTheResolutions) {
    TWPPage page;
    page.ZoomPercent = 100;
    EXPECT_EQ(page.dotsToPixelsX(360), 96);
    EXPECT_EQ(page.pixelsToDotsY(96), 360);
    page.SetZoomPercent(50);
    EXPECT_EQ(page.dotsToPixelsY(720), 96);
    // At 600 dpi across, 600 dots is one inch: 96 pixels at full zoom, 48 at 50%.
    page.PrinterDpiX = 600;
    EXPECT_EQ(page.dotsToPixelsX(600), 48);
    // 10 mm / 25.4 × 360 = 141.73, rounded to 142; 254 mm at 600 dpi is 10 inches, or 6000 dots.
    EXPECT_EQ(TWPPage::MillimetresToDots(10, 360), 142);  // 141.73 rounded
    EXPECT_EQ(TWPPage::MillimetresToDots(254, 600), 6000);
    page.ZoomPercent = 0;
    EXPECT_EQ(page.pixelsToDotsX(10), 0);  // no division by a zero zoom
}

} // namespace
} // namespace kvx::documents
