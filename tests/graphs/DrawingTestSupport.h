#pragma once

#include "graphs/TWPGraph.h"

#include "pageframework/DisplayList.h"
#include "pageframework/TextMetrics.h"
#include "testdata/TDatabuffer.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kvx::graphs::drawingtest {

// Appends a test of named channels with the given rows (texts) to set.
inline testdata::TdataProva& addTest(testdata::TDatabuffer& set, const std::string& fileName,
                                     const std::vector<std::string>& names, const std::vector<std::string>& units,
                                     const std::vector<std::vector<std::string>>& rows) {
    testdata::TdataProva& test = set.AddTest(static_cast<int>(names.size()) + 1);
    test.ChannelNames = names;
    test.ChannelUnits = units;
    test.FileName = fileName;
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size() && c < names.size(); ++c)
            test.Channel(static_cast<int>(c)).Append(row[c]);
    test.ComputeMinMax();
    return test;
}

// Records a whole graph of width x height dots at 360 dots per inch with the fixed text metrics.
inline pageframework::DisplayList record(TWPGraph& graph, std::int32_t width, std::int32_t height,
                                         std::int32_t dpi = 360) {
    graph.PageRect = {0, 0, width, height};
    const pageframework::FixedTextMetrics metrics;
    return graph.RecordContent(metrics, dpi, dpi);
}

// Every command of a kind in a list.
template <typename T>
std::vector<T> commandsOf(const pageframework::DisplayList& list) {
    std::vector<T> found;
    for (const pageframework::Command& command : list.commands())
        if (const T* c = std::get_if<T>(&command))
            found.push_back(*c);
    return found;
}

// Compares a dump with tests/golden/graphs/<name>; KVX_UPDATE_GOLDEN=1 rewrites it.
inline void expectGolden(const std::string& name, const std::string& dump) {
    const std::string path = std::string(KVX_TEST_DATA) + "/../golden/graphs/" + name;
    if (const char* update = std::getenv("KVX_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << dump;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden file " << path << " (run with KVX_UPDATE_GOLDEN=1)";
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(dump, expected.str()) << "golden file " << path;
}

} // namespace kvx::graphs::drawingtest
