/*
 * Records graphs, header cells and reports as shared display lists at a device's resolution and
 * text measure. Without a text measure each recorder returns null or an empty ReportPages; the
 * element recorders also return null when the element lacks width or height.
 */
#include "documents/ElementRecording.h"

#include "graphs/TWPGraph.h"
#include "headers/TIntestazione.h"
#include "reports/TWPReport.h"

namespace kvx::documents {

namespace {

// A zero or negative width or height counts as no area.
bool hasArea(const pageframework::TMetaobj& element) {
    return element.GetPos(pageframework::kPosWidth) > 0 && element.GetPos(pageframework::kPosHeight) > 0;
}

} // namespace

SharedList RecordGraphContent(graphs::TWPGraph& graph, const RecordingDevice& device) {
    if (!hasArea(graph) || device.metrics == nullptr)
        return nullptr;
    return std::make_shared<const pageframework::DisplayList>(
        graph.RecordContent(*device.metrics, device.dpiX, device.dpiY));
}

SharedList RecordGraphSelection(const graphs::TWPGraph& graph, const RecordingDevice& device) {
    // A graph with no selected axis gets no list, so nothing is drawn over its content.
    if (!hasArea(graph) || device.metrics == nullptr || graph.FirstSelectedAxis() == nullptr)
        return nullptr;
    return std::make_shared<const pageframework::DisplayList>(
        graph.RecordSelection(*device.metrics, device.dpiX, device.dpiY));
}

SharedList RecordCellsContent(headers::TIntestazione& cells, const RecordingDevice& device) {
    if (!hasArea(cells) || device.metrics == nullptr)
        return nullptr;
    return std::make_shared<const pageframework::DisplayList>(
        cells.RecordContent(*device.metrics, device.dpiX, device.dpiY));
}

ReportPages BuildReportPages(reports::TWPReport& report, bool footerEnabled, const RecordingDevice& device) {
    ReportPages pages;
    if (device.metrics == nullptr)
        return pages;
    report.PageFooterEnabled = footerEnabled;
    // The page places its parts itself around the sheets it composes.
    const std::function<void()> built = std::move(report.OnBuilt);
    report.OnBuilt = nullptr;
    report.BuildReport(*device.metrics, device.dpiX, device.dpiY);
    report.OnBuilt = built;
    // Cleared because the pages taken next come from the build just done.
    report.RebuildNeeded = false;
    pages.pages = report.ReportPages();
    pages.footerTop = report.FooterTop;
    return pages;
}

} // namespace kvx::documents
