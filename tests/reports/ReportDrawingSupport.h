#pragma once

#include "reports/TWPReport.h"

#include "support/CommandsOf.h"
#include "support/GoldenFile.h"

#include "pageframework/DisplayList.h"
#include "pageframework/TextMetrics.h"
#include "testdata/TDatabuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvx::reports::drawingtest {

// 360 dots per inch with the fixed metrics: the default font (8 points) has
// a text height of 48 dots and characters 24 dots wide.
constexpr std::int32_t kDpi = 360;
constexpr std::int32_t kTextHeight = 48;
constexpr std::int32_t kCharWidth = 24;
// Millimetres at 360 dots per inch: 5 mm is 70.87 dots, 1 mm 14.17.
constexpr std::int32_t kFiveMm = 71;
constexpr std::int32_t kOneMm = 14;

// Appends a test whose channel c holds the texts columns[c], named "Ch<c>"
// with unit "u<c>".
inline testdata::TdataProva& addTest(testdata::TDatabuffer& set, const std::vector<std::vector<std::string>>& columns) {
    testdata::TdataProva& test = set.AddTest(static_cast<int>(columns.size()) + 1);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        test.ChannelNames.push_back("Ch" + std::to_string(c));
        test.ChannelUnits.push_back("u" + std::to_string(c));
        for (const std::string& text : columns[c])
            test.Channel(static_cast<int>(c)).Append(text);
    }
    test.ComputeMinMax();
    return test;
}

// The texts "0", "1", ... "n-1".
inline std::vector<std::string> counting(int n, int from = 0) {
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i)
        texts.push_back(std::to_string(from + i));
    return texts;
}

inline void build(TWPReport& report, std::int32_t width, std::int32_t height) {
    report.PageRect = {0, 0, width, height};
    const pageframework::FixedTextMetrics metrics;
    report.BuildReport(metrics, kDpi, kDpi);
}

using testsupport::commandsOf;

inline std::vector<pageframework::DrawText> textsOf(const TWPReport& report, int page) {
    return commandsOf<pageframework::DrawText>(*report.ReportPage(page));
}

// Compares a dump with tests/golden/reports/<name>; KVX_UPDATE_GOLDEN=1 rewrites it.
inline void expectGolden(const std::string& name, const std::string& dump) {
    testsupport::expectGolden("reports/" + name, dump);
}

} // namespace kvx::reports::drawingtest
