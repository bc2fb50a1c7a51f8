// Writes the projects of the render benchmark into a folder: "graph.CPF",
// an A4 landscape graph page with time on X and pressure, flow and
// temperature on three Y axes of one section, drawn as lines in each test's
// typing-table look, with a legend; "graph-dashed.CPF", the same with dashed
// lines; "graph-markers.CPF", the same as a new axis draws it, lines and
// markers; and "report.CPF", a report page listing time, pressure, flow and
// temperature of the first test.
#include "documents/DocumentModel.h"
#include "documents/ProjectFile.h"
#include "headers/TIntestazione.h"
#include "graphs/TWPGraph.h"
#include "graphs/TypingTable.h"
#include "reports/TWPReport.h"

#include <filesystem>
#include <iostream>

using namespace kvx;

namespace {

// Channels of the generated tests: Tempo, Pressione, Portata, Temperatura.
constexpr std::int32_t kTime = 0;
constexpr std::int32_t kPressure = 1;
constexpr std::int32_t kFlow = 2;
constexpr std::int32_t kTemperature = 3;

void graphPage(documents::DocumentModel& project, bool markers) {
    documents::TWPPage& page = project.AppendPage();
    page.SetKind(documents::TPAGEKIND::PK_GRAPHIC);
    page.pagename = "Curve";
    page.printerorientation = documents::TPrinterOrientation::poLandscape;
    page.Header().setEnabled(false);
    page.Footer().setEnabled(false);
    graphs::TWPGraph& graph = *page.Graph();
    graph.ClearSide(graph.LeftSide);
    graph.ClearSide(graph.RightSide);
    graph.AddSections(graph.LeftSide, 1, true, 1);
    graph.LeftSide.Section(0).AddAxis(std::make_unique<graphs::TAsse>(&project.DocTestSet));
    graph.LeftSide.Section(0).AddAxis(std::make_unique<graphs::TAsse>(&project.DocTestSet));
    graph.RebuildSeries();
    graph.XAxis.Channels = {kTime};
    graph.XAxis.Grandezza = "Tempo";
    graph.XAxis.Umisura = "s";
    graph.XAxis.Vertical = false;
    const struct {
        std::int32_t channel;
        const char* quantity;
        const char* unit;
    } axes[] = {{kPressure, "Pressione", "bar"}, {kFlow, "Portata", "l/min"}, {kTemperature, "Temperatura", "\xB0" "C"}};
    for (int i = 0; i < 3; ++i) {
        graphs::TAsse& axis = graph.LeftSide.Section(0).Axis(i);
        axis.Channels = {axes[i].channel};
        axis.Grandezza = axes[i].quantity;
        axis.Umisura = axes[i].unit;
        axis.usa_attributi_asse = false;
        axis.See_line = true;
        axis.Line.drawMarkers = markers ? 1 : 0;
    }
    graph.Legend.Visible = true;
}

void graphProject(documents::DocumentModel& project) { graphPage(project, false); }

void markerProject(documents::DocumentModel& project) { graphPage(project, true); }

// The typing table travels with the project: every test's line dashed.
void dashedProject(documents::DocumentModel& project) {
    graphs::TypingTable table = graphs::CurrentTypingTable();
    for (graphs::TypingEntry& entry : table.entries)
        entry.lineStyle = graphs::kTypingDashed;
    graphs::SetCurrentTypingTable(table);
    graphPage(project, false);
}

void reportProject(documents::DocumentModel& project) {
    documents::TWPPage& page = project.AppendPage();
    page.SetKind(documents::TPAGEKIND::PK_REPORT);
    page.pagename = "Tabella";
    reports::TWPReport& report = *page.Report();
    report.AddGroup("Valori");
    for (std::int32_t channel : {kTime, kPressure, kFlow, kTemperature})
        report.AddChannel(0, 0, channel);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: render_bench FOLDER\n";
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    const std::pair<const char*, void (*)(documents::DocumentModel&)> projects[] = {
        {"graph.CPF", graphProject},
        {"graph-dashed.CPF", dashedProject},
        {"graph-markers.CPF", markerProject},
        {"report.CPF", reportProject}};
    for (const auto& [name, build] : projects) {
        graphs::ResetCurrentTypingTable();
        documents::DocumentModel project;
        build(project);
        const std::string path = (std::filesystem::path(argv[1]) / name).string();
        if (!documents::WriteProject(project, path)) {
            std::cerr << "cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
