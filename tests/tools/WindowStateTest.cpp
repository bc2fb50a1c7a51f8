/*
 * Tests the tool windows' state objects without opening any window: the converter's settings and
 * page rules, the normalizer's channel choice, the test selection with its remembered settings and
 * line preview, spreadsheet-style column names and the model editor. Most tests build a state,
 * write it to bytes or a file, read it back and compare. Several also cut the bytes short to check
 * that reading falls back to defaults. Files go into a TempFolder that is removed when the test
 * ends.
 */
#include "tools/ConverterState.h"
#include "tools/ModelGrid.h"
#include "tools/NormalizerChoice.h"
#include "tools/TestSelection.h"

#include "ToolsTestFiles.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "shell/PathMemory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvx::tools {
namespace {

using testing::TempFolder;
using testing::writeText;

// Sets every field that expectSameState compares, so the round trip covers each one.
ConverterState fullConverterState() {
    ConverterState state;
    state.AddSource("/dati/t1.txt");
    state.AddSource("/dati/banco");
    state.IncludeSubfolders = true;
    state.AddMask("*.TXT");
    state.Project = "pompa.CPF";
    state.KeepOldExtension = true;
    state.Page = ConverterPage::InsertFields;
    state.InsertionLine = 3;
    state.AddInsertedLine("Linea\t2");
    state.PathMode = InsertionPathMode::NewPath;
    state.NewRoot = "/out";
    state.RaiseHeaderCount = false;
    return state;
}

std::vector<std::uint8_t> bytesOf(const ConverterState& state) {
    base::ByteWriter out;
    state.WriteTo(out);
    return out.data();
}

// Compares field by field so that a failure names the field that differs.
void expectSameState(const ConverterState& a, const ConverterState& b) {
    EXPECT_EQ(a.Sources, b.Sources);
    EXPECT_EQ(a.IncludeSubfolders, b.IncludeSubfolders);
    EXPECT_EQ(a.Masks, b.Masks);
    EXPECT_EQ(a.Project, b.Project);
    EXPECT_EQ(a.KeepOldExtension, b.KeepOldExtension);
    EXPECT_EQ(a.Page, b.Page);
    EXPECT_EQ(a.InsertionLine, b.InsertionLine);
    EXPECT_EQ(a.InsertedLines, b.InsertedLines);
    EXPECT_EQ(a.PathMode, b.PathMode);
    EXPECT_EQ(a.NewRoot, b.NewRoot);
    EXPECT_EQ(a.RaiseHeaderCount, b.RaiseHeaderCount);
}

TEST(ConverterState, SettingsFileRoundTripsAndStopsAfterMasksWithoutAProject) {
    const ConverterState full = fullConverterState();
    expectSameState(ConverterState::ReadFrom(bytesOf(full)), full);

    ConverterState noProject = full;
    noProject.Project.clear();
    // Expected total is 4 + 16 + 15 + 4 + 4 + 9 = 52 bytes: "/dati/t1.txt" is 12 characters and
    // "/dati/banco" is 11, and nothing follows the masks once the project is empty.
    const std::vector<std::uint8_t> bytes = bytesOf(noProject);
    // Sources (count, then length and text each), sub-folders, masks.
    EXPECT_EQ(bytes.size(), 4u + (4 + 12) + (4 + 11) + 4 + 4 + (4 + 5));
    const ConverterState read = ConverterState::ReadFrom(bytes);
    EXPECT_EQ(read.Sources, full.Sources);
    EXPECT_TRUE(read.IncludeSubfolders);
    EXPECT_EQ(read.Masks, full.Masks);
    // Only the first three fields are set here, so every later field must read back at its
    // default.
    expectSameState(read, [&] {
        ConverterState expected;
        expected.Sources = full.Sources;
        expected.IncludeSubfolders = true;
        expected.Masks = full.Masks;
        return expected;
    }());
}

TEST(ConverterState, DamagedSettingsGiveDefaultsNotACrash) {
    const std::vector<std::uint8_t> good = bytesOf(fullConverterState());
    // Reads every prefix of the full bytes, from empty up to one byte short of complete.
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        const ConverterState read = ConverterState::ReadFrom({good.data(), size});
        // A cut between two fields keeps the fields before it; any other cut
        // gives the defaults.
        EXPECT_TRUE(read.Sources.empty() || read.Sources == fullConverterState().Sources);
        EXPECT_LE(read.Sources.size(), 2u);
    }
    // The first four bytes hold the source count; a negative or oversized count must yield no
    // sources rather than a partial list.
    std::vector<std::uint8_t> hostile = good;
    hostile[0] = 0xFF;  // source count -1 after the patch below
    hostile[1] = hostile[2] = hostile[3] = 0xFF;
    EXPECT_TRUE(ConverterState::ReadFrom(hostile).Sources.empty());
    hostile = good;
    hostile[3] = 0x7F;  // a count far beyond the bytes left
    EXPECT_TRUE(ConverterState::ReadFrom(hostile).Sources.empty());
}

// AddSource refuses a duplicate, a mask must be 1 to 255 characters, an inserted line may not be
// empty, and RemoveAt reports false once the index is past the end.
TEST(ConverterState, ListsAndPageRules) {
    ConverterState state;
    EXPECT_TRUE(state.AddSource("/a"));
    EXPECT_FALSE(state.AddSource("/a"));
    EXPECT_FALSE(state.AddMask(""));
    EXPECT_FALSE(state.AddMask(std::string(256, '*')));
    EXPECT_TRUE(state.AddMask(std::string(255, '*')));
    EXPECT_FALSE(state.AddInsertedLine(""));
    EXPECT_TRUE(ConverterState::RemoveAt(state.Sources, 0));
    EXPECT_FALSE(ConverterState::RemoveAt(state.Sources, 0));
    // SetInsertionLine clamps into 1..999999, so 0 becomes 1 and 1000000 becomes 999999.
    state.SetInsertionLine(0);
    EXPECT_EQ(state.InsertionLine, 1);
    state.SetInsertionLine(1000000);
    EXPECT_EQ(state.InsertionLine, 999999);

    // On the default page the old extension can be kept, but the path choice and new root stay off
    // even in NewPath mode. On InsertFields the old extension is off and the header count is on,
    // and the new root is on only while PathMode is NewPath.
    EXPECT_TRUE(state.KeepOldExtensionEnabled());
    EXPECT_FALSE(state.PathChoiceEnabled());
    state.PathMode = InsertionPathMode::NewPath;
    EXPECT_FALSE(state.NewRootEnabled());
    state.Page = ConverterPage::InsertFields;
    EXPECT_FALSE(state.KeepOldExtensionEnabled());
    EXPECT_TRUE(state.RaiseHeaderCountEnabled());
    EXPECT_TRUE(state.NewRootEnabled());
    state.PathMode = InsertionPathMode::ReplaceOldFile;
    EXPECT_FALSE(state.NewRootEnabled());
}

TEST(NormalizerChoice, ListRulesAndMessages) {
    // Add takes an index into the channel list; -1 means nothing is selected and gives the
    // select-channel message.
    NormalizerChoice choice({"Tempo[s]", "Pressione[bar]", "Portata[l/min]"});
    EXPECT_EQ(choice.Add(-1), kSelectChannelMessage);
    EXPECT_EQ(choice.Add(1), "");
    EXPECT_FALSE(choice.CreateEnabled());
    EXPECT_EQ(choice.PreviewRefusal(), "Occorre inserire almeno 2 canali!");
    EXPECT_EQ(choice.Add(1), "Il canale è già presente!");
    EXPECT_EQ(choice.Add(0), "");
    EXPECT_TRUE(choice.CreateEnabled());
    // After Add(1) then Add(0) the list is Pressione, Tempo; MoveUp(1) swaps them and returns the
    // new index 0. MoveUp(0) stays at 0 because the first entry cannot rise.
    EXPECT_EQ(choice.MoveUp(1), 0);
    EXPECT_EQ(choice.Chosen, (std::vector<std::string>{"Tempo[s]", "Pressione[bar]"}));
    EXPECT_EQ(choice.MoveUp(0), 0);
    // ChannelIndices maps each chosen name back to its position in the constructor's list.
    EXPECT_EQ(choice.ChannelIndices(), (std::vector<int>{0, 1}));
    EXPECT_EQ(choice.Remove(5), kSelectChannelMessage);
    EXPECT_TRUE(choice.ClearNeedsQuestion());

    // A whole number is taken as given; "1,5" and an empty text both fall back to 200 points.
    for (const auto& [text, points] : std::vector<std::pair<std::string, int>>{{"200", 200}, {"35", 35}, {"1,5", 200}, {"", 200}}) {
        SCOPED_TRACE(text);
        choice.Resolution = text;
        EXPECT_EQ(choice.Points(), points);
    }
    // The degree is capped at 7.
    choice.SetDegree(9);
    EXPECT_EQ(choice.Degree, 7);
}

TEST(NormalizerChoice, SettingsFileMarksChannelsTheTestLacks) {
    NormalizerChoice saved({"Tempo[s]", "Pressione[bar]", "Portata[l/min]"});
    saved.Add(0);
    saved.Add(2);
    saved.SetDegree(4);
    saved.Resolution = "350";
    base::ByteWriter out;
    saved.WriteTo(out);
    // Count, "Tempo[s]", "Portata[l/min]", degree, "350".
    EXPECT_EQ(out.data().size(), 4u + 9 + 15 + 4 + 4);

    // This list lacks "Portata[l/min]", so that entry reads back as the question-mark name with
    // index -1. Degree and resolution still load.
    NormalizerChoice other({"Tempo[s]", "Coppia[N.m]"});
    base::ByteReader whole(out.data());
    ASSERT_TRUE(other.readFrom(whole));
    EXPECT_EQ(other.Chosen, (std::vector<std::string>{"Tempo[s]", "????????????"}));
    EXPECT_EQ(other.ChannelIndices(), (std::vector<int>{0, -1}));
    EXPECT_EQ(other.Degree, 4);
    EXPECT_EQ(other.Points(), 350);

    // Every cut-short read fails and leaves Chosen empty and the resolution at its default "200".
    for (std::size_t size = 0; size < out.data().size(); ++size) {
        SCOPED_TRACE(size);
        NormalizerChoice cut({"Tempo[s]"});
        base::ByteReader in({out.data().data(), size});
        EXPECT_FALSE(cut.readFrom(in));
        EXPECT_TRUE(cut.Chosen.empty());
        EXPECT_EQ(cut.Resolution, "200");
    }
}

// Up to ten paths are kept. A repeated path returns no message and is not added again. Once an
// entry is removed there is room again, and the new path goes to the end.
TEST(TestSelection, TenTestsAtMostListedOnce) {
    TestSelection selection;
    EXPECT_EQ(selection.OkRefusal(), "Occorre selezionare almeno un file!");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(selection.Add("/t" + std::to_string(i)), "");
    EXPECT_EQ(selection.Add("/t3"), "");  // already listed: nothing happens
    EXPECT_EQ(selection.Add("/eleventh"), "Attenzione al massimo si possono caricare 10 prove");
    EXPECT_EQ(selection.Selected.size(), 10u);
    selection.Remove(0);
    EXPECT_EQ(selection.Add("/eleventh"), "");
    EXPECT_EQ(selection.Selected.back(), "/eleventh");
    EXPECT_EQ(selection.OkRefusal(), "");
}

TEST(TestSelection, PreviewRangeRules) {
    struct Case {
        const char* first;
        const char* last;
        int expectedFirst;
        int expectedLast;
    };
    // A reversed range is put in order, values below 1 rise to 1, and a non-number first becomes
    // 1. A first of "4" with an empty last gives 3 to 4.
    const Case cases[] = {{"5", "2", 2, 5}, {"0", "-1", 1, 1}, {"x", "7", 1, 7}, {"4", "", 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.last);
        TestSelection selection;
        selection.SetPreviewRange(c.first, c.last);
        EXPECT_EQ(selection.PreviewFirst, c.expectedFirst);
        EXPECT_EQ(selection.PreviewLast, c.expectedLast);
    }
}

TEST(TestSelection, RemembersItsSettingsAndPreviewsLines) {
    TempFolder folder;
    const std::string memory = folder / "JEDIVAR.SET";
    TestSelection selection;
    selection.PreviewOn = true;
    selection.SetPreviewRange("2", "4");
    // Besides the preview settings, the same file stores the tests path and the loading model
    // under the shell's path keys.
    selection.WriteRemembered(memory, "/dati", "banco");
    TestSelection restored;
    restored.ReadRemembered(memory);
    EXPECT_TRUE(restored.PreviewOn);
    EXPECT_EQ(restored.PreviewFirst, 2);
    EXPECT_EQ(restored.PreviewLast, 4);
    EXPECT_EQ(shell::ReadRememberedPath(memory, shell::kMainTestsPathKey), "/dati");
    EXPECT_EQ(shell::ReadRememberedPath(memory, shell::kLastLoadingModelKey), "banco");

    // Lines are numbered from 1 and split on CRLF. The tab and the 0x01 byte each come out as a
    // space, and a range past the end stops at the last line.
    writeText(folder / "t.txt", "uno\r\ndue\tx\r\ntre\x01\r\nquattro\r\ncinque\r\n");
    EXPECT_EQ(PreviewLines(folder / "t.txt", 2, 4), (std::vector<std::string>{"due x", "tre ", "quattro"}));
    EXPECT_EQ(PreviewLines(folder / "t.txt", 5, 9), (std::vector<std::string>{"cinque"}));
    EXPECT_TRUE(PreviewLines(folder / "missing.txt", 1, 3).empty());

    // Only .WHF files are listed, by name without extension and in sorted order, whatever order
    // they were written in.
    writeText(folder / "b.WHF", "");
    writeText(folder / "a.WHF", "");
    writeText(folder / "c.txt", "");
    EXPECT_EQ(LoadingModelNames(folder.path()), (std::vector<std::string>{"a", "b"}));
}

TEST(GridColumnName, SpreadsheetNames) {
    // Column 27 is "AA" and 703 is "AAA", as in spreadsheet headers; 0 has no name.
    const std::pair<int, const char*> cases[] = {{1, "A"},   {26, "Z"},  {27, "AA"},  {52, "AZ"},
                                                 {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {0, ""}};
    for (const auto& [column, name] : cases) {
        SCOPED_TRACE(column);
        EXPECT_EQ(GridColumnName(column), name);
    }
}

TEST(ModelEditor, PositionsFromGridCellsAndTheChangedMark) {
    TempFolder folder;
    // Rows split on CRLF and cells on tabs. columnCount is the widest row (3), the blank line
    // gives an empty row, and the 300-character cell is cut to 255.
    writeText(folder / "t.txt", "3\tBanco 4\r\nLinea\r\na\tb\tc\r\n\r\n" + std::string(300, 'x') + "\r\n");
    const ModelGrid grid = ReadModelGrid(folder / "t.txt");
    ASSERT_EQ(grid.rows.size(), 5u);
    EXPECT_EQ(grid.columnCount, 3);
    EXPECT_EQ(grid.rows[0], (std::vector<std::string>{"3", "Banco 4"}));
    EXPECT_TRUE(grid.rows[3].empty());
    EXPECT_EQ(grid.rows[4][0].size(), 255u);

    ModelEditor editor;
    // The column comes before the row; a zero column or a zero row is refused and leaves Changed
    // false.
    EXPECT_FALSE(editor.SetPosition(ModelEditor::Which::Names, 0, 3));
    EXPECT_FALSE(editor.SetPosition(ModelEditor::Which::Names, 1, 0));
    EXPECT_FALSE(editor.Changed);
    EXPECT_TRUE(editor.SetPosition(ModelEditor::Which::Values, 27, 6));
    // Column 27 is labeled through the spreadsheet names, so it shows as "AA".
    EXPECT_EQ(ModelEditor::PositionLabel(editor.Model.ValuesPos), "[AA;6]");
    EXPECT_TRUE(editor.CloseNeedsQuestion());
    // The mask keeps only its first three characters.
    editor.SetMask("txtx");
    EXPECT_EQ(editor.Model.Mask, "txt");

    // Saved under ".set" but reopened as "banco.WHF", so Save stores the model under the .WHF
    // extension.
    ASSERT_TRUE(editor.Save(folder / "banco.set"));
    ModelEditor reopened;
    ASSERT_TRUE(reopened.Open(folder / "banco.WHF"));
    EXPECT_EQ(reopened.Model, editor.Model);
    EXPECT_FALSE(reopened.Changed);
    EXPECT_FALSE(reopened.Open(folder / "t.txt"));
}

} // namespace
} // namespace kvx::tools
