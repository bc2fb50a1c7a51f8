/*
 * Lays out a tabular report of test data as a series of recorded display lists, one per page, in
 * printer dots. Build measures the tallest label, data and title text over every column of every
 * group. Then, for each group that has something to show, it computes the column widths, writes
 * them back into the channels' pwidth, and draws the title, header and rows. It opens a new page
 * whenever the next piece would pass m_bottomLimit. Text sizes come from m_measure, a canvas over
 * a separate 1 x 1 list, while m_canvas always records onto the newest page. Positions are kept in
 * 64 bits and pulled into plus or minus 2^30 by dot() only when they are handed to a canvas.
 */
#include "reports/ReportBuilder.h"

#include "pageframework/AdjustFontToPrinter.h"

#include "testdata/TDatabuffer.h"
#include "testdata/ValueTextFormat.h"

#include <algorithm>
#include <cmath>

namespace kvx::reports {

namespace {

using pageframework::BrushStyle;
using pageframework::DotRect;

// The distance of left- and right-aligned texts from their column edges,
// and of a group title from the left indent.
constexpr std::int64_t kInset = 10;
// A group type of "*.*" takes every row; any other type keeps only rows whose type text equals it.
constexpr std::string_view kAllTypes = "*.*";
// Four spaces stand in for the label, unit or value of a missing test or channel, so the cell
// still has width.
constexpr std::string_view kMissing = "    ";
constexpr std::string_view kNumberHeading = "N.";
// The number column is as wide as this sample in the first column's label font, however many rows
// there are.
constexpr std::string_view kNumberSample = "XXXXX";
constexpr std::string_view kHeightSample = "X";
// Coordinates handed to the canvas stay within this, whatever the settings.
constexpr std::int64_t kMaxCoordinate = 1 << 30;
// A column is at most this many dots wide: far beyond any sheet.
constexpr std::int64_t kMaxColumnDots = 1 << 24;
// Pen widths are kept between 0 and 4096 dots.
constexpr std::int64_t kMaxPenDots = 4096;

std::int32_t dot(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp(value, -kMaxCoordinate, kMaxCoordinate));
}

std::int64_t millimetresToDots(std::int32_t millimetres, std::int32_t dpi) {
    // For example, 10 mm at 600 dpi is 236.2, which rounds to 236 dots.
    return std::llround(static_cast<double>(millimetres) * dpi / 25.4);
}

std::int32_t columnDots(std::int64_t width) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(width, 0, kMaxColumnDots));
}

// round(report width x percent / 100) in single precision, halves to even.
std::int32_t percentOfWidth(std::int64_t reportWidth, float percent) {
    // Zero, negative and NaN widths all fail the width > 0 test and give 0. For example, 12.5
    // percent of 4961 is 620.125, which gives 620.
    const float width = static_cast<float>(reportWidth) * percent / 100.0f;
    if (!(width > 0))
        return 0;
    return columnDots(static_cast<std::int64_t>(std::nearbyint(std::min(width, static_cast<float>(kMaxColumnDots)))));
}

// Alignments that are never stored place like left.
std::uint16_t alignment(std::uint16_t align) {
    return align == kAlignRight || align == kAlignCentre ? align : kAlignLeft;
}

// Where a text of a column of width w starting at x goes for an alignment.
std::int64_t textX(std::int64_t x, std::int64_t width, std::uint16_t align) {
    // The returned x is the anchor the canvas aligns the text to. For a column at 100 that is 300
    // wide: right gives 390, centre 250, and left 110.
    switch (alignment(align)) {
    case kAlignRight:
        return x + width - kInset;
    case kAlignCentre:
        return x + width / 2;
    default:
        return x + kInset;
    }
}

std::int32_t penDots(std::int64_t width) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(width, 0, kMaxPenDots));
}

const testdata::TdataProva* testAt(const testdata::TDatabuffer* set, int test) {
    // A missing set or an index out of range gives nullptr, which callers treat as missing data.
    if (set == nullptr || test < 0 || test >= set->TestCount())
        return nullptr;
    return &set->Test(test);
}

} // namespace

// Horizontal margins convert with dpiX and vertical ones with dpiY. m_measureList is only the 1 x
// 1 surface that m_measure measures on.
ReportBuilder::ReportBuilder(TWPReport& report, const pageframework::TextMetrics& metrics, std::int32_t dpiX,
                             std::int32_t dpiY)
    : m_report(report),
      m_metrics(metrics),
      m_dpiX(dpiX),
      m_dpiY(dpiY),
      m_width(report.GetPos(pageframework::kPosWidth)),
      m_height(report.GetPos(pageframework::kPosHeight)),
      m_groupMargin(millimetresToDots(report.margine_tra_gruppi, dpiX)),
      m_topMargin(millimetresToDots(report.margine_superiore, dpiY)),
      m_bottomMargin(millimetresToDots(report.margine_inferiore, dpiY)),
      m_columnSpacing(millimetresToDots(report.spazio_tra_colonne, dpiX)),
      m_newPageIndent(millimetresToDots(report.rientro_laterale, dpiX)),
      m_measureList(1, 1, dpiX, dpiY),
      m_measure(m_measureList, metrics) {}

std::vector<std::shared_ptr<const pageframework::DisplayList>> ReportBuilder::Pages() const {
    // Each page is handed out as a shared pointer to a const list, sharing the pages rather than
    // copying them.
    return {m_pages.begin(), m_pages.end()};
}

std::int32_t ReportBuilder::FooterTop() const {
    return dot(m_footerTop);
}

void ReportBuilder::Build() {
    m_pages.clear();
    newReportPage();
    // A report without area has nothing to show and no room for rows.
    if (m_width <= 0 || m_height <= 0) {
        m_footerTop = m_y + m_bottomMargin;
        return;
    }
    // The heights are maxima over every channel of every group, drawn or not, so all groups share
    // one label height and one row height.
    for (int g = 0; g < m_report.GroupCount(); ++g) {
        for (int j = 0; j < m_report.ChannelCount(g); ++j) {
            const Tdefcanale& column = *m_report.GetChannel(g, j);
            m_labelHeight = std::max(m_labelHeight, textHeight(column.FontI));
            m_dataHeight = std::max(m_dataHeight, textHeight(column.FontD));
        }
    }
    m_titleHeight = textHeight(m_report.FontT);

    for (int g = 0; g < m_report.GroupCount(); ++g) {
        if (!groupIsDrawn(g))
            continue;
        columnWidths(g);
        drawGroup(g);
    }

    m_footerTop = m_y + m_bottomMargin;
    // For example, with m_bottomLimit 7000, m_y 6500, a bottom margin of 236 and FooterSpace 400,
    // 7136 exceeds the limit. A fresh page is opened and the footer starts at 236 on it.
    if (m_report.PageFooterEnabled && m_bottomLimit < m_bottomMargin + m_y + m_report.FooterSpace) {
        newReportPage();
        m_footerTop = m_bottomMargin;
    }
}

void ReportBuilder::newReportPage() {
    // Negative report sizes give a 0 x 0 page.
    auto page = std::make_shared<pageframework::DisplayList>(dot(std::max<std::int64_t>(m_width, 0)),
                                                             dot(std::max<std::int64_t>(m_height, 0)), m_dpiX, m_dpiY);
    // The new canvas refers to the list object, which moving the shared pointer into m_pages does
    // not relocate. The previous page's canvas is released here.
    m_canvas = std::make_unique<pageframework::RecordingCanvas>(*page, m_metrics);
    m_pages.push_back(std::move(page));
    const std::int64_t gridWidth = m_report.GridWidth;
    m_y = 2 * gridWidth;
    // For example, with GridWidth 3, HeaderSpace 500 and a top margin of 118, rows on the first
    // page start at 500 + 6 + 118 = 624.
    if (m_pages.size() == 1 || m_report.RipetiINT)
        m_y = m_report.HeaderSpace + 2 * gridWidth;
    m_bottomLimit = m_height;
    // With repeated footers, every page keeps FooterSpace plus the bottom margin free at its foot.
    if (m_report.RipetiPie)
        m_bottomLimit = m_height - m_report.FooterSpace - m_bottomMargin;
    m_y += m_topMargin;
    m_x = m_newPageIndent;
}

bool ReportBuilder::groupIsDrawn(int g) const {
    const Tdefgruppo& group = *m_report.GetGroup(g);
    if (!group.Enabled)
        return false;
    // A group is drawn only when it is enabled, has a channel other than -1, and either takes all
    // types or has at least one row of its type.
    bool hasChannel = false;
    for (int j = 0; j < m_report.ChannelCount(g) && !hasChannel; ++j)
        hasChannel = m_report.GetChannel(g, j)->Canale != -1;
    if (!hasChannel)
        return false;
    if (group.tipo == kAllTypes)
        return true;
    const int rows = m_report.GroupRowCount(g);
    for (int i = 0; i < rows; ++i)
        if (rowType(g, i) == group.tipo)
            return true;
    return false;
}

void ReportBuilder::columnWidths(int g) {
    const int count = m_report.ChannelCount(g);
    m_groupValues.clear();
    const Tdefgruppo& group = *m_report.GetGroup(g);
    // Every mode stores pwidth on the report's own channels, which tableWidth, drawHeader,
    // drawRows and drawGrid later read.
    switch (m_report.columnsspace) {
    case ColumnsSpace::Automatico: {
        const int rows = m_report.GroupRowCount(g);
        // The texts measured here are the ones drawn: they are kept for drawing.
        m_groupValues.assign(static_cast<std::size_t>(count), {});
        for (int j = 0; j < count; ++j) {
            Tdefcanale& column = *m_report.GetChannel(g, j);
            // A column without a channel or test cannot be measured, so it takes its set
            // percentage instead.
            if (column.Canale == -1 || testAt(m_report.TestSet, column.Prova) == nullptr) {
                column.pwidth = percentOfWidth(m_width, column.DIMW);
                continue;
            }
            std::int64_t width =
                std::max(textWidth(column.FontI, headerLabel(column)), textWidth(column.FontI, headerUnit(column)));
            pageframework::SetCanvasFont(m_measure, column.FontD);
            std::vector<std::string>& values = m_groupValues[static_cast<std::size_t>(j)];
            values.resize(static_cast<std::size_t>(rows));
            // Rows outside the group's type keep an empty string, which rowValue treats as not
            // kept.
            for (int i = 0; i < rows; ++i) {
                if (group.tipo != kAllTypes && rowType(g, i) != group.tipo)
                    continue;
                values[static_cast<std::size_t>(i)] = valueText(column, i);
                width = std::max<std::int64_t>(width, m_measure.textWidth(values[static_cast<std::size_t>(i)]));
            }
            // The width is the widest of the header label, the unit and every kept value, plus the
            // column spacing and the inset.
            column.pwidth = columnDots(width + m_columnSpacing + kInset);
        }
        break;
    }
    case ColumnsSpace::Omogeneo: {
        if (count == 0)
            break;
        // For example, a width of 4800, an indent of 200, a 150-dot number column and 4 columns
        // give 4450 / 4, or 1112 dots each.
        std::int64_t available = m_width - m_report.rientro_laterale;
        if (m_report.Numera)
            available -= textWidth(m_report.GetChannel(g, 0)->FontI, kNumberSample);
        for (int j = 0; j < count; ++j)
            m_report.GetChannel(g, j)->pwidth = columnDots(available / count);
        break;
    }
    case ColumnsSpace::Impostato:
        for (int j = 0; j < count; ++j) {
            Tdefcanale& column = *m_report.GetChannel(g, j);
            column.pwidth = percentOfWidth(m_width, column.DIMW);
        }
        break;
    }
}

std::int64_t ReportBuilder::tableWidth(int g) const {
    // m_numberWidth is set in drawHeader, so this total is up to date only once the group's header
    // has begun.
    std::int64_t total = m_report.Numera ? m_numberWidth : 0;
    for (int j = 0; j < m_report.ChannelCount(g); ++j)
        total += m_report.GetChannel(g, j)->pwidth;
    return total;
}

std::int64_t ReportBuilder::tableLeft(int g) const {
    const std::int64_t total = tableWidth(g);
    switch (m_report.ReportAlign) {
    case kAlignRight:
        return m_width - total - m_report.rientro_laterale;
    case kAlignCentre:
        // For example, a width of 4800 and a total of 3001 give 2400 - 1500 = 900.
        return m_width / 2 - total / 2;
    default:
        return m_report.rientro_laterale;
    }
}

bool ReportBuilder::roomForGroup() const {
    // The title counts as three title heights, and only when type titles are shown and rows are
    // told apart by type. The group must then fit its margin, a label line and four data rows
    // strictly above the bottom limit.
    const std::int64_t title = m_report.differenzia >= 0 && m_report.Titola_tipi ? 3 * m_titleHeight : 0;
    return title + m_groupMargin + m_y + m_labelHeight + 4 * m_dataHeight < m_bottomLimit;
}

void ReportBuilder::drawGroup(int g) {
    // g counts every group of the report, drawn or not: with a page break
    // per group, every group after the first in the list starts a page.
    if (!roomForGroup() || (m_report.rottura_livello_gruppo && g > 0))
        newReportPage();
    else if (g > 0)
        m_y += m_groupMargin;
    // Without titles, the group margin is still added here, on top of any margin added above.
    if (m_report.Titola_tipi)
        drawGroupTitle(g);
    else
        m_y += m_groupMargin;
    drawHeader(g);
    // Rows are filtered by the group's type only when a type channel is set; otherwise every row
    // is drawn.
    drawRows(g, m_report.differenzia < 0 ? kAllTypes : std::string_view(m_report.GetGroup(g)->tipo));
}

void ReportBuilder::drawGroupTitle(int g) {
    m_x = m_report.rientro_laterale;
    if (g > 0)
        m_y += m_groupMargin;
    std::int64_t x;
    // Title placement mirrors textX, but across the whole report width less the side indent rather
    // than within a column.
    switch (alignment(m_report.Titolotipi_Align)) {
    case kAlignRight:
        x = m_width - m_report.rientro_laterale - kInset;
        break;
    case kAlignCentre:
        x = m_width / 2;
        break;
    default:
        x = m_x + kInset;
        break;
    }
    // An empty title records nothing, yet the space below it is still advanced.
    drawCellText(x, m_y, m_report.GetGroup(g)->titolo, m_report.FontT, m_report.Titolotipi_Align);
    m_y += m_groupMargin + m_titleHeight;
}

void ReportBuilder::drawHeader(int g) {
    // Channel 0 exists here because groupIsDrawn passes only groups with at least one channel.
    const Tdefcanale& first = *m_report.GetChannel(g, 0);
    m_numberWidth = textWidth(first.FontI, kNumberSample);
    const std::int64_t left = tableLeft(g);
    m_x = left;
    m_gridOriginX = left;
    // This origin is where drawGrid starts the frame, so drawGrid belongs to the same page as this
    // header.
    m_gridOriginY = m_y;
    if (m_report.Numera) {
        drawCellText(left + kInset, m_y, kNumberHeading, first.FontI, kAlignLeft);
        m_x += m_numberWidth;
    }
    const std::int64_t columnsLeft = m_x;
    const std::int64_t gridWidth = m_report.GridWidth;
    const int count = m_report.ChannelCount(g);
    for (int j = 0; j < count; ++j) {
        const Tdefcanale& column = *m_report.GetChannel(g, j);
        if (column.Canale != -1) {
            // The column's colour behind both header lines and the gap below them.
            fill(m_x, m_y - gridWidth - 2, column.pwidth, 2 * m_labelHeight + m_dataHeight + gridWidth + 2,
                 column.Brush.color());
            drawCellText(textX(m_x, column.pwidth, column.IAlign), m_y, headerLabel(column), column.FontI,
                         column.IAlign);
        }
        m_x += column.pwidth;
    }
    m_y += m_labelHeight;
    m_x = columnsLeft;
    for (int j = 0; j < count; ++j) {
        const Tdefcanale& column = *m_report.GetChannel(g, j);
        if (column.Canale != -1)
            drawCellText(textX(m_x, column.pwidth, column.IAlign), m_y, headerUnit(column), column.FontI,
                         column.IAlign);
        m_x += column.pwidth;
    }
    // The header takes both label lines plus one data-row height of gap before the first row.
    m_y += m_labelHeight + m_dataHeight;
}

void ReportBuilder::drawRows(int g, std::string_view filter) {
    const std::int64_t left = tableLeft(g);
    std::int64_t top = m_y;
    const int rows = m_report.GroupRowCount(g);
    const int count = m_report.ChannelCount(g);
    const Tdefcanale& first = *m_report.GetChannel(g, 0);
    const std::int64_t total = tableWidth(g);
    std::int64_t rowsOnPage = 0;
    std::int64_t number = 0;
    std::string scratch;
    for (int i = 0; i < rows; ++i) {
        if (filter != kAllTypes && rowType(g, i) != filter)
            continue;
        // A row whose bottom lands exactly on the limit still fits. Otherwise the rows so far get
        // their grid, and a new page repeats the header.
        if (m_bottomLimit < m_y + m_dataHeight) {
            if (m_report.usa_griglia)
                drawGrid(g, rowsOnPage, top);
            newReportPage();
            drawHeader(g);
            top = m_y;
            rowsOnPage = 0;
        }
        ++rowsOnPage;
        ++number;
        // Alternating colours restart with the odd colour on every page;
        // the numbers go on.
        if (m_report.Differenzia_righe)
            fill(left, m_y, total, m_dataHeight,
                 rowsOnPage % 2 == 1 ? m_report.colore_righe_dispari : m_report.colore_righe_pari);
        m_x = left;
        if (m_report.Numera) {
            drawCellText(left + kInset, m_y, std::to_string(number), first.FontD, kAlignLeft);
            m_x += m_numberWidth;
        }
        for (int j = 0; j < count; ++j) {
            const Tdefcanale& column = *m_report.GetChannel(g, j);
            if (column.Canale != -1) {
                // With alternating colours, the row fill replaces the columns' own colours.
                if (!m_report.Differenzia_righe)
                    fill(m_x, m_y, column.pwidth, m_dataHeight, column.Brush.color());
                // A column with channel -1 keeps its width but stays blank.
                drawCellText(textX(m_x, column.pwidth, column.Align), m_y, rowValue(column, j, i, scratch),
                             column.FontD, column.Align);
            }
            m_x += column.pwidth;
        }
        m_x = left;
        m_y += m_dataHeight;
    }
    if (m_report.usa_griglia)
        drawGrid(g, rowsOnPage, top);
}

void ReportBuilder::drawGrid(int g, std::int64_t rows, std::int64_t top) {
    pageframework::Canvas& canvas = *m_canvas;
    const std::int64_t gridWidth = m_report.GridWidth;
    const std::int64_t total = tableWidth(g);
    const std::int64_t ox = m_gridOriginX;
    const std::int64_t oy = m_gridOriginY;
    // The frame begins two grid widths above the header line, matching the two grid widths
    // newReportPage leaves.
    const std::int64_t blockTop = oy - 2 * gridWidth;
    canvas.pen = {m_report.Gridcolor, penDots(gridWidth), pageframework::PenStyle::Solid, false};
    canvas.brush = {pageframework::kWhite, BrushStyle::Clear};
    // With a clear brush these rectangles are outlines only. The first encloses the header block,
    // and the second the whole table down to the current row end.
    canvas.rectangle({dot(ox), dot(blockTop), dot(ox + total), dot(oy + 2 * m_labelHeight + 2 * gridWidth)});
    canvas.rectangle({dot(ox), dot(blockTop), dot(ox + total), dot(m_y)});
    std::int64_t boundary = ox;
    if (m_report.Numera) {
        boundary += m_numberWidth;
        line(boundary, blockTop, boundary, m_y - 1);
    }
    const int count = m_report.ChannelCount(g);
    // Verticals go after the number column and between channels, never after the last channel,
    // whose edge is the outline.
    for (int j = 0; j + 1 < count; ++j) {
        boundary += m_report.GetChannel(g, j)->pwidth;
        line(boundary, blockTop, boundary, m_y - 1);
    }
    // Row lines are thinner than the frame. For example, a grid width of 4 gives 3-dot lines, one
    // at the top of each row on this page.
    canvas.pen.widthDots = penDots(gridWidth / 2 + 1);
    for (std::int64_t l = 0; l < rows; ++l)
        line(ox, top + l * m_dataHeight, ox + total, top + l * m_dataHeight);
}

std::string_view ReportBuilder::rowType(int g, int i) const {
    // A row's type is the text, in row i, of channel differenzia in the test of the group's first
    // channel. Any missing piece gives an empty view.
    const Tdefcanale* first = m_report.GetChannel(g, 0);
    if (first == nullptr)
        return {};
    const testdata::TdataProva* test = testAt(m_report.TestSet, first->Prova);
    const int channel = m_report.differenzia;
    if (test == nullptr || channel < 0 || channel >= test->VectorCount())
        return {};
    const testdata::Tdatavector& types = test->Channel(channel);
    if (i < 0 || i >= types.Count())
        return {};
    return types.ValueTextView(i);
}

const testdata::Tdatavector* ReportBuilder::columnValues(const Tdefcanale& column) const {
    const testdata::TdataProva* test = testAt(m_report.TestSet, column.Prova);
    // A missing test or a channel index out of range makes the label, the unit and every value of
    // the column read as kMissing.
    if (test == nullptr || column.Canale < 0 || column.Canale >= test->ChannelCount())
        return nullptr;
    return &test->Channel(column.Canale);
}

std::string ReportBuilder::headerLabel(const Tdefcanale& column) const {
    return columnValues(column) ? m_report.ChannelLabel(column.Prova, column.Canale) : std::string(kMissing);
}

std::string ReportBuilder::headerUnit(const Tdefcanale& column) const {
    return columnValues(column) ? m_report.ChannelUnit(column.Prova, column.Canale) : std::string(kMissing);
}

std::string ReportBuilder::valueText(const Tdefcanale& column, int i) const {
    const testdata::Tdatavector* values = columnValues(column);
    // A row beyond the vector's length shows as kMissing, so shorter channels leave blanks at the
    // bottom.
    if (values == nullptr || i >= values->Count())
        return std::string(kMissing);
    return testdata::FormatValueText(column.formato, values->ValueText(i));
}

std::string_view ReportBuilder::rowValue(const Tdefcanale& column, int j, int i, std::string& scratch) const {
    // Texts kept by the automatic widths are reused. Otherwise the value is formatted into
    // scratch, and the returned view is valid only until scratch changes.
    if (static_cast<std::size_t>(j) < m_groupValues.size()) {
        const std::vector<std::string>& values = m_groupValues[static_cast<std::size_t>(j)];
        // Rows the widths passed over have no text kept.
        if (static_cast<std::size_t>(i) < values.size() && !values[static_cast<std::size_t>(i)].empty())
            return values[static_cast<std::size_t>(i)];
    }
    scratch = valueText(column, i);
    return scratch;
}

std::int64_t ReportBuilder::textHeight(const pageframework::PersistentFont& font) {
    pageframework::SetCanvasFont(m_measure, font);
    // The height of "X" in the font is the line height used for every label, row and title.
    return m_measure.textHeight(kHeightSample);
}

std::int64_t ReportBuilder::textWidth(const pageframework::PersistentFont& font, std::string_view text) {
    pageframework::SetCanvasFont(m_measure, font);
    return m_measure.textWidth(text);
}

void ReportBuilder::drawCellText(std::int64_t x, std::int64_t y, std::string_view text,
                                 const pageframework::PersistentFont& font, std::uint16_t align) {
    if (text.empty())
        return;
    pageframework::Canvas& canvas = *m_canvas;
    pageframework::SetCanvasFont(canvas, font);
    canvas.brush.style = BrushStyle::Clear;
    // The brush is made clear so text draws without a background box, and stray alignments draw as
    // left.
    canvas.textAlign = alignment(align);
    canvas.textOut(dot(x), dot(y), text);
}

void ReportBuilder::fill(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
                         std::uint32_t colour) {
    // This solid brush stays on the canvas afterwards; drawCellText and drawGrid set their own
    // brush before drawing.
    m_canvas->brush = {colour, BrushStyle::Solid};
    m_canvas->fillRect({dot(left), dot(top), dot(left + width), dot(top + height)});
}

void ReportBuilder::line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    // The line uses whatever pen the canvas has; drawGrid sets it first.
    m_canvas->moveTo(dot(x1), dot(y1));
    m_canvas->lineTo(dot(x2), dot(y2));
}

} // namespace kvx::reports
