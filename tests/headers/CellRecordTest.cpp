/*
 * Round-trips TIntestazione grid records and their embedded TCella records against byte fixtures
 * built by hand. WriteObject produces the bytes and ReadObject or readNewObject reads them back.
 * The tests expect the last column to be fixed after a successful read, and they expect cells read
 * before a failure to stay in place. Bad counts leave the grid untouched, every truncation fails
 * cleanly, and a rewrite reproduces the same bytes. Both classes must also be found by name in the
 * class registry.
 */
#include "CellRecordBytes.h"
#include "GridTestSupport.h"

#include "headers/TIntestazione.h"

#include "pageframework/ClassRegistry.h"
#include "pageframework/ObjectStream.h"

#include <gtest/gtest.h>

namespace kvx::headers {
namespace {

using testing::RecordBytes;

// Writes one object record into a fresh writer and returns every byte written.
std::vector<std::uint8_t> recordOf(const pageframework::PersistentComponent& object) {
    base::ByteWriter out;
    pageframework::WriteObject(out, object);
    return out.take();
}

// Reads one record into an existing object, so the tests can see what a read leaves behind when it
// fails.
base::Result<void> readInto(pageframework::PersistentComponent& object, const std::vector<std::uint8_t>& bytes) {
    base::ByteReader in(bytes);
    return pageframework::ReadObject(in, object);
}

// 30, 35, 40 and 50 as extended floats.
constexpr const char* k30[] = {"4003", "F000000000000000"};
constexpr const char* k35[] = {"4004", "8C00000000000000"};
constexpr const char* k50[] = {"4004", "C800000000000000"};

// A lone TCella writes sizes that differ from those of a grid cell. A new grid writes a 5 x 5
// block of 25 identical cells, each at its 20 percent default, and every property is written even
// at its initial value.
TEST(CellRecord, NewCellAndNewGridWriteEveryPropertyWithoutDefaults) {
    EXPECT_EQ(recordOf(TCella()), testing::cellRecord("4002", "A000000000000000", "4002", "A000000000000000").bytes());

    std::vector<RecordBytes> cells(25, testing::defaultGridCell());
    EXPECT_EQ(recordOf(TIntestazione()), testing::gridRecord(testing::cellBlock(5, 5, cells)).bytes());
}

// The stored widths 30 + 30 + 35 make 95. After the read the last column takes what the others
// leave: 100 - 60 = 40.
TEST(CellRecord, StoredGridReadsBackWithItsLastColumnFixed) {
    // Three columns of 30, 30 and 35 percent in two rows of 50.
    std::vector<RecordBytes> cells;
    for (int r = 0; r < 2; ++r) {
        cells.push_back(testing::cellRecord(k30[0], k30[1], k50[0], k50[1], {"&<CHN;1;2;MAX;0.2;>"}));
        cells.push_back(testing::cellRecord(k30[0], k30[1], k50[0], k50[1]));
        cells.push_back(testing::cellRecord(k35[0], k35[1], k50[0], k50[1], {"Data:", "&<1;2;3(12/03/2005)>"}));
    }
    TIntestazione grid;
    // Seven columns first, so the test shows that the stored counts replace the grid's earlier
    // shape instead of merging with it.
    ASSERT_TRUE(grid.SetColCount(7).ok());  // whatever it held is replaced
    const RecordBytes stored = testing::gridRecord(testing::cellBlock(3, 2, cells));
    ASSERT_TRUE(readInto(grid, stored).ok());

    ASSERT_EQ(grid.ColCount(), 3);
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_TRUE(testing::keepsGridInvariants(grid));
    EXPECT_EQ(testing::columnWidths(grid), (std::vector<float>{30, 30, 40}));
    EXPECT_EQ(grid.GetCell(2, 1)->DIMW, 40.0f);
    EXPECT_EQ(grid.GetCell(0, 1)->text.lines(), std::vector<std::string>{"&<CHN;1;2;MAX;0.2;>"});
    EXPECT_EQ(grid.GetCell(2, 0)->text.lines(), (std::vector<std::string>{"Data:", "&<1;2;3(12/03/2005)>"}));
}

// Column 0 is set to zero width. After reading it comes back as 100 / 3 = 33.333. The last column
// is then 100 - (33.333 + 40) = 26.667.
TEST(CellRecord, AZeroWidthIsNotStoredAndReadsAsAnEvenShare) {
    TIntestazione grid;
    ASSERT_TRUE(grid.SetColCount(3).ok());
    ASSERT_TRUE(grid.SetRowCount(1).ok());
    grid.SetColumnWidth(0, 0.0f);
    grid.SetColumnWidth(1, 40.0f);
    grid.FixLastColumn();

    TIntestazione read;
    ASSERT_TRUE(readInto(read, recordOf(grid)).ok());
    const float share = 100.0f / 3.0f;
    EXPECT_EQ(read.GetCell(0, 0)->DIMW, share);
    EXPECT_EQ(read.GetCell(2, 0)->DIMW, 100.0f - (share + 40.0f));
}

// A grid with every kind of cell content away from its initial value.
std::unique_ptr<TIntestazione> builtGrid() {
    auto grid = std::make_unique<TIntestazione>();
    grid->setName("Intestazione1");
    grid->setBounds(40, 80, 1200, 300);
    grid->setEnabled(false);
    EXPECT_TRUE(grid->SetColCount(4).ok());
    EXPECT_TRUE(grid->SetRowCount(3).ok());
    grid->SetColumnWidth(0, 12.5f);
    // A width that is not a short decimal, so the equal widths checked after the round trip show
    // that the float survives unchanged.
    grid->SetColumnWidth(1, 33.333332f);
    grid->FixLastColumn();
    grid->SetRowHeight(0, 60.0f);

    // A 1 x 1 picture: file header, info header, one padded pixel.
    std::vector<std::uint8_t> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0,
                                     0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0,
                                     0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x80, 0x00, 0};
    grid->SFONDO.setBmpFile(bmp);

    grid->SetCellText(0, 0, {"Prova n. &<1;2;3(N. prova)>", "Carico max &<CHN;1;0;MAX;0.2;> kN"});
    // The first line holds a byte outside ASCII, the second line is empty, and the third is 300
    // characters long.
    grid->SetCellText(1, 0, {"Propriet\xE0", "", std::string(300, 'x')});
    TCella& framed = *grid->GetCell(2, 1);
    framed.Border = kBorderAll;
    framed.borderBwidth = 30;
    framed.Pen.setColor(0xFF0000);
    framed.Brush.setColor(0xFF00000F);  // clBtnFace
    framed.Font.setName("Arial");
    framed.Font.setSize(12);
    framed.Font.setStyle(pageframework::kFontUnderline);
    framed.Fontorientation = 90;
    framed.WAlign = kCellAlignCentre;
    framed.HAlign = kCellAlignMiddle;
    framed.jailrect = false;
    TCella& sides = *grid->GetCell(3, 2);
    sides.Border = kBorderLeft | kBorderBottom;
    sides.borderLwidth = 4;
    sides.setName("Logo");
    sides.bitmap.setBmpFile(bmp);
    sides.Bitmap_visualization = kPictureProportional;
    sides.Bitmapscale = 2.5;
    return grid;
}

// Reading the record must use up every byte (atEnd), bring back each property set by builtGrid,
// and write the same bytes again.
TEST(CellRecord, BuiltGridReadsBackToTheSameStateAndBytes) {
    const auto grid = builtGrid();
    const std::vector<std::uint8_t> first = recordOf(*grid);

    base::ByteReader in(first);
    auto read = pageframework::readNewObject<TIntestazione>(in);
    ASSERT_TRUE(read.ok()) << read.error().message;
    const TIntestazione& copy = **read;
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(copy.name(), "Intestazione1");
    EXPECT_FALSE(copy.enabled());
    EXPECT_EQ(copy.width(), 1200);
    EXPECT_EQ(copy.SFONDO.bmpFile(), grid->SFONDO.bmpFile());
    ASSERT_EQ(copy.ColCount(), 4);
    ASSERT_EQ(copy.RowCount(), 3);
    EXPECT_EQ(testing::columnWidths(copy), testing::columnWidths(*grid));
    EXPECT_EQ(testing::rowHeights(copy), testing::rowHeights(*grid));
    EXPECT_TRUE(testing::keepsGridInvariants(copy));
    EXPECT_EQ(copy.GetCell(0, 0)->text.lines(), grid->GetCell(0, 0)->text.lines());
    EXPECT_EQ(copy.GetCell(1, 0)->text.lines(), grid->GetCell(1, 0)->text.lines());
    const TCella& framed = *copy.GetCell(2, 1);
    EXPECT_EQ(framed.Border, kBorderAll);
    EXPECT_EQ(framed.borderBwidth, 30);
    EXPECT_EQ(framed.Pen.color(), 0xFF0000u);
    EXPECT_EQ(framed.Brush.color(), 0xFF00000Fu);
    EXPECT_EQ(framed.Font.name(), "Arial");
    EXPECT_EQ(framed.Font.size(), 12);
    EXPECT_EQ(framed.Fontorientation, 90);
    EXPECT_EQ(framed.HAlign + framed.WAlign, 30);
    EXPECT_FALSE(framed.jailrect);
    const TCella& sides = *copy.GetCell(3, 2);
    EXPECT_EQ(sides.name(), "Logo");
    EXPECT_EQ(sides.Border, kBorderLeft | kBorderBottom);
    // The cell bitmap and the background were set from the same bytes, so either one can be
    // compared.
    EXPECT_EQ(sides.bitmap.bmpFile(), grid->SFONDO.bmpFile());
    EXPECT_EQ(sides.Bitmap_visualization, kPictureProportional);
    EXPECT_EQ(sides.Bitmapscale, 2.5);

    EXPECT_EQ(recordOf(copy), first);
}

// The middle record names a property TCella lacks. Cell 0 is read in full. Cell 1 keeps the
// Fontorientation read before the error. Cell 2 stays blank. The error message nests the grid
// property around the cell property.
TEST(CellRecord, AFailedCellRecordKeepsTheCellsReadBeforeIt) {
    RecordBytes broken;
    broken.header("TCella").name("Fontorientation").int8(90).name("Colour").int8(1).end();
    const std::vector<RecordBytes> cells = {
        testing::cellRecord(k30[0], k30[1], "4005", "C800000000000000", {"uno"}), broken,
        testing::cellRecord(k30[0], k30[1], "4005", "C800000000000000", {"tre"})};
    TIntestazione grid;
    const base::Result<void> read = readInto(grid, testing::gridRecord(testing::cellBlock(3, 1, cells)));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message,
              "Error reading TIntestazione.Intestazione: Error reading TCella.Colour: Property Colour does not exist");
    ASSERT_EQ(grid.ColCount(), 3);
    ASSERT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.GetCell(0, 0)->text.lines(), std::vector<std::string>{"uno"});
    EXPECT_EQ(grid.GetCell(0, 0)->DIMW, 30.0f);
    EXPECT_EQ(grid.GetCell(1, 0)->Fontorientation, 90);
    EXPECT_TRUE(grid.GetCell(2, 0)->text.lines().empty());
    // The last column is not fixed after a failure: it keeps its even share.
    EXPECT_EQ(grid.GetCell(2, 0)->DIMW, 100.0f / 3.0f);
}

// Every strict prefix of a valid record, from zero bytes up to one short of the whole, must fail
// and still leave a consistent grid.
TEST(CellRecord, EveryTruncationIsAnErrorNotACrash) {
    const std::vector<std::uint8_t> good = recordOf(*builtGrid());
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        base::ByteReader in({good.data(), size});
        TIntestazione grid;
        EXPECT_FALSE(pageframework::ReadObject(in, grid).ok());
        EXPECT_TRUE(testing::keepsGridInvariants(grid));
    }
}

// Each case holds a single cell record. Every count that does not match that block, or that is
// negative or overflowing, must fail before anything changes, so the grid stays 5 x 5 and keeps
// its text.
TEST(CellRecord, CountsBeyondTheBlockFailAndLeaveTheGridAsItWas) {
    struct Case { const char* what; std::int32_t cols, rows; };
    const Case cases[] = {
        {"two billion columns", 2'000'000'000, 1},
        {"two billion rows", 1, 2'000'000'000},
        {"rows without columns", 0, 2'000'000'000},
        {"columns without rows", 5, 0},
        {"a product beyond 32 bits", 65536, 65536},
        {"negative columns", -1, 1},
        {"negative rows", 1, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TIntestazione grid;
        grid.SetCellText(0, 0, {"kept"});
        const base::Result<void> read =
            readInto(grid, testing::gridRecord(testing::cellBlock(c.cols, c.rows, {testing::defaultGridCell()})));
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(grid.ColCount(), 5);
        EXPECT_EQ(grid.RowCount(), 5);
        EXPECT_EQ(grid.GetCell(0, 0)->text.lines(), std::vector<std::string>{"kept"});
    }
}

// A stored 0 x 0 block is accepted and written back byte for byte, although SetRowCount and
// SetColCount refuse counts below 1.
TEST(CellRecord, AGridWithoutCellsReadsAndWritesBack) {
    const RecordBytes stored = testing::gridRecord(testing::cellBlock(0, 0, {}));
    TIntestazione grid;
    ASSERT_TRUE(readInto(grid, stored).ok());
    EXPECT_EQ(grid.ColCount(), 0);
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_EQ(recordOf(grid), stored.bytes());
}

// An embedded cell must carry the same signature that header() writes, and its property values
// must match their types. Each error is reported through the grid's Intestazione property.
TEST(CellRecord, EmbeddedRecordsMustBeCompleteRecords) {
    struct Case { const char* what; std::vector<std::uint8_t> cell; const char* message; };
    const Case cases[] = {
        {"another signature", RecordBytes().text("TPF1").shortString("TCella").raw({0, 0, 0, 0, 0, 0}).bytes(),
         "Error reading TIntestazione.Intestazione: Invalid stream format"},
        {"a string for a number", RecordBytes().header("TCella").name("Width").string("7").end().bytes(),
         "Error reading TIntestazione.Intestazione: Error reading TCella.Width: Invalid property value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordBytes cell;
        cell.raw(c.cell);
        TIntestazione grid;
        const base::Result<void> read = readInto(grid, testing::gridRecord(testing::cellBlock(1, 1, {cell})));
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().message, c.message);
    }
}

// The registry maps each class name to a factory, and the object that factory builds must describe
// itself under the same name.
TEST(CellRecord, GridAndCellClassesAreRegisteredByName) {
    for (const char* name : {"TIntestazione", "TCella"}) {
        SCOPED_TRACE(name);
        const auto factory = pageframework::ClassRegistry::instance().find(name);
        ASSERT_NE(factory, nullptr);
        EXPECT_EQ(factory()->classDescription().name(), name);
    }
}

} // namespace
} // namespace kvx::headers
