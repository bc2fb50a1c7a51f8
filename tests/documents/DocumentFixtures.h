#pragma once

#include "documents/DocumentModel.h"
#include "documents/TWPPage.h"
#include "graphs/TWPGraph.h"
#include "headers/TIntestazione.h"
#include "reports/TWPReport.h"

#include "base/ByteWriter.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::documents::testing {

inline std::string testFile(std::string_view name) {
    return std::string(KVX_TEST_DATA) + "/tests/" + std::string(name);
}

// A graph page: two sections of three Y axes in all on the left side (two
// in the first section, one in the second), an X axis on channel 0, a
// visible legend and a header cell with a field.
inline void makeGraphPage(TWPPage& page) {
    page.SetKind(TPAGEKIND::PK_GRAPHIC);
    page.pagename = "Grafico";
    page.informazioni_up = "&D&\"Banco\"C&PR";
    page.MarginsMm = {15, 12, 10, 8};
    page.AltezzaIntestazione = 12;
    graphs::TWPGraph& graph = *page.Graph();
    graph.ClearSide(graph.LeftSide);
    graph.AddSections(graph.LeftSide, 2, true, 1);
    graph.LeftSide.Section(0).AddAxis(std::make_unique<graphs::TAsse>(page.TestSet()));
    graph.LeftSide.Section(0).Size = 60;
    graph.LeftSide.Section(1).Size = 40;
    graph.RebuildSeries();
    graph.XAxis.Channels = {0};
    graph.LeftSide.Section(0).Axis(0).Channels = {2};
    graph.LeftSide.Section(0).Axis(1).Channels = {3};
    graph.LeftSide.Section(1).Axis(0).Channels = {4};
    graph.Legend.Visible = true;
    page.Header().SetCellText(0, 0, {"Prova &<F0>"});
}

// A report page with two groups of two and one columns.
inline void makeReportPage(TWPPage& page) {
    page.SetKind(TPAGEKIND::PK_REPORT);
    page.pagename = "Tabella";
    page.printerorientation = TPrinterOrientation::poLandscape;
    reports::TWPReport& report = *page.Report();
    report.AddGroup("Pressioni");
    report.AddChannel(0, 0, 2);
    report.AddChannel(0, 0, 3);
    report.AddGroup("Temperature");
    report.AddChannel(1, 0, 4);
}

inline std::vector<std::uint8_t> pageRecordBytes(const TWPPage& page) {
    base::ByteWriter out;
    page.WritePageRecord(out);
    return out.take();
}

// Where to cut a valid file short: every length up to denseUntil (the
// fields this library lays out), then every stride-th length through the
// embedded element records (tested where they are defined), and the last
// few lengths.
inline std::vector<std::size_t> cutPoints(std::size_t size, std::size_t denseUntil, std::size_t stride = 97) {
    std::vector<std::size_t> points;
    for (std::size_t cut = 0; cut < size; ++cut)
        if (cut <= denseUntil || cut % stride == 0 || cut + 8 >= size)
            points.push_back(cut);
    return points;
}

using DocumentTestFolder = testsupport::TestFolder;

} // namespace kvx::documents::testing
