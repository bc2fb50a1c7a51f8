/*
 * Checks the cell file, which is a short-string signature followed by one grid record. Reading
 * either returns a new grid or fills an existing one. An existing grid is replaced only when the
 * signature matches and the whole record reads, while its selection is always cleared and its page
 * rectangle kept. The tests also check how a chosen name gets the .CIF extension, and a save and
 * load through a temporary folder.
 */
#include "CellRecordBytes.h"

#include "headers/CellFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kvx::headers {
namespace {

using testing::RecordBytes;

std::vector<std::uint8_t> fileOf(const TIntestazione& grid) {
    base::ByteWriter out;
    WriteCellFile(out, grid);
    return out.take();
}

// Builds a file with the given signature and a 1 x 1 grid whose cell holds one field line.
RecordBytes oneCellFile(std::string_view signature) {
    RecordBytes cell = testing::cellRecord("4005", "C800000000000000", "4005", "C800000000000000", {"&<CHN;1;0;LAST;0.1;A>"});
    RecordBytes file;
    file.shortString(signature).append(testing::gridRecord(testing::cellBlock(1, 1, {cell})));
    return file;
}

TEST(CellFile, IsTheSignatureFollowedByOneGridRecord) {
    const RecordBytes file = oneCellFile("Int_Version_0.80");
    // The first byte is the signature's length: 16 characters.
    EXPECT_EQ(file.bytes()[0], 16);
    auto read = ReadCellFile(file.bytes());
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ((*read)->ColCount(), 1);
    EXPECT_EQ((*read)->GetCell(0, 0)->text.lines(), std::vector<std::string>{"&<CHN;1;0;LAST;0.1;A>"});
    // Writing the grid that was read gives back the same bytes.
    EXPECT_EQ(fileOf(**read), file.bytes());
}

TEST(CellFile, ReadingIntoAGridReplacesItOnlyWhenTheWholeFileReads) {
    std::vector<std::uint8_t> damaged = oneCellFile("Int_Version_0.80").bytes();
    // Cutting 5 bytes off the end leaves the signature whole but the grid record short.
    damaged.resize(damaged.size() - 5);
    struct Case { const char* what; std::vector<std::uint8_t> bytes; bool accepted; const char* message; };
    const Case cases[] = {
        {"a cell file", oneCellFile("Int_Version_0.80").bytes(), true, ""},
        {"another version", oneCellFile("Int_Version_0.81").bytes(), false, "Attenzione file non compatibile!"},
        {"a report file", oneCellFile("Rep_Version_0.80").bytes(), false, "Attenzione file non compatibile!"},
        {"a damaged record", damaged, false, "Error reading TIntestazione.Intestazione: Stream read error"},
        {"an empty file", {}, false, "Stream read error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The grid starts with a name, hidden, with a page rectangle, a 5 x 5 layout made by the
        // text at (4, 4) and a selection, so each case can show which of these survive.
        TIntestazione grid;
        grid.setName("Header");
        grid.setVisible(false);
        grid.PageRect = {10, 20, 30, 40};
        grid.SetCellText(4, 4, {"kept"});
        grid.Selection = {1, 1, 2, 2};
        const base::Result<void> read = ReadCellFileInto(c.bytes, grid);
        EXPECT_EQ(read.ok(), c.accepted);
        // The selection is cleared whether or not the read succeeds.
        EXPECT_EQ(grid.Selection, CellRange{});
        EXPECT_EQ(grid.PageRect, (pageframework::EdgeRect{10, 20, 30, 40}));
        // Properties the record leaves out keep the grid's own values.
        EXPECT_FALSE(grid.visible());
        if (c.accepted) {
            // A successful read takes the name from the record, which is empty here.
            EXPECT_EQ(grid.name(), "");
            EXPECT_EQ(grid.ColCount(), 1);
            EXPECT_EQ(grid.GetCell(0, 0)->text.lines(), std::vector<std::string>{"&<CHN;1;0;LAST;0.1;A>"});
        } else {
            EXPECT_EQ(read.error().message, c.message);
            EXPECT_EQ(grid.name(), "Header");
            EXPECT_EQ(grid.ColCount(), 5);
            EXPECT_EQ(grid.GetCell(4, 4)->text.lines(), std::vector<std::string>{"kept"});
        }
    }
}

TEST(CellFile, TheChosenExtensionBecomesCif) {
    struct Case { const char* chosen; const char* saved; };
    const Case cases[] = {
        {"grid.2005.txt", "grid.2005.CIF"},
        {"grid", "grid.CIF"},
        {"/cfg/v1.2/grid", "/cfg/v1.2/grid.CIF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Only the last extension is replaced; a dot in a folder name does not count, and a name
        // without an extension gains one.
        EXPECT_EQ(CellFileName(c.chosen), c.saved);
    }
}

TEST(CellFile, SavesAndLoadsThroughTheFileSystem) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kvx-cellfile-test";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "saved.CIF").string();
    TIntestazione grid;
    grid.SetCellText(1, 2, {"&<CHN;2;3;7;0.2;>"});
    // Saving reports success as a bool, while loading returns a result that carries an error
    // message.
    ASSERT_TRUE(SaveCellFile(path, grid));
    auto loaded = LoadCellFile(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_EQ(fileOf(**loaded), fileOf(grid));
    // A missing file fails to load instead of giving an empty grid.
    EXPECT_FALSE(LoadCellFile((folder / "missing.CIF").string()).ok());
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kvx::headers
