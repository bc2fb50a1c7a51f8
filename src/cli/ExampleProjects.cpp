/*
 * Builds three example pump-bench projects in memory and writes each one as a project file into a
 * folder given on the command line. runMakeExamples parses FOLDER, creates it, then for each entry
 * of its examples table resets the current typing table, fills a fresh DocumentModel through one
 * build function and saves it with WriteProject. The build functions share small helpers:
 * appendCurvesPage adds the common time-based graph page, nameAxis binds an axis to a channel,
 * shapeGrid and headerCell lay out header and footer grids, and namePumpChannels sets the channel
 * labels. The typing table is reset before every build so each project starts from the default
 * one.
 */
#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "documents/DocumentModel.h"
#include "documents/ProjectFile.h"
#include "graphs/TWPGraph.h"
#include "graphs/TypingTable.h"
#include "headers/TIntestazione.h"
#include "reports/TWPReport.h"

#include <filesystem>
#include <ostream>
#include <system_error>

namespace kvx::cli {

namespace {

// The single required positional argument; a call without it is rejected with the missing message.
constexpr OptionSpec kMakeExamplesOptions[] = {
    {.name = "FOLDER", .kind = OptionKind::Positional, .required = true, .missing = "no folder given"},
};

// Channels of the pump bench tests in examples/ (prova1.txt and its kin).
enum PumpChannel : std::int32_t {
    kTempo = 0,
    kFase = 1,
    kPressione = 2,
    kPortata = 3,
    kTemperatura = 4,
    kCoppia = 5,
    kVelocita = 6,
};

// Replaces the axis' channel list with exactly this one channel, then sets its quantity and unit
// text and its pen colour; quantity and unit are taken by value and moved in.
void nameAxis(graphs::TAsse& axis, std::int32_t channel, std::string quantity, std::string unit,
              std::uint32_t colour) {
    axis.Channels = {channel};
    axis.Grandezza = std::move(quantity);
    axis.Umisura = std::move(unit);
    axis.pen().setColor(colour);
}

// Cuts a grid to rows x columns of equal size.
void shapeGrid(headers::TIntestazione& grid, int rows, int columns) {
    (void)grid.SetRowCount(rows);
    (void)grid.SetColCount(columns);
    // Each column gets an equal share of 100, so 3 columns get about 33.33 each. With zero columns
    // or rows the loops never run, so there is no division by zero.
    for (int col = 0; col < columns; ++col)
        grid.SetColumnWidth(col, 100.0f / static_cast<float>(columns));
    for (int row = 0; row < rows; ++row)
        grid.SetRowHeight(row, 100.0f / static_cast<float>(rows));
}

// Sets the text lines of one cell, gives it borders on all sides, stores align in WAlign (left by
// default) and sets HAlign to middle. GetCell is dereferenced directly, so col and row must lie
// inside a grid already shaped by shapeGrid.
void headerCell(headers::TIntestazione& grid, int col, int row, std::vector<std::string> lines,
                std::uint16_t align = headers::kCellAlignLeft) {
    grid.SetCellText(col, row, std::move(lines));
    headers::TCella& cell = *grid.GetCell(col, row);
    cell.Border = headers::kBorderAll;
    cell.WAlign = align;
    cell.HAlign = headers::kCellAlignMiddle;
}

// A graph page of pressure, flow and temperature over time in two sections
// (pressure and flow above, temperature below).
void appendCurvesPage(documents::DocumentModel& project) {
    // The page is appended to the project, so a build that calls this first gets the curves page
    // as its first page.
    documents::TWPPage& graphPage = project.AppendPage();
    graphPage.SetKind(documents::TPAGEKIND::PK_GRAPHIC);
    graphPage.pagename = "Curve";
    graphPage.printerorientation = documents::TPrinterOrientation::poLandscape;
    graphPage.informazioni_up = "&N&\"Banco prova pompe\"C&DR";
    graphPage.informazioni_down = "&F&PR";
    graphs::TWPGraph& graph = *graphPage.Graph();
    // Both sides are emptied before the two left sections are added, so the layout below does not
    // depend on the axes a new graph starts with.
    graph.ClearSide(graph.LeftSide);
    graph.ClearSide(graph.RightSide);
    graph.AddSections(graph.LeftSide, 2, true, 1);
    // Section 0 needs two axes, pressure and flow, because Axis(0) and Axis(1) of that section are
    // named below. The new axis is tied to the project's test set.
    graph.LeftSide.Section(0).AddAxis(std::make_unique<graphs::TAsse>(&project.DocTestSet));
    // The left side is split 60 to 40, which gives pressure and flow the taller upper section and
    // temperature the lower one.
    graph.LeftSide.Section(0).Size = 60;
    graph.LeftSide.Section(1).Size = 40;
    graph.ZonegraphR = 950;
    graph.RebuildSeries();
    nameAxis(graph.XAxis, kTempo, "Tempo", "s", 0x000000);
    graph.XAxis.Vertical = false;
    nameAxis(graph.LeftSide.Section(0).Axis(0), kPressione, "Pressione", "bar", 0x0000FF);
    nameAxis(graph.LeftSide.Section(0).Axis(1), kPortata, "Portata", "l/min", 0xFF0000);
    nameAxis(graph.LeftSide.Section(1).Axis(0), kTemperatura, "Temperatura olio", "\xB0" "C", 0x008000);
    // Each test's curves in its typing-table look, lines through the markers,
    // so that the legend tells the tests apart.
    for (graphs::TAsse* axis : {&graph.LeftSide.Section(0).Axis(0), &graph.LeftSide.Section(0).Axis(1),
                                &graph.LeftSide.Section(1).Axis(0)}) {
        axis->usa_attributi_asse = false;
        axis->See_line = true;
    }
    graph.Legend.Visible = true;
    headers::TIntestazione& header = graphPage.Header();
    shapeGrid(header, 1, 2);
    headerCell(header, 0, 0, {"Prova pompa &<1;4;3(Pompa)>"});
    headerCell(header, 1, 0, {"&<1;2;2(Data)> &<1;4;2(Ora)>"}, headers::kCellAlignRight);
    headers::TIntestazione& footer = graphPage.Footer();
    shapeGrid(footer, 1, 1);
    headerCell(footer, 0, 0, {"Operatore: &<1;2;3(Operatore)>"});
}

// One label for each PumpChannel, in enum order, so label i belongs to channel i (0 to 6). Each
// label holds a name and a unit joined by the same separator byte.
void namePumpChannels(documents::DocumentModel& project) {
    project.DocTestSet.ChannelLabels = {"Tempo\xA7s",        "Fase\xA7-",       "Pressione\xA7" "bar",
                                        "Portata\xA7l/min", "Temperatura olio\xA7\xB0" "C",
                                        "Coppia\xA7N.m",     "Velocit\xE0\xA7giri/min"};
}

// A two-page project: the curves page and a report of the same channels in
// two groups, a row for every sample (long tests print many report sheets).
void buildTwoPageProject(documents::DocumentModel& project) {
    // The curves page comes first, so the report page becomes the second page.
    appendCurvesPage(project);
    documents::TWPPage& reportPage = project.AppendPage();
    reportPage.SetKind(documents::TPAGEKIND::PK_REPORT);
    reportPage.pagename = "Tabella";
    reports::TWPReport& report = *reportPage.Report();
    report.AddGroup("Idraulica");
    // The first argument follows the order of the AddGroup calls: 0 for the first group and 1 for
    // the second. Both groups start with the time channel, so every group has time next to its
    // values.
    report.AddChannel(0, 0, kTempo);
    report.AddChannel(0, 0, kPressione);
    report.AddChannel(0, 0, kPortata);
    report.AddGroup("Termica");
    report.AddChannel(1, 0, kTempo);
    report.AddChannel(1, 0, kTemperatura);
    report.usa_griglia = true;
    shapeGrid(reportPage.Header(), 1, 1);
    headerCell(reportPage.Header(), 0, 0, {"Valori misurati - &<1;2;1(Banco)>"}, headers::kCellAlignCentre);
    namePumpChannels(project);
}

// A project of two pages that print one sheet each whatever the test's
// length: the curves page, and a summary page whose header holds the
// extremes and final values of the test and whose graph is pressure over
// flow.
void buildSummaryProject(documents::DocumentModel& project) {
    appendCurvesPage(project);
    documents::TWPPage& page = project.AppendPage();
    page.SetKind(documents::TPAGEKIND::PK_GRAPHIC);
    page.pagename = "Riepilogo";
    // The header is made taller than the 18 of the one-page certificate project, because here it
    // holds four rows instead of three.
    page.AltezzaIntestazione = 22;
    graphs::TWPGraph& graph = *page.Graph();
    // Flow on the X axis makes this graph plot pressure against flow rather than against time.
    nameAxis(graph.XAxis, kPortata, "Portata", "l/min", 0x000000);
    graph.XAxis.Vertical = false;
    nameAxis(graph.LeftSide.Section(0).Axis(0), kPressione, "Pressione", "bar", 0x0000FF);
    headers::TIntestazione& header = page.Header();
    // Four rows by three columns; shapeGrid gives each column about 33.33 and each row 25 of 100.
    shapeGrid(header, 4, 3);
    headerCell(header, 0, 0, {"Riepilogo prova pompa &<1;4;3(Pompa)>"});
    headerCell(header, 1, 0, {"&<1;2;1(Banco)>"}, headers::kCellAlignCentre);
    headerCell(header, 2, 0, {"&<1;2;2(Data)> &<1;4;2(Ora)>"}, headers::kCellAlignRight);
    headerCell(header, 0, 1, {"Pressione min: &<CHN;1;2;MIN;0.1;> bar"});
    headerCell(header, 1, 1, {"Pressione max: &<CHN;1;2;MAX;0.1;> bar"});
    headerCell(header, 2, 1, {"Pressione finale: &<CHN;1;2;LAST;0.1;> bar"});
    headerCell(header, 0, 2, {"Portata min: &<CHN;1;3;MIN;0.2;> l/min"});
    headerCell(header, 1, 2, {"Portata max: &<CHN;1;3;MAX;0.2;> l/min"});
    headerCell(header, 2, 2, {"Portata finale: &<CHN;1;3;LAST;0.2;> l/min"});
    headerCell(header, 0, 3, {"Temperatura iniziale: &<CHN;1;4;FIRST;0.1;> \xB0" "C"});
    headerCell(header, 1, 3, {"Temperatura max: &<CHN;1;4;MAX;0.1;> \xB0" "C"});
    headerCell(header, 2, 3, {"Temperatura finale: &<CHN;1;4;LAST;0.1;> \xB0" "C"});
    // headerCell does not touch the font, so the bold style for the title cell is set afterwards.
    header.GetCell(0, 0)->Font.setStyle(pageframework::kFontBold);
    headers::TIntestazione& footer = page.Footer();
    shapeGrid(footer, 1, 1);
    headerCell(footer, 0, 0, {"Operatore: &<1;2;3(Operatore)>"});
    namePumpChannels(project);
}

// A one-page project whose header cells are filled from the tests: header
// entries of the test file and channel values.
void buildHeaderFieldsProject(documents::DocumentModel& project) {
    // Unlike the other two builds, this one does not add the curves page, so the certificate is
    // the only page.
    documents::TWPPage& page = project.AppendPage();
    page.SetKind(documents::TPAGEKIND::PK_GRAPHIC);
    page.pagename = "Certificato";
    page.AltezzaIntestazione = 18;
    graphs::TWPGraph& graph = *page.Graph();
    nameAxis(graph.XAxis, kPortata, "Portata", "l/min", 0x000000);
    graph.XAxis.Vertical = false;
    nameAxis(graph.LeftSide.Section(0).Axis(0), kPressione, "Pressione", "bar", 0x0000FF);
    // Torque goes on the right side, so pressure and torque have their own scales on opposite
    // sides over the same flow axis.
    nameAxis(graph.RightSide.Section(0).Axis(0), kCoppia, "Coppia", "N.m", 0x800080);

    headers::TIntestazione& header = page.Header();
    shapeGrid(header, 3, 3);
    headerCell(header, 0, 0, {"&<1;2;1(Banco)>"});
    headerCell(header, 1, 0, {"Pompa &<1;4;3(Pompa)>"}, headers::kCellAlignCentre);
    headerCell(header, 2, 0, {"&<1;4;1(Commessa)>"}, headers::kCellAlignRight);
    // One cell can hold several lines; this one shows date and time one above the other.
    headerCell(header, 0, 1, {"Data: &<1;2;2(Data)>", "Ora: &<1;4;2(Ora)>"});
    headerCell(header, 1, 1, {"Operatore: &<1;2;3(Operatore)>"});
    headerCell(header, 2, 1, {"Fluido: &<1;4;4(Fluido)>"});
    headerCell(header, 0, 2, {"Pressione max: &<CHN;1;2;MAX;0.1;> bar"});
    headerCell(header, 1, 2, {"Portata max: &<CHN;1;3;MAX;0.2;> l/min"});
    headerCell(header, 2, 2, {"Temperatura finale: &<CHN;1;4;LAST;0.1;> \xB0" "C"});
    header.GetCell(0, 0)->Font.setStyle(pageframework::kFontBold);

    headers::TIntestazione& footer = page.Footer();
    shapeGrid(footer, 1, 2);
    headerCell(footer, 0, 0, {"Prima misura: &<CHN;1;2;FIRST;0.2;> bar a &<CHN;1;0;FIRST;0.1;> s"});
    headerCell(footer, 1, 0, {"Campioni di regime: &<CHN;1;2;MIN;0.2;Regime> .. &<CHN;1;2;MAX;0.2;Regime> bar"},
               headers::kCellAlignRight);
}

} // namespace

// The file names in the description have to match the examples table in runMakeExamples.
constinit const CommandSpec kMakeExamplesCommand{
    .name = "make-examples",
    .options = kMakeExamplesOptions,
    .shared = kHelpOption,
    .description = "Writes the example projects of the repository (pompa-due-pagine.CPF,\n"
                   "pompa-intestazione.CPF, pompa-riepilogo.CPF) into FOLDER, made if missing.\n",
    .listed = false,
};

// Returns the parser's status when the arguments are rejected or help is asked for, 0 when every
// example is written, and 1 when any write fails.
int runMakeExamples(const Arguments& args, std::ostream& out, std::ostream& err) {
    OptionParser parser(kMakeExamplesCommand, out, err);
    if (!parser.parse(args))
        return parser.status();
    const std::string folder = *parser.value("FOLDER");
    std::error_code error;
    // The error_code overload does not throw. A folder that cannot be created only shows up later,
    // as a failed write for each file.
    std::filesystem::create_directories(folder, error);
    struct Example {
        const char* name;
        void (*build)(documents::DocumentModel&);
    };
    const Example examples[] = {
        {"pompa-due-pagine.CPF", buildTwoPageProject},
        {"pompa-intestazione.CPF", buildHeaderFieldsProject},
        {"pompa-riepilogo.CPF", buildSummaryProject},
    };
    int status = 0;
    for (const Example& example : examples) {
        // Each project carries the default typing table.
        graphs::ResetCurrentTypingTable();
        // A new model for each example, so pages from one build never end up in the next project.
        documents::DocumentModel project;
        example.build(project);
        const std::string path = (std::filesystem::path(folder) / example.name).string();
        // A failed write sets the status to 1 but the loop goes on, so the remaining examples are
        // still written.
        if (documents::WriteProject(project, path)) {
            out << "wrote " << path << "\n";
        } else {
            err << "cannot write " << path << "\n";
            status = 1;
        }
    }
    return status;
}

} // namespace kvx::cli
