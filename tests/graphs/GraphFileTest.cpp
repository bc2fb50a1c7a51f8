/*
 * Checks GraphFileName and the graph file reader and writer: a written file must hold exactly the
 * bytes WriteGraph produces, a caption holding a non-ASCII byte must read back unchanged, and
 * missing or damaged files must fail. The fixture makes a temporary folder named after the process
 * id and removes it with its contents after each test.
 */
#include "graphs/GraphFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace kvx::graphs {
namespace {

namespace fs = std::filesystem;

class GraphFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("kvx_graphfile_" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string path(const std::string& name) const { return (m_folder / name).string(); }

private:
    fs::path m_folder;
};

TEST(GraphFileName, ReplacesOrAddsTheExtension) {
    EXPECT_EQ(GraphFileName("/conf/prova.txt"), "/conf/prova.CGF");
    EXPECT_EQ(GraphFileName("/conf/prova"), "/conf/prova.CGF");
    // Only a dot in the last path component counts as an extension, and a lower-case .cgf becomes
    // .CGF.
    EXPECT_EQ(GraphFileName("/conf.d/prova"), "/conf.d/prova.CGF");
    EXPECT_EQ(GraphFileName("a.b.cgf"), "a.b.CGF");
}

TEST_F(GraphFileTest, FileHoldsExactlyTheGraphStreamAndReadsBack) {
    TWPGraph graph;
    graph.AddSections(graph.LeftSide, 1, true, 2);
    graph.LeftSide.Section(1).Axis(1).Caption = "Velocit\xE0";
    ASSERT_TRUE(WriteGraphFile(path("g.CGF"), graph));

    base::ByteWriter stream;
    graph.WriteGraph(stream);
    std::ifstream file(path("g.CGF"), std::ios::binary);
    const std::vector<std::uint8_t> content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, stream.data());

    TWPGraph read;
    ASSERT_TRUE(ReadGraphFile(path("g.CGF"), read).ok());
    EXPECT_EQ(read.LeftSide.Section(1).Axis(1).Caption, "Velocit\xE0");
}

TEST_F(GraphFileTest, MissingOrDamagedFilesAreErrors) {
    TWPGraph graph;
    EXPECT_FALSE(ReadGraphFile(path("missing.CGF"), graph).ok());
    // A failed open leaves the graph with its single left section.
    EXPECT_EQ(graph.LeftSide.SectionCount(), 1);

    std::ofstream(path("bad.CGF"), std::ios::binary) << "TPF0";
    const base::Result<void> read = ReadGraphFile(path("bad.CGF"), graph);
    ASSERT_FALSE(read.ok());
    // Four bytes are too few for a record, and the read reports a stream error.
    EXPECT_EQ(read.error().message, "Stream read error");
}

} // namespace
} // namespace kvx::graphs
