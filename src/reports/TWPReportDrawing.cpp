/*
 * Lays the report out through a ReportBuilder and keeps its pages and footer position; Paint
 * builds only when both redraw flags are set, ShowReportPage changes the shown page, and
 * DrawContent draws the page at CurrentPage.
 */
#include "reports/TWPReport.h"

#include "reports/ReportBuilder.h"

#include <algorithm>
#include <exception>

namespace kvx::reports {

void TWPReport::BuildReport(const pageframework::TextMetrics& metrics, std::int32_t dpiX, std::int32_t dpiY) {
    ReportBuilder builder(*this, metrics, dpiX, dpiY);
    try {
        builder.Build();
    } catch (const std::exception&) {
        // A failure ends the build; what was built stays.
    }
    m_pages = builder.Pages();
    FooterTop = builder.FooterTop();
    // Keeps both page indices within the built pages: with 3 pages, 5 becomes 2; with no pages,
    // both become 0.
    CurrentPage = std::clamp(CurrentPage, 0, std::max(ReportPageCount() - 1, 0));
    RenderedPage = std::clamp(RenderedPage, 0, std::max(ReportPageCount() - 1, 0));
    if (OnBuilt)
        OnBuilt();
}

void TWPReport::Paint(const pageframework::TextMetrics& metrics, std::int32_t dpiX, std::int32_t dpiY) {
    PaintBase();
    if (page() == nullptr || !NeedsRedraw || !RebuildNeeded)
        return;
    // The flags are cleared before the build, so a paint reached through OnBuilt during the build
    // returns early instead of building again.
    NeedsRedraw = false;
    RebuildNeeded = false;
    BuildReport(metrics, dpiX, dpiY);
}

std::shared_ptr<const pageframework::DisplayList> TWPReport::ReportPage(int n) const {
    if (n < 0 || n >= ReportPageCount())
        return nullptr;
    return m_pages[static_cast<std::size_t>(n)];
}

void TWPReport::ShowReportPage(int n) {
    CurrentPage = n;
    RenderedPage = n;
    if (OnPageShown)
        OnPageShown();
}

void TWPReport::DrawContent(pageframework::Canvas& canvas) const {
    // Nothing is drawn when CurrentPage names no page.
    if (const auto page = ReportPage(CurrentPage))
        canvas.drawDisplayList({0, 0, GetPos(pageframework::kPosWidth), GetPos(pageframework::kPosHeight)}, *page);
}

} // namespace kvx::reports
