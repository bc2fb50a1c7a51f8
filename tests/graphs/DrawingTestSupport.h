#pragma once

#include "graphs/TWPGraph.h"

#include "support/CommandsOf.h"
#include "support/GoldenFile.h"

#include "pageframework/DisplayList.h"
#include "pageframework/TextMetrics.h"
#include "testdata/TDatabuffer.h"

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

using testsupport::commandsOf;

// Compares a dump with tests/golden/graphs/<name>; KVX_UPDATE_GOLDEN=1 rewrites it.
inline void expectGolden(const std::string& name, const std::string& dump) {
    testsupport::expectGolden("graphs/" + name, dump);
}

} // namespace kvx::graphs::drawingtest
