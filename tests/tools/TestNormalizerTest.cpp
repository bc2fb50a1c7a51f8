/*
 * Checks the normalizer. NormalizeTest resamples the chosen channels of a loaded test onto evenly
 * spaced values of the first chosen channel, fitting each other channel with a polynomial of the
 * given degree. WriteNormalizedFile writes the result as a tab file in the automatic layout. Other
 * tests cover how refusals name the channel and file line of a bad value through FindValueLine,
 * the combined LoadTestToNormalize and NormalizeTestToFile flow, FillPreviewTest and
 * NormalizedFileName. Numbers are read with either decimal separator and written with the system
 * one, so most tests fix the separator first.
 */
#include "tools/TestNormalizer.h"

#include "ToolsTestFiles.h"

#include "base/Separators.h"
#include "testdata/TDatabuffer.h"
#include "testdata/TabFileLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace kvx::tools {
namespace {

using testing::readText;
using testing::TempFolder;
using testing::writeText;

// Line 1 names line 3; X unsorted, Y = X squared, Z constant.
const char* const kParabola =
    "3\tBanco\r\n"
    "\r\n"
    "X\tY\tZ\r\n"
    "s\tm\tkg\r\n"
    "\r\n"
    "3\t9\t7\r\n"
    "0\t0\t7\r\n"
    "4\t16\t7\r\n"
    "1\t1\t7\r\n"
    "2\t4\t7\r\n";

// Keeps the data set alive, since test() hands out a reference into it.
struct Loaded {
    testdata::TDatabuffer set;
    testdata::TdataProva& test() { return set.Test(0); }
};

// Loads with default settings, the same automatic layout that WriteNormalizedFile produces.
void load(Loaded& loaded, const std::string& path) {
    ASSERT_TRUE(testdata::LoadSingleTest(loaded.set, path, testdata::LoadingSettings{}));
}

TEST(NormalizeTest, ParabolaComesBackOnEvenlySpacedX) {
    base::ScopedDecimalSeparator dot('.');
    TempFolder folder;
    writeText(folder / "p.txt", kParabola);
    Loaded loaded;
    load(loaded, folder / "p.txt");
    const auto result = NormalizeTest(loaded.test(), {0, 1, 2}, 9, 2, 6);
    ASSERT_TRUE(result.ok()) << result.error().message;
    ASSERT_EQ(result->channels.size(), 3u);
    ASSERT_EQ(result->channels[0].size(), 9u);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const double x = 0.5 * i;
        EXPECT_EQ(result->channels[0][static_cast<std::size_t>(i)], x);
        EXPECT_NEAR(result->channels[1][static_cast<std::size_t>(i)], x * x, 1.6e-4);
        EXPECT_EQ(result->channels[2][static_cast<std::size_t>(i)], 7.0);
    }
    EXPECT_EQ(result->names, (std::vector<std::string>{"X", "Y", "Z"}));
    EXPECT_EQ(result->units, (std::vector<std::string>{"s", "m", "kg"}));

    // Fewer points than data rows: one point per row.
    const auto few = NormalizeTest(loaded.test(), {0, 1}, 3, 2, 6);
    ASSERT_TRUE(few.ok());
    // kParabola has five data rows, hence 5.
    EXPECT_EQ(few->channels[1].size(), 5u);
}

TEST(NormalizeTest, ReadsEitherSeparatorAndWritesTheSystemOne) {
    struct Case {
        char fileSeparator;
        char systemSeparator;
    };
    const Case cases[] = {{',', ','}, {',', '.'}, {'.', ','}, {'.', '.'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("file ") + c.fileSeparator + " system " + c.systemSeparator);
        base::ScopedDecimalSeparator system(c.systemSeparator);
        TempFolder folder;
        // X halved: 1.5, 0, 2, 0.5, 1.
        std::string text = "3\r\n\r\nX\tY\r\ns\tm\r\n\r\n1.5\t2.25\r\n0\t0\r\n2\t4\r\n0.5\t0.25\r\n1\t1\r\n";
        // Every point in the text becomes the file's separator, which gives each of the four
        // file/system pairings.
        for (char& ch : text)
            if (ch == '.')
                ch = c.fileSeparator;
        writeText(folder / "half.txt", text);
        Loaded loaded;
        load(loaded, folder / "half.txt");
        const auto result = NormalizeTest(loaded.test(), {0, 1}, 9, 2, 6);
        ASSERT_TRUE(result.ok()) << result.error().message;
        for (int i = 0; i < 9; ++i) {
            // X spans 0 to 2 over 9 points, so the step is 0.25.
            const double x = 0.25 * i;
            EXPECT_EQ(result->channels[0][static_cast<std::size_t>(i)], x);
            EXPECT_NEAR(result->channels[1][static_cast<std::size_t>(i)], x * x, 1e-4);
        }
        ASSERT_TRUE(WriteNormalizedFile(folder / "half.NRM", *result).ok());
        const std::string written = readText(folder / "half.NRM");
        // The second written row starts with 0.25, so its text shows which separator was written.
        const std::string row = std::string("0") + c.systemSeparator + "25\t";
        EXPECT_NE(written.find("\r\n" + row), std::string::npos) << written;
    }
}

TEST(WriteNormalizedFile, WritesTheAutomaticLayoutThatLoadsBack) {
    base::ScopedDecimalSeparator dot('.');
    TempFolder folder;
    writeText(folder / "p.txt", kParabola);
    Loaded loaded;
    load(loaded, folder / "p.txt");
    // The chosen order 0, 2, 1 is kept in the output, so Z comes before Y. 5 points over 0 to 4
    // give whole X values.
    const auto result = NormalizeTest(loaded.test(), {0, 2, 1}, 5, 2, 6);
    ASSERT_TRUE(result.ok());
    const std::string path = folder / NormalizedFileName("risultato.txt");
    EXPECT_EQ(path, folder / "risultato.NRM");
    ASSERT_TRUE(WriteNormalizedFile(path, *result).ok());
    const std::string text = readText(path);
    const std::string head = "3\r\n\r\nX\tZ\tY\t\r\ns\tkg\tm\t\r\n\r\n0\t7\t";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    Loaded back;
    load(back, path);
    const testdata::TdataProva& test = back.test();
    EXPECT_EQ(test.ChannelNames, (std::vector<std::string>{"X", "Z", "Y"}));
    EXPECT_EQ(test.ChannelUnits, (std::vector<std::string>{"s", "kg", "m"}));
    EXPECT_EQ(test.Channel(0).Count(), 5);
    EXPECT_EQ(test.Channel(0).ValueText(4), "4");
    // The file loads back through the automatic loader, with row 4 of X at 4 and Z still 7.
    EXPECT_EQ(test.Channel(1).ValueText(2), "7");
}

TEST(WriteNormalizedFile, AnUnwritableTargetLeavesNoFile) {
    TempFolder folder;
    writeText(folder / "blocker", "x");
    NormalizedTest result;
    result.names = {"X", "Y"};
    result.units = {"s", "m"};
    result.channels = {{0, 1}, {2, 3}};
    const auto written = WriteNormalizedFile(folder / "blocker/out.NRM", result);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().message.find("out.NRM"), std::string::npos);
    // Only blocker is left, so no partial output remains.
    EXPECT_EQ(testing::entryCount(folder.path()), 1);
}

TEST(NormalizeTest, RefusesWhatWouldGiveAWrongResult) {
    base::ScopedDecimalSeparator dot('.');
    struct Case {
        const char* name;
        const char* rows;  // data rows from line 6 on, channels X, Y, Z
        std::vector<int> channels;
        int points;
        int degree;
        std::vector<std::string> messageParts;
    };
    const Case cases[] = {
        {"text in a chosen channel", "0\t1\t1\r\n1\tn.d.\t1\r\n2\t3\t1\r\n", {0, 1}, 200, 2,
         {"\"Y[m]\"", "line 7", "n.d."}},
        {"a short row", "0\t1\t1\r\n1\t2\r\n2\t3\t1\r\n", {0, 2}, 200, 2, {"\"Z[kg]\"", "2 values", "3"}},
        {"one X value", "5\t1\t1\r\n5\t2\t1\r\n", {0, 1}, 200, 2, {"\"X[s]\"", "one value"}},
        {"a fit that overflows", "0\t1e308\t1\r\n1\t-1e308\t1\r\n2\t1e308\t1\r\n", {0, 1}, 200, 2,
         {"fit", "\"Y[m]\""}},
        {"an unknown channel", "0\t1\t1\r\n1\t2\t1\r\n", {0, -1}, 200, 2, {"-1"}},
        {"one channel", "0\t1\t1\r\n1\t2\t1\r\n", {0}, 200, 2, {"two channels"}},
        {"no point", "0\t1\t1\r\n1\t2\t1\r\n", {0, 1}, 0, 2, {"points", "10000000"}},
        {"too many points", "0\t1\t1\r\n1\t2\t1\r\n", {0, 1}, 10000001, 2, {"10000001"}},
        {"degree 8", "0\t1\t1\r\n1\t2\t1\r\n", {0, 1}, 200, 8, {"degree", "8"}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(folder / "bad.txt", std::string("3\r\n\r\nX\tY\tZ\r\ns\tm\tkg\r\n\r\n") + c.rows);
        Loaded loaded;
        load(loaded, folder / "bad.txt");
        const auto result = NormalizeTest(loaded.test(), c.channels, c.points, c.degree, 6);
        ASSERT_FALSE(result.ok());
        for (const std::string& part : c.messageParts)
            EXPECT_NE(result.error().message.find(part), std::string::npos) << result.error().message;
    }
}

TEST(NormalizeTest, TheLineOfABadValueIsFoundPastEmptyRows) {
    base::ScopedDecimalSeparator dot('.');
    TempFolder folder;
    // Line 7 is empty: Y's third value comes from line 9, not 8.
    writeText(folder / "t.txt", "3\r\n\r\nX\tY\r\ns\tm\r\n\r\n0\t1\r\n\r\n2\t3\r\n3\tn.d.\r\n");
    Loaded loaded;
    load(loaded, folder / "t.txt");
    // Passing the file path lets the refusal read the file to find the real line of the value.
    const auto refused = NormalizeTest(loaded.test(), {0, 1}, 10, 2, 6, folder / "t.txt");
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("\"Y[m]\", line 9: \"n.d.\""), std::string::npos) << refused.error().message;
    // Without the file only the data row can be named.
    const auto rowOnly = NormalizeTest(loaded.test(), {0, 1}, 10, 2, 6);
    ASSERT_FALSE(rowOnly.ok());
    EXPECT_NE(rowOnly.error().message.find("data row 3"), std::string::npos) << rowOnly.error().message;

    // A short row: the channel past its fields gets no value from it.
    writeText(folder / "s.txt", "3\r\n\r\nX\tY\r\ns\tm\r\n\r\n0\t1\r\n1\r\n2\t3\r\n");
    EXPECT_EQ(FindValueLine(folder / "s.txt", 6, 1, 1), 8);
    EXPECT_EQ(FindValueLine(folder / "s.txt", 6, 0, 1), 7);
    EXPECT_EQ(FindValueLine(folder / "missing.txt", 6, 0, 0), 0);
}

TEST(NormalizeTest, TextInAChannelNotChosenIsNoObstacle) {
    base::ScopedDecimalSeparator dot('.');
    TempFolder folder;
    writeText(folder / "t.txt", "3\r\n\r\nX\tY\tNote\r\ns\tm\t-\r\n\r\n0\t1\tok\r\n1\t3\tn.d.\r\n2\t5\t\r\n");
    Loaded loaded;
    load(loaded, folder / "t.txt");
    // Note holds text but is not chosen. The fit through (0,1), (1,3) and (2,5) is a straight
    // line, so the middle point is 3.
    const auto result = NormalizeTest(loaded.test(), {0, 1}, 3, 2, 6);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_NEAR(result->channels[1][1], 3.0, 1e-5);
}

// The one flow the command line and the normalizer window run: load the
// file, fit, write; each refusal says which step refused.
TEST(NormalizeTestToFile, LoadsFitsAndWritesOrSaysWhichStepRefused) {
    base::ScopedDecimalSeparator dot('.');
    TempFolder folder;
    writeText(folder / "p.txt", kParabola);
    // Line 9 holds the text: the file's line is named, not the data row.
    writeText(folder / "bad.txt", "3\r\n\r\nX\tY\r\ns\tm\r\n\r\n0\t1\r\n\r\n2\t3\r\n3\tn.d.\r\n");
    EXPECT_FALSE(LoadTestToNormalize(folder / "missing.txt", {}));

    // firstDataLine is found from the file, here 6.
    const auto source = LoadTestToNormalize(folder / "p.txt", {});
    ASSERT_TRUE(source);
    EXPECT_EQ(source->firstDataLine, 6);
    const NormalizedFile written = NormalizeTestToFile(*source, {0, 1, 2}, 9, 2, folder / "p.NRM");
    ASSERT_EQ(written.failure, NormalizedFile::Failure::None) << written.error.message;
    const auto expected = NormalizeTest(source->test(), {0, 1, 2}, 9, 2);
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(written.result.channels, expected->channels);
    ASSERT_TRUE(WriteNormalizedFile(folder / "direct.NRM", *expected).ok());
    // The combined flow writes the same bytes as fitting and writing separately.
    EXPECT_EQ(readText(folder / "p.NRM"), readText(folder / "direct.NRM"));

    const auto bad = LoadTestToNormalize(folder / "bad.txt", {});
    ASSERT_TRUE(bad);
    const NormalizedFile refused = NormalizeTestToFile(*bad, {0, 1}, 10, 2, folder / "bad.NRM");
    // A bad value is a Fit failure, and no output file is written.
    EXPECT_EQ(refused.failure, NormalizedFile::Failure::Fit);
    EXPECT_NE(refused.error.message.find("line 9"), std::string::npos) << refused.error.message;
    EXPECT_FALSE(std::filesystem::exists(folder / "bad.NRM"));

    writeText(folder / "blocker", "x");
    const NormalizedFile unwritten = NormalizeTestToFile(*source, {0, 1}, 9, 2, folder / "blocker/out.NRM");
    // An unwritable target is a Write failure, and the message names the file.
    EXPECT_EQ(unwritten.failure, NormalizedFile::Failure::Write);
    EXPECT_NE(unwritten.error.message.find("out.NRM"), std::string::npos);
}

TEST(FillPreviewTest, GivesTheNormalizedChannels) {
    NormalizedTest result;
    result.names = {"X", "Y"};
    result.units = {"s", "m"};
    result.channels = {{0, 0.5, 1}, {2, 3, 4}};
    testdata::TdataProva preview;
    FillPreviewTest(result, preview);
    ASSERT_EQ(preview.ChannelCount(), 2);
    EXPECT_EQ(preview.Channel(1).Count(), 3);
    // MaxValue is computed from the channel's values, and the caption joins name and unit as
    // name[unit].
    EXPECT_EQ(preview.Channel(0).MaxValue, 1);
    EXPECT_EQ(preview.ChannelCaption(1), "Y[m]");
}

TEST(NormalizedFileName, ReplacesOrAppendsTheExtension) {
    // Only the last extension is replaced. A dot in a folder name is left alone, and a name
    // without an extension gets .NRM appended.
    EXPECT_EQ(NormalizedFileName("risultato.txt"), "risultato.NRM");
    EXPECT_EQ(NormalizedFileName("risultato"), "risultato.NRM");
    EXPECT_EQ(NormalizedFileName("/dati.2026/prova"), "/dati.2026/prova.NRM");
    EXPECT_EQ(NormalizedFileName("/dati/prova.1.txt"), "/dati/prova.1.NRM");
}

} // namespace
} // namespace kvx::tools
