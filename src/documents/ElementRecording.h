#pragma once

#include "pageframework/DisplayList.h"
#include "pageframework/TextMetrics.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kvx::graphs {
class TWPGraph;
}
namespace kvx::reports {
class TWPReport;
}
namespace kvx::headers {
class TIntestazione;
}

namespace kvx::documents {

// The resolution and text measure that page elements record their content
// with: the printer's dots per inch on both axes.
struct RecordingDevice {
    std::int32_t dpiX = 360;
    std::int32_t dpiY = 360;
    const pageframework::TextMetrics* metrics = nullptr;
};

using SharedList = std::shared_ptr<const pageframework::DisplayList>;

// The content of an element of the size of its `PageRect`, in printer dots
// with the origin at its top left corner. Null when the element has no area.
SharedList RecordGraphContent(graphs::TWPGraph& graph, const RecordingDevice& device);
// The frames of the graph's selected axes, of the graph's size, drawn over
// its content; null when no axis is selected or the graph has no area.
SharedList RecordGraphSelection(const graphs::TWPGraph& graph, const RecordingDevice& device);
SharedList RecordCellsContent(headers::TIntestazione& cells, const RecordingDevice& device);

// A report laid out into its report pages, each of the report's `PageRect`
// size; `FooterTop` is where a footer may follow the table on the last one.
struct ReportPages {
    std::vector<SharedList> pages;
    std::int32_t footerTop = 0;
};
// Builds the report pages with the report's `HeaderSpace` and `FooterSpace`
// as set; footerEnabled tells whether the page's footer takes room. Always at
// least one page.
ReportPages BuildReportPages(reports::TWPReport& report, bool footerEnabled, const RecordingDevice& device);

} // namespace kvx::documents
