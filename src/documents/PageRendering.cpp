/*
 * Records a page's own drawing (the information texts and the margin outline), keeps what its
 * parts record between renders, and composes printer sheets from them. PageRenderer turns the
 * printer to the page's orientation and computes the frame, then writes the margins and resolution
 * back into the page. RenderToMetafile places the parts with the layout functions, records each
 * part (through PartContentCache when one is given, keyed by the element's address) and draws each
 * one at its PageRect, shifted by the printable offsets. A report is built into report pages once
 * per renderer and kept in m_reportPages. SelectionOverlay reuses the graph's place as the last
 * render set it.
 */
#include "documents/PageRendering.h"

#include "graphs/TWPGraph.h"
#include "headers/TIntestazione.h"
#include "reports/TWPReport.h"

#include "pageframework/AdjustFontToPrinter.h"

#include <algorithm>

namespace kvx::documents {

namespace {

constexpr pageframework::Colour kMarginFrameColour = 0x808080;
// Room between the upper information line and the top margin, in dots.
constexpr std::int32_t kInformationGap = 5;

void drawSlots(pageframework::RecordingCanvas& canvas, const InformationSlots& slots, std::int32_t top,
               const PageFrame& frame) {
    // The x positions count from the printable area, so they use the margins alone, without the
    // offsets.
    const std::int32_t x[3] = {frame.marginDots.Left, frame.width / 2, frame.width - frame.marginDots.Right};
    const std::uint32_t align[3] = {pageframework::kAlignLeft, pageframework::kAlignCenter,
                                    pageframework::kAlignRight};
    for (int slot = 0; slot < 3; ++slot) {
        // An empty slot draws no text.
        if (slots[slot].empty())
            continue;
        canvas.textAlign = align[slot] | pageframework::kAlignTop;
        canvas.textOut(x[slot], top, slots[slot]);
    }
}

} // namespace

pageframework::DisplayList RecordPageInformation(const TWPPage& page, const PageFrame& frame,
                                                 const InformationValues& values,
                                                 const pageframework::TextMetrics& metrics) {
    // The size is kept at one dot or more even when the frame's size is zero or negative.
    pageframework::DisplayList list(std::max(frame.width, 1), std::max(frame.height, 1), frame.dpiX, frame.dpiY);
    pageframework::RecordingCanvas canvas(list, metrics);
    pageframework::SetCanvasFont(canvas, page.infofont);
    canvas.brush.style = pageframework::BrushStyle::Clear;
    const InformationSlots up = ExpandInformationText(page.informazioni_up, values);
    const InformationSlots down = ExpandInformationText(page.informazioni_down, values);
    const std::int32_t letterHeight = canvas.textHeight("X");
    // With a top margin of 300 dots and a letter height of 40, the upper line's top is at 255.
    drawSlots(canvas, up, frame.marginDots.Top - letterHeight - kInformationGap, frame);
    // The lower line hangs below the bottom margin, with its top on the margin.
    drawSlots(canvas, down, frame.height - frame.marginDots.Bottom, frame);
    return list;
}

pageframework::DisplayList RecordMarginFrame(const PageFrame& frame) {
    pageframework::DisplayList list(std::max(frame.width, 1), std::max(frame.height, 1), frame.dpiX, frame.dpiY);
    const PageMargins& m = frame.marginDots;
    const std::int32_t right = frame.width - m.Right;
    const std::int32_t bottom = frame.height - m.Bottom;
    // Five points, because returning to the first corner closes the outline.
    list.add(pageframework::DrawPolyline{{{m.Left, m.Top}, {right, m.Top}, {right, bottom}, {m.Left, bottom}, {m.Left, m.Top}},
                                         {kMarginFrameColour, 1, pageframework::PenStyle::Dot, true}});
    return list;
}

// The metrics are compared by address, so a different TextMetrics object invalidates the key even
// if it measures alike.
PartContentCache::Key PartContentCache::keyOf(const pageframework::TMetaobj& element,
                                              const RecordingDevice& device) {
    return {element.GetPos(pageframework::kPosWidth), element.GetPos(pageframework::kPosHeight), device.dpiX,
            device.dpiY, device.metrics};
}

SharedList PartContentCache::content(pageframework::TMetaobj& element, const RecordingDevice& device,
                                     const std::function<SharedList()>& record) {
    const Key key = keyOf(element, device);
    auto found = m_entries.find(&element);
    // Kept content is reused only when an entry exists, the element's NeedsRedraw is clear and its
    // size, resolution and metrics all match.
    if (found != m_entries.end() && !element.NeedsRedraw && found->second.key == key)
        return found->second.content;
    ++m_recordings;
    // record() runs before anything is stored; if it throws, the old entry and the NeedsRedraw
    // flag stay as they were.
    Entry entry{key, record()};
    // The flag is cleared only after a fresh recording, so the next call with the same key reuses
    // this content.
    element.NeedsRedraw = false;
    SharedList content = entry.content;
    m_entries[&element] = std::move(entry);
    return content;
}

const ReportPages& PartContentCache::reportPages(reports::TWPReport& report, const RecordingDevice& device,
                                                 const std::function<ReportPages()>& build) {
    const Key key = keyOf(report, device);
    auto found = m_reports.find(&report);
    if (found != m_reports.end() && !report.NeedsRedraw && !report.RebuildNeeded && found->second.key == key)
        return found->second.pages;
    ++m_recordings;
    ReportEntry entry{key, build()};
    report.NeedsRedraw = false;
    report.RebuildNeeded = false;
    // operator[] inserts a new entry if needed. The returned reference points into the map and
    // stays valid until forget, clear or a rebuild replaces this entry.
    ReportEntry& kept = m_reports[&report];
    kept = std::move(entry);
    return kept.pages;
}

SharedList PartContentCache::selection(graphs::TWPGraph& graph, const RecordingDevice& device,
                                       const std::function<SharedList()>& record) {
    const Key key = keyOf(graph, device);
    const auto content = m_entries.find(&graph);
    // A graph that has no kept content compares as null here.
    const SharedList recorded = content != m_entries.end() ? content->second.content : nullptr;
    std::vector<const graphs::TAsse*> axes = graph.SelectedAxes();
    auto found = m_selections.find(&graph);
    // The frames are reused only when the kept content pointer is still the same. A new recording
    // of the graph makes a new pointer, which forces new frames, and the axes must match in the
    // same order.
    if (found != m_selections.end() && found->second.key == key && found->second.content == recorded &&
        found->second.axes == axes)
        return found->second.frames;
    ++m_selectionRecordings;
    SelectionEntry& kept = m_selections[&graph];
    kept = {key, recorded, std::move(axes), record()};
    return kept.frames;
}

// The entries are keyed by address, so all three maps drop the element; otherwise a new element at
// the same address could match the old entries.
void PartContentCache::forget(const pageframework::TMetaobj& element) {
    m_entries.erase(&element);
    m_reports.erase(&element);
    m_selections.erase(&element);
}

void PartContentCache::clear() {
    m_entries.clear();
    m_reports.clear();
    m_selections.clear();
}

// The members are initialised in their declared order, so m_printer is already turned when FrameOf
// reads it for m_frame.
PageRenderer::PageRenderer(TWPPage& page, const pageframework::PrinterProfile& printer,
                           const pageframework::TextMetrics& metrics, PartContentCache* cache)
    : m_page(page), m_printer(PrinterForPage(page, printer)), m_metrics(metrics),
      m_frame(FrameOf(page, m_printer)), m_cache(cache) {
    m_page.MarginDots = m_frame.marginDots;
    m_page.PrinterDpiX = m_frame.dpiX;
    m_page.PrinterDpiY = m_frame.dpiY;
    m_device.dpiX = m_frame.dpiX;
    m_device.dpiY = m_frame.dpiY;
    // This stores the address of the caller's metrics object, which must outlive the renderer and
    // any cache keys built from it.
    m_device.metrics = &m_metrics;
}

void PageRenderer::layOutReport() {
    // The report is laid out and built only once per renderer; later calls reuse m_reportPages.
    if (m_reportPages)
        return;
    reports::TWPReport& report = *m_page.Report();
    ReportPageState first;
    first.repeatHeader = report.RipetiINT;
    first.repeatFooter = report.RipetiPie;
    first.footerOnBottom = report.piepagina_on_bottom;
    // The first report page's placement is applied before the build, so the report element has its
    // size when the pages are built and the cache key is taken.
    ApplyPlacement(m_page, PlaceReportPage(m_page, m_frame, first));
    // The room the page's header and footer take on the report pages that show them.
    report.HeaderSpace = m_page.Header().enabled() ? PercentOf(m_frame.height, m_page.AltezzaIntestazione) : 0;
    report.FooterSpace = m_page.Footer().enabled() ? PercentOf(m_frame.height, m_page.Altezzapiepagina) : 0;
    const auto build = [&] {
        ReportPages pages = BuildReportPages(report, m_page.Footer().enabled(), m_device);
        // A build with no pages gets one null page, so the page count is at least 1 and the clamp
        // in RenderToMetafile has a valid range. drawAt skips the null content.
        if (pages.pages.empty())
            pages.pages.push_back(nullptr);
        return pages;
    };
    // The optional holds its own copy of the pages, whether they come from the cache or a fresh
    // build.
    m_reportPages = m_cache != nullptr ? m_cache->reportPages(report, m_device, build) : build();
    // The report gets the footer position its build produced, which PlaceReportPage uses on the
    // last page.
    report.FooterTop = m_reportPages->footerTop;
}

SharedList PageRenderer::graphContent(graphs::TWPGraph& graph) {
    if (m_cache == nullptr)
        return RecordGraphContent(graph, m_device);
    return m_cache->content(graph, m_device, [&] { return RecordGraphContent(graph, m_device); });
}

SharedList PageRenderer::graphSelection(graphs::TWPGraph& graph) {
    if (m_cache == nullptr)
        return RecordGraphSelection(graph, m_device);
    return m_cache->selection(graph, m_device, [&] { return RecordGraphSelection(graph, m_device); });
}

SharedList PageRenderer::cellsContent(headers::TIntestazione& cells) {
    if (m_cache == nullptr)
        return RecordCellsContent(cells, m_device);
    return m_cache->content(cells, m_device, [&] { return RecordCellsContent(cells, m_device); });
}

int PageRenderer::SheetCount() {
    // A graph is checked before a report, so a page with both counts as one sheet.
    if (m_page.Graph() != nullptr)
        return 1;
    if (m_page.Report() != nullptr) {
        layOutReport();
        return static_cast<int>(m_reportPages->pages.size());
    }
    return 0;
}

std::shared_ptr<pageframework::DisplayList> PageRenderer::newSheet() const {
    return std::make_shared<pageframework::DisplayList>(std::max(m_frame.width, 1), std::max(m_frame.height, 1),
                                                        m_frame.dpiX, m_frame.dpiY);
}

void PageRenderer::drawAt(pageframework::DisplayList& sheet, const pageframework::TMetaobj& element,
                          const SharedList& content) const {
    // Null content, such as the placeholder report page, draws nothing.
    if (!content)
        return;
    const pageframework::EdgeRect& r = element.PageRect;
    // Sheets count from the printable area's corner.
    sheet.add(pageframework::DrawList{{r.left - m_frame.offsetX, r.top - m_frame.offsetY, r.right - m_frame.offsetX,
                                       r.bottom - m_frame.offsetY},
                                      content});
}

std::shared_ptr<pageframework::DisplayList> PageRenderer::RenderToMetafile(int reportPage, bool withSelection) {
    auto sheet = newSheet();
    headers::TIntestazione& header = m_page.Header();
    headers::TIntestazione& footer = m_page.Footer();

    if (reports::TWPReport* report = m_page.Report()) {
        layOutReport();
        const int count = static_cast<int>(m_reportPages->pages.size());
        // With 3 pages and reportPage -1 while CurrentPage is 5, page 2 is drawn.
        const int page = std::clamp(reportPage < 0 ? report->CurrentPage : reportPage, 0, count - 1);
        ReportPageState state;
        state.reportPage = page;
        state.reportPageCount = count;
        state.footerTop = m_reportPages->footerTop;
        state.repeatHeader = report->RipetiINT;
        state.repeatFooter = report->RipetiPie;
        state.footerOnBottom = report->piepagina_on_bottom;
        const PagePlacement placement = PlaceReportPage(m_page, m_frame, state);
        ApplyPlacement(m_page, placement);
        // RenderedPage names the page being drawn while its parts record, and it is set back to
        // CurrentPage at the end.
        report->RenderedPage = page;

        const pageframework::DisplayList information =
            RecordPageInformation(m_page, m_frame, InformationValuesOf(m_page, page, count), m_metrics);
        // The information texts cover the whole sheet and are drawn first, under every part.
        sheet->add(pageframework::DrawList{{0, 0, sheet->widthDots(), sheet->heightDots()},
                                           std::make_shared<const pageframework::DisplayList>(information)});
        // The report first, then the header and footer brought to the front.
        if (report->enabled())
            drawAt(*sheet, *report, m_reportPages->pages[static_cast<std::size_t>(page)]);
        if (placement.headerShown)
            drawAt(*sheet, header, cellsContent(header));
        if (placement.footerShown)
            drawAt(*sheet, footer, cellsContent(footer));
        report->RenderedPage = report->CurrentPage;
        return sheet;
    }

    // Every page without a report, with or without a graph, is laid out as a graph page.
    const PagePlacement placement = PlaceGraphPage(m_page, m_frame);
    ApplyPlacement(m_page, placement);
    const pageframework::DisplayList information =
        RecordPageInformation(m_page, m_frame, InformationValuesOf(m_page), m_metrics);
    sheet->add(pageframework::DrawList{{0, 0, sheet->widthDots(), sheet->heightDots()},
                                       std::make_shared<const pageframework::DisplayList>(information)});
    // The page's children in their order: header, footer, main element.
    if (placement.headerShown)
        drawAt(*sheet, header, cellsContent(header));
    if (placement.footerShown)
        drawAt(*sheet, footer, cellsContent(footer));
    // The graph is drawn after the header and footer, so it lies over them where they overlap.
    if (graphs::TWPGraph* graph = m_page.Graph(); graph != nullptr && graph->enabled()) {
        drawAt(*sheet, *graph, graphContent(*graph));
        if (withSelection)
            drawAt(*sheet, *graph, graphSelection(*graph));
    }
    return sheet;
}

std::shared_ptr<const pageframework::DisplayList> PageRenderer::SelectionOverlay() {
    graphs::TWPGraph* graph = m_page.Graph();
    // No overlay is made when the page has no graph, the graph is disabled or no axis is selected.
    if (graph == nullptr || !graph->enabled() || graph->FirstSelectedAxis() == nullptr)
        return nullptr;
    const SharedList frames = graphSelection(*graph);
    if (!frames)
        return nullptr;
    auto overlay = newSheet();
    // No placement is done here; the frames go to the PageRect that the last placement left on the
    // graph.
    drawAt(*overlay, *graph, frames);
    return overlay;
}

} // namespace kvx::documents
