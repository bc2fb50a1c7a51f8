/*
 * Tests the tab-separated test-file loader from outside: each fixture test writes small files into
 * a folder of its own, loads them through LoadTestFiles, LoadTestFile, LoadSingleTest, LoadTestAt
 * or LoadTest, and compares the resulting TdataProva (names, units, header items, row positions,
 * channel texts and extremes) with expected lists of strings. loadStepByStep repeats a load by
 * calling ReadNameLine, CountTestVectors and LoadTest one after another, and expectSameTests
 * checks that this gives the same test as the one-pass loader. Sample files under KVX_TEST_DATA
 * cover a damaged file, text encodings and warnings. Tests that compare parsed decimals pin the
 * separator to '.' with ScopedDecimalSeparator, so the expected numbers do not depend on the
 * locale.
 */
#include "testdata/TabFileLoader.h"

#include "base/Separators.h"

#include "support/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using kvx::base::ScopedDecimalSeparator;
using kvx::testdata::FieldCount;
using kvx::testdata::FilePosition;
using kvx::testdata::LoadingSettings;
using kvx::testdata::LoadTestFiles;
using kvx::testdata::TDatabuffer;
using kvx::testdata::TdataProva;
using kvx::testdata::Tdatavector;

namespace {

using Texts = std::vector<std::string>;

// Writes test files into a folder of their own for one test.
class TestFiles : public ::testing::Test {
protected:
    // Names the folder after the running test, so tests that write files with the same name, such
    // as banco.txt, never share them; the folder is removed first so leftovers of an earlier run
    // that stopped midway cannot change the result.
    void SetUp() override {
        m_folder = std::filesystem::path(::testing::TempDir()) /
                   ("kvx_loader_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    // Deletes the folder together with every file the test wrote through write.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Opens the file in binary mode so CR and LF bytes reach the disk exactly as given, with no
    // newline translation. The temporary stream is closed at the end of the statement, so the
    // content is on disk before the path is returned to the loader.
    std::string write(const std::string& name, const std::string& content) {
        const std::string path = (m_folder / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string folder() const { return m_folder.string(); }

private:
    std::filesystem::path m_folder;
};

// Gathers the text of each value in order, so a channel or the row index can be checked with a
// single EXPECT_EQ against a list of strings.
Texts textsOf(const Tdatavector& v) {
    Texts texts;
    for (int i = 0; i < v.Count(); ++i)
        texts.push_back(v.ValueText(i));
    return texts;
}

const LoadingSettings kAutomatic{1, 0};

// The example test of the loader's description: N = 3 on line 1.
const std::string kBancoFile =
    "3\tBanco 4\r\n"
    "Linea\r\n"
    "a\tb\tc\r\n"
    "u1\tu2\tu3\r\n"
    "anything\r\n"
    "1\t2\t3\r\n"
    "4\t5\t6\r\n"
    "7\t8\t9\r\n";

// Loads the file through the separate steps, each reading the file on its own.
bool loadStepByStep(TDatabuffer& set, const std::string& path, const LoadingSettings& settings) {
    std::int32_t n;
    if (!kvx::testdata::ReadNameLine(path, settings, n))
        return false;
    // The sum is taken in long long so that a large N cannot overflow; N = 2147483647 gives
    // 2147483650, which does not fit in int, so this path returns false.
    const long long dataLine = static_cast<long long>(n) + 3;
    if (dataLine > 2147483647)
        return false;
    int vectors;
    // The first argument is the data column; 0 reads from the first field, and the count comes
    // from the fields of the data row.
    if (!kvx::testdata::CountTestVectors(0, static_cast<int>(dataLine), path, vectors))
        return false;
    // LoadTest fills a test that already exists, so the test is created first with the counted
    // number of vectors.
    TdataProva& test = set.AddTest(vectors);
    // Positions are {column, line} pairs, and progress is passed as nullptr, so nothing is
    // reported.
    kvx::testdata::LoadTest(nullptr, {0, n}, {0, n + 1}, path, test, {0, static_cast<int>(dataLine)});
    // LoadTest leaves FileName empty, as LoadTestFillsAnExistingTestAndReportsProgress checks, so
    // it is set here the way the one-pass loader sets it.
    test.FileName = path;
    return true;
}

// Compares every field the loader fills. The ASSERT on the vector count stops the test before the
// loop would index a channel that only one side has.
void expectSameTests(const TdataProva& a, const TdataProva& b) {
    EXPECT_EQ(a.FileName, b.FileName);
    EXPECT_EQ(a.HeaderItems, b.HeaderItems);
    EXPECT_EQ(a.ChannelNames, b.ChannelNames);
    EXPECT_EQ(a.ChannelUnits, b.ChannelUnits);
    EXPECT_EQ(textsOf(a.RowIndex), textsOf(b.RowIndex));
    ASSERT_EQ(a.VectorCount(), b.VectorCount());
    for (int c = 0; c < a.VectorCount(); ++c) {
        // Labels each failure with its channel index.
        SCOPED_TRACE(c);
        EXPECT_EQ(textsOf(a.Channel(c)), textsOf(b.Channel(c)));
        EXPECT_EQ(a.Channel(c).MaxValue, b.Channel(c).MaxValue);
        EXPECT_EQ(a.Channel(c).MinValue, b.Channel(c).MinValue);
    }
}

} // namespace

// The first field is the text before the first tab, and the rest is everything after that tab,
// later tabs included. Blanks are kept in both parts, and a trailing tab adds no field. For
// example, "a\t\tb" counts 3 fields and splits into "a" and "\tb".
TEST(TabFileLoader, SplitsFieldsAtTabs) {
    struct Case { const char* line; int fields; const char* first; const char* rest; };
    const Case cases[] = {
        {"", 0, "", ""},
        {"abc", 1, "abc", ""},
        {"a\tb", 2, "a", "b"},
        {"a\t", 1, "a", ""},         // no empty field after a final tab
        {"\t", 1, "", ""},
        {"a\t\tb", 3, "a", "\tb"},   // two tabs in a row: an empty field between them
        {"\t\t", 2, "", "\t"},
        {" 12 \t x", 2, " 12 ", " x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(FieldCount(c.line), c.fields);
        const auto [first, rest] = kvx::testdata::SplitFirstField(c.line);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST_F(TestFiles, LoadsTheExampleInAutomaticAndAddressedMode) {
    ScopedDecimalSeparator separator('.');
    const std::string path = write("banco.txt", kBancoFile);
    // Addressed mode with HeaderRow 3 gives the same, whatever line 1 holds.
    const std::string addressed = write("addressed.txt", "x\tBanco 4" + kBancoFile.substr(kBancoFile.find('\r')));
    struct Case { std::string path; LoadingSettings settings; Texts headerItems; };
    const Case cases[] = {
        {path, kAutomatic, {"1,1#3", "2,1#Banco 4", "1,2#Linea"}},
        {addressed, {0, 3}, {"1,1#x", "2,1#Banco 4", "1,2#Linea"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TDatabuffer set;
        ASSERT_EQ(LoadTestFiles(set, {c.path}, nullptr, c.settings), 1);
        const TdataProva& test = set.Test(0);
        EXPECT_EQ(test.FileName, c.path);
        EXPECT_EQ(test.ChannelCount(), 3);
        EXPECT_EQ(test.ChannelNames, (Texts{"a", "b", "c"}));
        EXPECT_EQ(test.ChannelUnits, (Texts{"u1", "u2", "u3"}));
        EXPECT_EQ(test.HeaderItems, c.headerItems);
        EXPECT_EQ(textsOf(test.RowIndex), (Texts{"0", "1", "2"}));
        EXPECT_EQ(textsOf(test.Channel(0)), (Texts{"1", "4", "7"}));
        EXPECT_EQ(textsOf(test.Channel(2)), (Texts{"3", "6", "9"}));
        EXPECT_EQ(test.Channel(3).Count(), 0);  // the spare stays empty
        EXPECT_EQ(test.Channel(1).MinValue, 2);
        EXPECT_EQ(test.Channel(1).MaxValue, 8);
    }
}

TEST_F(TestFiles, FitsNamesAndChannelsToTheFirstDataRow) {
    // Addressed mode with HeaderRow 1: names on line 1, units on line 2, data from line 4.
    struct Case { const char* name; const char* content; int channels; Texts names; Texts units; Texts channel1; Texts rows; };
    const Case cases[] = {
        {"short_row", "a\tb\tc\nu\tu\tu\n-\n1\t2\t3\n4\n7\t8\t9\n", 3, {"a", "b", "c"}, {"u", "u", "u"},
         {"2", "8"}, {"0", "1", "2"}},  // the short row leaves channel 1 one value short
        {"two_names", "a\tb\nu\tu\tu\n-\n1\t2\t3\n", 3, {"a", "b", "?????"}, {"u", "u", "u"}, {"2"}, {"0"}},
        {"five_names", "a\tb\tc\td\te\nu\n-\n1\t2\t3\n", 3, {"a", "b", "c"}, {"u", "?????", "?????"}, {"2"}, {"0"}},
        {"wide_later_row", "a\tb\nu\tv\n-\n1\t2\n3\t4\t5\t6\n", 2, {"a", "b"}, {"u", "v"}, {"2", "4"}, {"0", "1"}},
        {"empty_line_no_final_end", "a\tb\nu\tv\n-\n1\t2\n\n3\t4", 2, {"a", "b"}, {"u", "v"}, {"2", "4"},
         {"0", "1", "2"}},  // an empty line adds a row position and no values
        {"blanks_kept", "a\tb\nu\tv\n-\n 12 \t x\t\n", 2, {"a", "b"}, {"u", "v"}, {" x"}, {"0"}},
        {"final_tab_row", "a\tb\nu\tv\n-\n1\t\n", 1, {"a"}, {"u"}, {}, {"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(std::string(c.name) + ".txt", c.content);
        TDatabuffer set;
        ASSERT_EQ(LoadTestFiles(set, {path}, nullptr, LoadingSettings{0, 1}), 1);
        const TdataProva& test = set.Test(0);
        EXPECT_EQ(test.ChannelCount(), c.channels);
        EXPECT_EQ(test.ChannelNames, c.names);
        EXPECT_EQ(test.ChannelUnits, c.units);
        EXPECT_TRUE(test.HeaderItems.empty());
        EXPECT_EQ(textsOf(test.Channel(1)), c.channel1);
        EXPECT_EQ(textsOf(test.RowIndex), c.rows);
    }
}

TEST_F(TestFiles, FirstLineWithoutANumberHoldsTheNames) {
    ScopedDecimalSeparator separator('.');
    const std::string path = write("names_first.txt", "Tempo\tP\r\ns\tbar\r\n-\r\n0.0\t100\r\n0.5\t103.5\r\n");
    TDatabuffer set;
    ASSERT_EQ(LoadTestFiles(set, {path}, nullptr, kAutomatic), 1);
    const TdataProva& test = set.Test(0);
    EXPECT_EQ(test.ChannelNames, (Texts{"Tempo", "P"}));
    EXPECT_EQ(test.ChannelUnits, (Texts{"s", "bar"}));
    EXPECT_EQ(textsOf(test.Channel(1)), (Texts{"100", "103.5"}));
    EXPECT_EQ(test.Channel(1).MaxValue, 103.5);
    EXPECT_TRUE(test.HeaderItems.empty());
}

// LoadTestFiles returns how many files it loaded. It passes over a file that does not exist and a
// directory, and keeps the order of the rest, so the tests become first and third.
TEST_F(TestFiles, SkipsFilesThatCannotBeRead) {
    const std::string first = write("first.txt", kBancoFile);
    const std::string third = write("third.txt", "1\nu\n-\n5\n");
    TDatabuffer set;
    const std::vector<std::string> paths = {first, folder() + "/missing.txt", folder(), third};
    EXPECT_EQ(LoadTestFiles(set, paths, nullptr, kAutomatic), 2);
    ASSERT_EQ(set.TestCount(), 2);
    EXPECT_EQ(set.Test(0).FileName, first);
    EXPECT_EQ(set.Test(1).FileName, third);
    // The arguments are test, channel and row: test 1, channel 0, row 0 is the single value "5" of
    // third.txt.
    EXPECT_EQ(set.ValueText(1, 0, 0), "5");

    // The addressed mode does not open the file to find the name line, but
    // counting the vectors does.
    EXPECT_EQ(LoadTestFiles(set, {folder() + "/missing.txt"}, nullptr, LoadingSettings{0, 1}), 0);
    // Starting n at -1 shows that ReadNameLine writes it: addressed mode returns HeaderRow 7
    // without touching the file, while automatic mode fails and sets 0.
    std::int32_t n = -1;
    EXPECT_TRUE(kvx::testdata::ReadNameLine(folder() + "/missing.txt", LoadingSettings{0, 7}, n));
    EXPECT_EQ(n, 7);
    EXPECT_FALSE(kvx::testdata::ReadNameLine(folder() + "/missing.txt", kAutomatic, n));
    EXPECT_EQ(n, 0);
    int vectors = -1;
    // Counting vectors needs the file open, so a directory path fails.
    EXPECT_FALSE(kvx::testdata::CountTestVectors(0, 1, folder(), vectors));
}

TEST_F(TestFiles, LinesEndAtTheFirstCarriageReturnOrLineFeed) {
    // HeaderRow -2 puts the data on line 1, so every line is a row.
    struct Case { const char* name; std::string content; Texts channel0; int rows; };
    const Case cases[] = {
        {"crlf", "1\t2\r\n3\t4\r\n", {"1", "3"}, 2},
        {"lf_without_final_end", "1\t2\n3\t4", {"1", "3"}, 2},
        {"cr_only", "1\t2\r3\t4\r5\t6\r", {"1"}, 1},  // one line: its text ends at the first CR
        {"cr_then_text", "1\rlost\n3\t4\n", {"1", "3"}, 2},
        {"cr_cr_lf", "1\r\r\n2", {"1", "2"}, 2},
        {"empty_lines", "1\n\r\n\n2\n", {"1", "2"}, 4},
        {"only_a_line_end", "\r\n", {}, 1},
        {"empty_file", "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(std::string(c.name) + ".txt", c.content);
        TDatabuffer set;
        // HeaderRow -2 gives a data line of -2 + 3 = 1. The cases show that only LF starts a new
        // line and that a line's text stops at its first CR. So "1\rlost\n" yields "1", and an
        // empty line still takes a row position.
        ASSERT_EQ(LoadTestFiles(set, {path}, nullptr, LoadingSettings{0, -2}), 1);
        const TdataProva& test = set.Test(0);
        EXPECT_EQ(test.RowIndex.Count(), c.rows);
        if (c.channel0.empty()) {
            EXPECT_EQ(test.ChannelCount(), 0);
        } else {
            EXPECT_EQ(textsOf(test.Channel(0)), c.channel0);
        }
    }
}

// A 6 MB field (6 << 20 = 6291456 bytes) comes back whole, and the row after it still loads.
TEST_F(TestFiles, LongLinesAndCarriageReturnOnlyFilesStayBounded) {
    ScopedDecimalSeparator separator('.');
    // A data line of 6 MB in its middle field.
    const std::string big(6 << 20, '7');
    const std::string longLine = write("long_line.txt", "2\na\tb\tc\nu\n-\n1\t" + big + "\t3\n4\t5\t6\n");
    TDatabuffer set;
    ASSERT_EQ(LoadTestFiles(set, {longLine}, nullptr, kAutomatic), 1);
    EXPECT_EQ(set.Test(0).Channel(1).ValueTextView(0).size(), big.size());
    EXPECT_EQ(set.ValueText(0, 2, 1), "6");

    // 4 MB of CR-separated rows: one line, whose text is the first segment.
    std::string crOnly = "1\ra\tb\rs\tbar\r-\r";
    while (crOnly.size() < (4u << 20))
        crOnly += "1.5\t2.5\r";
    const std::string crPath = write("cr_only.txt", crOnly);
    TDatabuffer crSet;
    // The file has no LF, so it is one line whose text is "1". That gives N = 1 and a data line of
    // 4, which the file does not have.
    ASSERT_EQ(LoadTestFiles(crSet, {crPath}, nullptr, kAutomatic), 1);
    const TdataProva& test = crSet.Test(0);
    EXPECT_EQ(test.ChannelCount(), 0);  // there is no line 4
    EXPECT_EQ(test.ChannelNames, (Texts{}));
    EXPECT_EQ(test.RowIndex.Count(), 0);

    // Data rows followed by 5 MB of CR-separated rows: one more line.
    std::string tail = "2\na\tb\nu\n-\n1\t2\n";
    while (tail.size() < (5u << 20))
        tail += "3\t4\r";
    const std::string tailPath = write("cr_tail.txt", tail + "\n5\t6\n");
    TDatabuffer tailSet;
    ASSERT_EQ(LoadTestFiles(tailSet, {tailPath}, nullptr, kAutomatic), 1);
    EXPECT_EQ(textsOf(tailSet.Test(0).Channel(0)), (Texts{"1", "3", "5"}));
    EXPECT_EQ(textsOf(tailSet.Test(0).Channel(1)), (Texts{"2", "4", "6"}));

    // A 3 MB first line without any line end, in automatic mode.
    const std::string oneLine = write("one_line.txt", std::string(3 << 20, 'x'));
    TDatabuffer oneSet;
    ASSERT_EQ(LoadTestFiles(oneSet, {oneLine}, nullptr, kAutomatic), 1);
    EXPECT_EQ(oneSet.Test(0).ChannelCount(), 0);
    EXPECT_EQ(oneSet.Test(0).ChannelNames.size(), 0u);
}

TEST_F(TestFiles, NameLineBeyondTheEndOfTheFile) {
    const std::string automatic = write("far.txt", "9\tBanco\n\nx\t \ty\n1\t2\n");
    const std::string huge = write("huge.txt", "2147483647\tBanco\n\nx\t \ty\n1\t2\n");
    struct Case { std::string path; LoadingSettings settings; std::string firstItem; };
    const Case cases[] = {
        {automatic, kAutomatic, "1,1#9"},
        {automatic, {0, 1000}, "1,1#9"},
        {huge, kAutomatic, "1,1#2147483647"},  // N + 3 does not overflow
        {automatic, {0, 2147483647}, "1,1#9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.HeaderRow);
        TDatabuffer set;
        ASSERT_EQ(LoadTestFiles(set, {c.path}, nullptr, c.settings), 1);
        const TdataProva& test = set.Test(0);
        EXPECT_EQ(test.ChannelCount(), 0);  // V = 1: the line past the end reads as empty
        EXPECT_TRUE(test.ChannelNames.empty());
        EXPECT_TRUE(test.ChannelUnits.empty());
        EXPECT_EQ(test.RowIndex.Count(), 0);
        // Every line is a header row; blank fields are left out.
        EXPECT_EQ(test.HeaderItems,
                  (Texts{c.firstItem, "2,1#Banco", "1,3#x", "3,3#y", "1,4#1", "2,4#2"}));
    }
}

TEST_F(TestFiles, OnePassMatchesTheStepByStepReading) {
    ScopedDecimalSeparator separator('.');
    // Seed 7 makes the 65536 random bytes the same on every run.
    std::mt19937 random(7);
    std::string binary(1 << 16, '\0');
    for (char& c : binary)
        c = static_cast<char>(random() % 256);
    const std::vector<std::string> paths = {
        write("banco.txt", kBancoFile),
        write("n_zero.txt", "0\tz\nnames\tb\nunits\n1\t2\n3\t4\n"),
        write("n_minus_one.txt", "-1\tz\nnames\tb\n1\t2\n3\t4\n"),
        write("n_minus_five.txt", "-5\tz\n1\t2\n3\t4\n"),
        write("n_hex.txt", "$2\tz\n\t\nnames\tb\nunits\n-\n1\t2\n"),
        write("n_text.txt", "Tempo\tP\ns\tbar\n-\n0\t1\n"),
        write("blank_header.txt", "4\t \t\r\n \tA \t\r\n\r\nn1\tn2\r\nu1\r\n-\r\n1\t2\t3\r\n"),
        write("empty.txt", ""),
        write("cr_only.txt", "3\rx\ry\r1\t2\r"),
        write("binary.bin", binary),
        write("binary_lines.bin", "1\n" + binary.substr(0, 5000) + "\n\n" + binary.substr(5000)),
    };
    // The settings include negative, zero and out-of-range header rows. With {0, -3} the data line
    // works out to 0.
    const LoadingSettings settings[] = {kAutomatic, {0, 1}, {0, 0}, {0, -3}, {0, -2}, {0, 4}, {0, 99}};
    for (const LoadingSettings& setting : settings) {
        for (const std::string& path : paths) {
            SCOPED_TRACE(path + " header row " + std::to_string(setting.HeaderRow) +
                         (setting.LoadingType ? " automatic" : ""));
            TDatabuffer onePass;
            TDatabuffer steps;
            const bool loaded = LoadTestFiles(onePass, {path}, nullptr, setting) == 1;
            // Both paths must agree on whether each file loads, and when it does, on its whole
            // content.
            ASSERT_EQ(loaded, loadStepByStep(steps, path, setting));
            if (loaded)
                expectSameTests(onePass.Test(0), steps.Test(0));
        }
    }
}

TEST_F(TestFiles, ExplicitPositionsSkipTheLeadingColumns) {
    const std::string path = write("model.txt",
                                   "h1\th2\n"
                                   "id\ta\tb\n"
                                   "-\tu1\tu2\n"
                                   "r1\t1\t2\n"
                                   "r2\t3\t4\t5\n");
    struct Case { int dataColumn; int vectors; Texts channel0; };
    const Case cases[] = {
        {0, 4, {"r1", "r2"}},  // 0 and 1 both mean the first field, but V = F - X + 1
        {1, 3, {"r1", "r2"}},
        {2, 2, {"1", "3"}},
        {3, 1, {}},
        {-4, 4, {"r1", "r2"}},  // a negative column counts as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataColumn);
        TDatabuffer set;
        ASSERT_TRUE(kvx::testdata::LoadTestAt(set, path, {2, 2}, {2, 3}, {c.dataColumn, 4}, nullptr));
        const TdataProva& test = set.Test(0);
        EXPECT_EQ(test.VectorCount(), c.vectors);
        EXPECT_EQ(test.FileName, path);
        EXPECT_EQ(test.HeaderItems, (Texts{"1,1#h1", "2,1#h2"}));
        if (c.vectors > 1) {
            EXPECT_EQ(textsOf(test.Channel(0)), c.channel0);
        }
        // A test with V vectors expects V - 1 names; max keeps V = 1 from asking for a negative
        // count.
        const std::size_t channels = static_cast<std::size_t>(std::max(c.vectors - 1, 0));
        const Texts names = {"a", "b", "?????"};
        EXPECT_EQ(test.ChannelNames, Texts(names.begin(), names.begin() + static_cast<long>(channels)));
    }
    TDatabuffer set;
    // Column 4 on a 3-field row gives V = 3 - 4 + 1 = 0. LoadTestAt then reports failure and adds
    // no test.
    EXPECT_FALSE(kvx::testdata::LoadTestAt(set, path, {2, 2}, {2, 3}, {4, 4}, nullptr));  // V = 0
    EXPECT_EQ(set.TestCount(), 0);

    // A data row of 70000 fields is damage, not 70000 channels.
    const std::string wide = write("wide.txt", "1\nu\n-\n" + std::string(69999, '\t') + "x\n");
    EXPECT_EQ(LoadTestFiles(set, {wide}, nullptr, kAutomatic), 0);
    int vectors = 0;
    EXPECT_FALSE(kvx::testdata::CountTestVectors(0, 4, wide, vectors));
    EXPECT_TRUE(kvx::testdata::CountTestVectors(5000, 4, wide, vectors));
    // Starting at column 5000 gives 70000 - 5000 + 1 = 65001 vectors, so the count succeeds.
    EXPECT_EQ(vectors, 65001);
}

TEST_F(TestFiles, LoadTestFillsAnExistingTestAndReportsProgress) {
    ScopedDecimalSeparator separator('.');
    const std::string path = write("banco.txt", kBancoFile);
    TDatabuffer set;
    // AddTest(3) gives the test three vectors, and LoadTest replaces the old header items instead
    // of appending to them.
    TdataProva& test = set.AddTest(3);  // two channels for three data columns
    test.HeaderItems = {"old"};
    kvx::testsupport::ProgressRecorder progress;
    kvx::testdata::LoadTest(&progress, {0, 3}, {0, 4}, path, test, {0, 6});
    // Every line counts with its text, line ends excluded: 8 lines of CRLF,
    // and filling an existing test does not report the end as 100.
    const auto size = static_cast<std::int64_t>(kBancoFile.size());
    EXPECT_EQ(progress.shown(), std::vector<std::string>{"Prova: " + path});
    ASSERT_FALSE(progress.steps().empty());
    EXPECT_EQ(progress.steps().front(), 0);
    // kBancoFile is 66 bytes, and its 8 CRLFs make 16 of them, so the last step is (66 - 16) * 100
    // / 66 = 75.
    EXPECT_EQ(progress.steps().back(), static_cast<int>((size - 16) * 100 / size));
    EXPECT_EQ(test.ChannelNames, (Texts{"a", "b"}));
    EXPECT_EQ(test.HeaderItems, (Texts{"1,1#3", "2,1#Banco 4", "1,2#Linea"}));
    EXPECT_EQ(textsOf(test.Channel(1)), (Texts{"2", "5", "8"}));
    // Only names a and b fit the created test, so the third vector stays empty.
    EXPECT_EQ(test.Channel(2).Count(), 0);
    EXPECT_EQ(test.Channel(1).MaxValue, 8);
    EXPECT_TRUE(test.FileName.empty());  // the caller sets it
}

TEST(TabFileLoaderSamples, DamagedFileLoadsWhatItHolds) {
    ScopedDecimalSeparator separator('.');
    TDatabuffer set;
    const std::string path = std::string(KVX_TEST_DATA) + "/tests/danneggiato.txt";
    // The sample holds non-numeric cells, an empty line, a short row and no final line end.
    ASSERT_TRUE(kvx::testdata::LoadSingleTest(set, path, kAutomatic));
    const TdataProva& test = set.Test(0);
    EXPECT_EQ(test.ChannelCount(), 7);
    EXPECT_EQ(test.ChannelNames[6], "Velocit\xE0");  // Windows-1252 kept byte for byte
    EXPECT_EQ(test.ChannelUnits[4], "\xB0" "C");
    EXPECT_EQ(test.RowIndex.Count(), 60);
    // "n.d." and "#ERR" are counted and passed over by the extremes.
    EXPECT_EQ(test.Channel(3).MinValue, -0.172);
    EXPECT_EQ(test.Channel(3).MaxValue, 36.563);
    EXPECT_EQ(test.Channel(3).NotNumberCount(), 1);
    EXPECT_EQ(test.Channel(4).MinValue, 38.03);
    EXPECT_EQ(test.Channel(4).MaxValue, 43.17);
    EXPECT_EQ(test.Channel(4).NotNumberCount(), 1);
    EXPECT_EQ(test.Channel(2).MinValue, -0.47);
    // Every text in channel 1 is counted as a non-number.
    EXPECT_EQ(test.Channel(1).NotNumberCount(), test.Channel(1).Count());  // "Avvio", "Regime", ...
    // The empty line took a row position and no values.
    EXPECT_EQ(test.Channel(2).ValueText(22), " 12.5 ");
    // The short row left channel 6 one value short; the last row (no final
    // line end) is loaded.
    EXPECT_EQ(test.Channel(6).Count(), 58);
    // Index 57 is the last of the 58 values, taken from the final row that has no line end.
    EXPECT_EQ(test.Channel(6).ValueText(57), "49");
}

TEST(TabFileLoaderSamples, ReadsUtf8FilesAsWindows1252AndSkipsTheByteOrderMark) {
    ScopedDecimalSeparator separator('.');
    struct Case {
        const char* file;
        Texts names;
        Texts units;
        const char* lastTemperature;  // channel 1 of the last row
    };
    const Case cases[] = {
        {"utf8_byte_order_mark.txt", {"Tempo", "Temperatura", "Velocit\xE0"}, {"s", "\xB0" "C", "giri/min"}, "n.d."},
        {"utf8_without_byte_order_mark.txt", {"Tempo", "Temperatura", "Velocit\xE0"}, {"s", "\xB0" "C", "giri/min"},
         "n.d."},
        // Windows-1252 stays the default: its bytes are kept as they are.
        {"windows1252_degrees.txt", {"Tempo", "Temperatura", "Velocit\xE0"}, {"s", "\xB0" "C", "giri/min"}, "n.d."},
        // Valid UTF-8 at the top, one Windows-1252 byte further down: the
        // file is not UTF-8, so nothing is converted.
        {"utf8_then_windows1252_byte.txt", {"Tempo", "Temperatura", "Velocit\xC3\xA0"},
         {"s", "\xC2\xB0" "C", "giri/min"}, "22\xB0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(KVX_TEST_DATA) + "/tests/" + c.file;
        TDatabuffer set;
        // LoadTestFile returns whether the file loaded, a failure reason and a list of warnings.
        const kvx::testdata::TestFileLoad load = kvx::testdata::LoadTestFile(set, path, kAutomatic);
        ASSERT_TRUE(load.loaded) << load.failure;
        EXPECT_TRUE(load.warnings.empty());
        const TdataProva& test = set.Test(0);
        // The name line 3 is read from line 1 behind the byte-order mark.
        EXPECT_EQ(test.HeaderItems, (Texts{"1,1#3", "2,1#Banco prova", "1,2#Operatore", "2,2#M. Rossi"}));
        EXPECT_EQ(test.ChannelNames, c.names);
        EXPECT_EQ(test.ChannelUnits, c.units);
        const Tdatavector& temperature = test.Channel(1);
        EXPECT_EQ(temperature.ValueText(temperature.Count() - 1), c.lastTemperature);
        EXPECT_EQ(temperature.MaxValue, 21);
        // The steps that read the file one by one see the same.
        TDatabuffer stepwise;
        ASSERT_TRUE(loadStepByStep(stepwise, path, kAutomatic));
        // FileName is copied over so that only the loaded content is compared.
        stepwise.Test(0).FileName = test.FileName;
        expectSameTests(stepwise.Test(0), test);
    }

    // Addressed mode, names on line 1: the mark is not part of the first name.
    TDatabuffer set;
    ASSERT_TRUE(LoadTestFiles(set, {std::string(KVX_TEST_DATA) + "/tests/utf8_byte_order_mark.txt"}, nullptr,
                              LoadingSettings{0, 1}) == 1);
    EXPECT_EQ(set.Test(0).ChannelNames.front(), "3");
}

TEST_F(TestFiles, ConvertsUtf8ValueTextsWhereWindows1252HoldsThem) {
    ScopedDecimalSeparator separator('.');
    const std::string path =
        write("fasi.txt", "2\nFase\tValore\n-\tV\n-\nAvvio\t1\nFermo pi\xC3\xB9\t2\n\xE2\x82\xAC 3\t3\n\xCE\xA9\t4\n");
    TDatabuffer set;
    ASSERT_TRUE(kvx::testdata::LoadTestFile(set, path, kAutomatic).loaded);
    // Value texts are converted where Windows-1252 has the character, and a character without one
    // becomes "?". The numeric channel beside them parses normally.
    EXPECT_EQ(textsOf(set.Test(0).Channel(0)), (Texts{"Avvio", "Fermo pi\xF9", "\x80 3", "?"}));
    EXPECT_EQ(textsOf(set.Test(0).Channel(1)), (Texts{"1", "2", "3", "4"}));
    EXPECT_EQ(set.Test(0).Channel(1).MaxValue, 4);
}

TEST_F(TestFiles, SaysWhyAFileDoesNotLoad) {
    const std::string locked = write("locked.txt", kBancoFile);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // An account such as root can read the file despite the permissions, and then the load is
    // expected to succeed.
    const bool lockedIsReadable = std::ifstream(locked).is_open();  // as root, it is
    struct Case { std::string path; const char* reason; };
    const Case cases[] = {
        {folder() + "/missing.txt", "no such file"},
        {folder(), "is a directory"},
        {locked, lockedIsReadable ? "" : "permission denied"},
        {write("wide.txt", "1\nu\n-\n" + std::string(69999, '\t') + "x\n"),
         "more than 65535 fields on the first data row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TDatabuffer set;
        const kvx::testdata::TestFileLoad load = kvx::testdata::LoadTestFile(set, c.path, kAutomatic);
        // A test counts as loaded exactly when no failure reason is expected, and only then is it
        // added to the set.
        EXPECT_EQ(load.loaded, std::string(c.reason).empty());
        EXPECT_EQ(load.failure, c.reason);
        EXPECT_EQ(set.TestCount(), load.loaded ? 1 : 0);
    }
    // Gives the owner its permissions back after the check.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST_F(TestFiles, WarnsOfANamesLinePastTheEndAndOfATestWithoutChannels) {
    using Kind = kvx::testdata::LoadWarning::Kind;
    const std::string samples = std::string(KVX_TEST_DATA) + "/tests/";
    struct Case {
        std::string path;
        LoadingSettings settings;
        std::vector<Kind> kinds;
        const char* message;
    };
    const Case cases[] = {
        {samples + "names_line_past_end.txt", kAutomatic, {Kind::NameLinePastEnd},
         "names line 12 is past the end of the file (3 lines)"},
        {samples + "prova1.txt", LoadingSettings{0, 400}, {Kind::NameLinePastEnd},
         "names line 400 is past the end of the file (247 lines)"},
        {samples + "no_data_rows.txt", kAutomatic, {Kind::NoChannels},
         "no channels: the first data row would be line 5, the file has 4 lines"},
        {write("empty_first_row.txt", "1\nu\n-\n\n1\t2\n"), kAutomatic, {Kind::NoChannels},
         "no channels: the first data row (line 4) has no fields"},
        {samples + "prova1.txt", kAutomatic, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TDatabuffer set;
        const kvx::testdata::TestFileLoad load = kvx::testdata::LoadTestFile(set, c.path, c.settings);
        // A warning does not stop the load: the test is added with whatever the file gave.
        ASSERT_TRUE(load.loaded);  // the test is there, with what the file gave
        ASSERT_EQ(load.warnings.size(), c.kinds.size());
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            EXPECT_EQ(load.warnings[i].kind, c.kinds[i]);
            EXPECT_EQ(load.warnings[i].path, c.path);
            EXPECT_EQ(load.warnings[i].message(), c.message);
        }
        // Every warning case leaves the test with no channels.
        if (!c.kinds.empty())
            EXPECT_EQ(set.Test(0).ChannelCount(), 0);
    }
}

TEST_F(TestFiles, ProgressStepsThroughThePercentagesOfTheFileOnce) {
    std::string content = "1\na\tb\nu\tv\n-\n";
    // About 3 MB of rows (3u << 20 = 3145728 bytes), enough for many distinct percentage steps.
    while (content.size() < (3u << 20))
        content += "1.25\t2.5\r\n";
    const std::string path = write("large.txt", content);
    kvx::testsupport::ProgressRecorder progress;
    TDatabuffer set;
    ASSERT_TRUE(kvx::testdata::LoadTestFile(set, path, kAutomatic, &progress).loaded);
    // The first recorded call shows the test's title with a range of 100.
    EXPECT_EQ(progress.calls.front(), "show Prova: " + path + " 100");
    const std::vector<int> steps = progress.steps();
    ASSERT_GE(steps.size(), 3u);  // the start, at least one step, the end
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(steps.back(), 100);
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_GT(steps[i], steps[i - 1]);  // rising, each percentage once

    // A file that does not open shows nothing.
    kvx::testsupport::ProgressRecorder none;
    EXPECT_FALSE(kvx::testdata::LoadTestFile(set, path + ".absent", kAutomatic, &none).loaded);
    // A path that cannot be opened leaves the recorder without a single call.
    EXPECT_TRUE(none.calls.empty());
}
