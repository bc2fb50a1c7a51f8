#include "testdata/Interpolation.h"

#include "base/Separators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kvx::testdata {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, so table names never meet the process-wide set's
// earlier entries.
class InterpolationTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = fs::temp_directory_path() /
                   ("kvx-interpolation-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string write(const std::string& name, const std::string& contents) {
        const std::string path = (m_folder / name).string();
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    std::string path(const std::string& name) const { return (m_folder / name).string(); }

    fs::path m_folder;
    base::ScopedDecimalSeparator m_separator{'.'};
};

TEST_F(InterpolationTest, UsesTheSegmentAroundTheArgumentAndTheEndLinesOutside) {
    const std::string table = write("table.txt", "0\t0\n10\t100\n20\t100\n");
    struct Case {
        double x, expected;
    };
    const Case cases[] = {
        {5, 50}, {15, 100}, {-10, -100}, {30, 100}, {0, 0}, {10, 100}, {20, 100}, {2.5, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_DOUBLE_EQ(Interpolate(table, c.x), c.expected);
    }
}

TEST_F(InterpolationTest, MissingFilesGiveZeroUntilTheyExist) {
    const std::string later = path("later.txt");
    EXPECT_EQ(Interpolate(later, 5), 0.0);
    write("later.txt", "0\t0\n1\t2\n");
    EXPECT_EQ(Interpolate(later, 5), 10.0);
    // Once read, the table stays as it was.
    write("later.txt", "0\t0\n1\t3\n");
    EXPECT_EQ(Interpolate(later, 5), 10.0);
    EXPECT_EQ(Interpolate("", 1), 0.0);
    EXPECT_EQ(Interpolate(m_folder.string(), 1), 0.0);  // a folder is no table
}

TEST_F(InterpolationTest, SkipsLinesThatDoNotConvert) {
    const std::string table = write("mixed.txt",
                                    "x\ty\r\n"        // a caption line
                                    "0\t1\r\n"
                                    "5\r\n"           // no tab
                                    "1\t2\t3\r\n"     // a second tab
                                    " 2 \t 5 \r"      // blanks, CR alone ends the line
                                    "2,5\t9\n"        // the other separator
                                    "\n"
                                    "4\t9");          // no final line end
    TInterpolVect vect(table);
    ASSERT_TRUE(vect.Read());
    const std::vector<std::pair<double, double>> expected = {{0, 1}, {2, 5}, {4, 9}};
    EXPECT_EQ(vect.Points(), expected);
    EXPECT_DOUBLE_EQ(Interpolate(table, 3), 7);
}

TEST_F(InterpolationTest, ReadsWithTheSystemSeparator) {
    base::ScopedDecimalSeparator comma(',');
    const std::string table = write("comma.txt", "0,5\t1\n1,5\t3,5\n");
    EXPECT_DOUBLE_EQ(Interpolate(table, 1), 2.25);
}

TEST_F(InterpolationTest, FewerThanTwoPointsGiveZero) {
    EXPECT_EQ(Interpolate(write("empty.txt", ""), 1), 0.0);
    EXPECT_EQ(Interpolate(write("one.txt", "1\t5\n"), 1), 0.0);
    EXPECT_EQ(Interpolate(write("binary.txt", std::string("\0\x01\xff\t\x80\n", 6)), 1), 0.0);
}

TEST_F(InterpolationTest, UnsortedAndRepeatedPointsKeepTheFirstGreaterRule) {
    // The first point whose x is above 7 is the second one, although a
    // later point lies closer.
    EXPECT_DOUBLE_EQ(Interpolate(write("unsorted.txt", "0\t0\n10\t10\n5\t100\n"), 7), 7);
    // With a repeated x the segment starts at its last copy.
    EXPECT_DOUBLE_EQ(Interpolate(write("repeated.txt", "0\t0\n10\t10\n10\t20\n20\t30\n"), 10), 20);
    // Two points at the same x give no line; the result is not a crash.
    const double vertical = Interpolate(write("vertical.txt", "1\t0\n1\t5\n"), 3);
    EXPECT_TRUE(std::isnan(vertical) || std::isinf(vertical));
}

TEST_F(InterpolationTest, ManyPointsAreSearchedCorrectly) {
    std::string text;
    for (int i = 0; i <= 1000; ++i)
        text += std::to_string(i) + "\t" + std::to_string(i * i) + "\n";
    const std::string table = write("squares.txt", text);
    EXPECT_DOUBLE_EQ(Interpolate(table, 500.5), 250500.5);
    EXPECT_DOUBLE_EQ(Interpolate(table, 1001), 1001999);  // the last segment's line
    EXPECT_DOUBLE_EQ(Interpolate(table, -1), -1);
}

} // namespace
} // namespace kvx::testdata
