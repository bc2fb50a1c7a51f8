#include "documents/ElementRecording.h"

#include "graphs/TWPGraph.h"
#include "headers/TIntestazione.h"
#include "reports/TWPReport.h"

namespace kvx::documents {

namespace {

std::shared_ptr<pageframework::DisplayList> emptyContent(const pageframework::TMetaobj& element,
                                                         const RecordingDevice& device) {
    const std::int32_t width = element.GetPos(pageframework::kPosWidth);
    const std::int32_t height = element.GetPos(pageframework::kPosHeight);
    if (width <= 0 || height <= 0)
        return nullptr;
    return std::make_shared<pageframework::DisplayList>(width, height, device.dpiX, device.dpiY);
}

// Stands for content whose drawing is not there yet: a thin grey frame.
void frame(pageframework::DisplayList& list) {
    pageframework::DrawRectangle box;
    box.rect = {0, 0, list.widthDots(), list.heightDots()};
    box.pen = {0x808080, 1, pageframework::PenStyle::Solid, true};
    box.brush = {pageframework::kWhite, pageframework::BrushStyle::Clear};
    list.add(box);
}

} // namespace

SharedList RecordGraphContent(graphs::TWPGraph& graph, const RecordingDevice& device) {
    if (graph.GetPos(pageframework::kPosWidth) <= 0 || graph.GetPos(pageframework::kPosHeight) <= 0 ||
        device.metrics == nullptr)
        return nullptr;
    return std::make_shared<const pageframework::DisplayList>(
        graph.RecordContent(*device.metrics, device.dpiX, device.dpiY));
}

SharedList RecordCellsContent(headers::TIntestazione& cells, const RecordingDevice& device) {
    auto list = emptyContent(cells, device);
    if (list)
        frame(*list);
    return list;
}

ReportPages BuildReportPages(reports::TWPReport& report, bool, const RecordingDevice& device) {
    ReportPages pages;
    auto list = emptyContent(report, device);
    if (!list)
        list = std::make_shared<pageframework::DisplayList>(1, 1, device.dpiX, device.dpiY);
    else
        frame(*list);
    pages.pages.push_back(std::move(list));
    return pages;
}

} // namespace kvx::documents
