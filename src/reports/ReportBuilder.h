#pragma once

#include "reports/TWPReport.h"

#include "pageframework/DisplayList.h"
#include "pageframework/TextMetrics.h"

#include "testdata/Tdatavector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::reports {

// Lays a report out into report pages, in printer dots of a printer of the
// given resolution: walks the groups, sizes their columns by the report's
// width rule, draws titles, the two header lines, the numbered rows with
// their colours and the grid, and starts a new report page (repeating the
// header lines) whenever the rows reach the bottom limit. Millimetre
// settings become dots at the printer's resolution, rounded to nearest.
class ReportBuilder {
public:
    ReportBuilder(TWPReport& report, const pageframework::TextMetrics& metrics, std::int32_t dpiX,
                  std::int32_t dpiY);

    // Builds every report page; the pages built so far stay in Pages() when
    // the build ends early by a failure.
    void Build();
    std::vector<std::shared_ptr<const pageframework::DisplayList>> Pages() const;
    // Where a page footer may start on the last report page.
    std::int32_t FooterTop() const;

private:
    void newReportPage();
    bool groupIsDrawn(int g) const;
    void columnWidths(int g);
    std::int64_t tableLeft(int g) const;
    std::int64_t tableWidth(int g) const;
    bool roomForGroup() const;
    void drawGroup(int g);
    void drawGroupTitle(int g);
    void drawHeader(int g);
    void drawRows(int g, std::string_view filter);
    void drawGrid(int g, std::int64_t rows, std::int64_t top);

    // The type of row i of group g: sample i of the type channel of the
    // test of the group's first column; empty when there is none.
    std::string_view rowType(int g, int i) const;
    // The channel a column shows, or null when its test or channel does not exist.
    const testdata::Tdatavector* columnValues(const Tdefcanale& column) const;
    std::string headerLabel(const Tdefcanale& column) const;
    std::string headerUnit(const Tdefcanale& column) const;
    std::string valueText(const Tdefcanale& column, int i) const;
    // The value text of row i of column j of the group being drawn, from
    // the texts the automatic widths formatted when there are any.
    std::string_view rowValue(const Tdefcanale& column, int j, int i, std::string& scratch) const;

    std::int64_t textHeight(const pageframework::PersistentFont& font);
    std::int64_t textWidth(const pageframework::PersistentFont& font, std::string_view text);
    void drawCellText(std::int64_t x, std::int64_t y, std::string_view text, const pageframework::PersistentFont& font,
                      std::uint16_t align);
    void fill(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height, std::uint32_t colour);
    void line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);

    TWPReport& m_report;
    const pageframework::TextMetrics& m_metrics;
    std::int32_t m_dpiX;
    std::int32_t m_dpiY;
    std::int64_t m_width;
    std::int64_t m_height;
    // Millimetre settings in dots.
    std::int64_t m_groupMargin;
    std::int64_t m_topMargin;
    std::int64_t m_bottomMargin;
    std::int64_t m_columnSpacing;
    std::int64_t m_newPageIndent;

    pageframework::DisplayList m_measureList;
    pageframework::RecordingCanvas m_measure;
    std::vector<std::shared_ptr<pageframework::DisplayList>> m_pages;
    std::unique_ptr<pageframework::RecordingCanvas> m_canvas;

    std::int64_t m_x = 0;
    std::int64_t m_y = 0;
    std::int64_t m_bottomLimit = 0;
    std::int64_t m_labelHeight = 0;
    std::int64_t m_dataHeight = 0;
    std::int64_t m_titleHeight = 0;
    std::int64_t m_numberWidth = 100;
    std::int64_t m_gridOriginX = 0;
    std::int64_t m_gridOriginY = 0;
    std::int64_t m_footerTop = 0;
    // The value texts of the group being drawn, per column and row, when
    // its widths were measured on them (empty otherwise).
    std::vector<std::vector<std::string>> m_groupValues;
};

} // namespace kvx::reports
