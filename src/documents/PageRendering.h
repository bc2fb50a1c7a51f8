#pragma once

#include "documents/ElementRecording.h"
#include "documents/PageInformation.h"
#include "documents/PageLayout.h"
#include "documents/TWPPage.h"

#include "pageframework/DisplayList.h"
#include "pageframework/PrinterProfile.h"
#include "pageframework/TextMetrics.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kvx::graphs {
class TAsse;
}

namespace kvx::documents {

// The page's own drawing (its "page metafile"), of the printable-area size
// in printer dots: the information texts in `infofont`, `informazioni_up` on
// one line whose top is the height of "X" plus 5 dots above the top margin,
// `informazioni_down` with its top at the bottom margin; the left slot
// left-aligned at the left margin, the centre slot centred on the middle of
// the printable width, the right slot right-aligned at the right margin.
pageframework::DisplayList RecordPageInformation(const TWPPage& page, const PageFrame& frame,
                                                 const InformationValues& values,
                                                 const pageframework::TextMetrics& metrics);

// The dotted grey outline through the four margin corners that the screen
// shows with `ShowMargin`, of the printable-area size. Sheets leave it out.
pageframework::DisplayList RecordMarginFrame(const PageFrame& frame);

// What the parts of one page recorded, kept between renders so that a page
// shown, printed or exported again is composed from the kept content. A part
// records again only when its `NeedsRedraw` flag is set (the flag is cleared
// then), when it has no content yet, or when its size in printer dots or the
// printer's resolution changed. A report keeps its report pages the same way,
// built again also when `RebuildNeeded` is set.
class PartContentCache {
public:
    SharedList content(pageframework::TMetaobj& element, const RecordingDevice& device,
                       const std::function<SharedList()>& record);
    const ReportPages& reportPages(reports::TWPReport& report, const RecordingDevice& device,
                                   const std::function<ReportPages()>& build);
    // The frames of a graph's selected axes, kept apart from its content:
    // recorded again when the axes selected changed or the graph's content
    // was recorded again since; a change of selection alone leaves the
    // content as it is.
    SharedList selection(graphs::TWPGraph& graph, const RecordingDevice& device,
                         const std::function<SharedList()>& record);
    // How many times a part recorded its content (report pages count once per
    // build), since the cache was made.
    int recordings() const { return m_recordings; }
    // How many times a graph's selection frames were recorded.
    int selectionRecordings() const { return m_selectionRecordings; }
    // Forgets an element that is gone (its content must not be shown for a
    // new element at the same address).
    void forget(const pageframework::TMetaobj& element);
    void clear();

private:
    struct Key {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t dpiX = 0;
        std::int32_t dpiY = 0;
        const pageframework::TextMetrics* metrics = nullptr;
        bool operator==(const Key&) const = default;
    };
    static Key keyOf(const pageframework::TMetaobj& element, const RecordingDevice& device);
    struct Entry {
        Key key;
        SharedList content;
    };
    struct ReportEntry {
        Key key;
        ReportPages pages;
    };
    std::map<const pageframework::TMetaobj*, Entry> m_entries;
    struct SelectionEntry {
        Key key;
        SharedList content;
        std::vector<const graphs::TAsse*> axes;
        SharedList frames;
    };
    std::map<const pageframework::TMetaobj*, ReportEntry> m_reports;
    std::map<const pageframework::TMetaobj*, SelectionEntry> m_selections;
    int m_recordings = 0;
    int m_selectionRecordings = 0;
};

// Renders one page for printing and export: lays the page out on the printer
// turned to the page's orientation, records each part once and composes
// sheets of the printable-area size in printer dots (origin at the printable
// area's corner). A report page is built once into its report pages; each
// sheet then shows one of them with the header on the first (or every, with
// `RipetiINT`) and the footer on the last (or every, with `RipetiPie`).
class PageRenderer {
public:
    // printer: the profile as selected; the page turns it to its own
    // orientation. With a cache, parts whose kept content is current are not
    // recorded again; without one, every part records afresh.
    PageRenderer(TWPPage& page, const pageframework::PrinterProfile& printer,
                 const pageframework::TextMetrics& metrics, PartContentCache* cache = nullptr);

    // The printer in the page's orientation, and the page's frame on it.
    const pageframework::PrinterProfile& printer() const { return m_printer; }
    const PageFrame& frame() const { return m_frame; }

    // Sheets the page prints as: 1 for a graph page, the report page count
    // for a report page, none for other kinds.
    int SheetCount();

    // The whole page on one sheet: the page's information texts at (0, 0),
    // then every enabled element's content at its `PageRect`. On a report page
    // reportPage picks the report page (-1: the report's `CurrentPage`).
    // The frames of selected graph axes follow the graph's content unless
    // withSelection is false (the screen lays them over the page apart, see
    // SelectionOverlay).
    std::shared_ptr<pageframework::DisplayList> RenderToMetafile(int reportPage = -1, bool withSelection = true);
    // The frames of the graph's selected axes on a sheet of their own, at
    // the graph's place as the last RenderToMetafile laid it out; null when
    // no axis is selected or the page shows no graph.
    std::shared_ptr<const pageframework::DisplayList> SelectionOverlay();

private:
    void layOutReport();
    std::shared_ptr<pageframework::DisplayList> newSheet() const;
    void drawAt(pageframework::DisplayList& sheet, const pageframework::TMetaobj& element,
                const SharedList& content) const;
    SharedList graphContent(graphs::TWPGraph& graph);
    SharedList graphSelection(graphs::TWPGraph& graph);
    SharedList cellsContent(headers::TIntestazione& cells);

    TWPPage& m_page;
    pageframework::PrinterProfile m_printer;
    const pageframework::TextMetrics& m_metrics;
    PageFrame m_frame;
    RecordingDevice m_device;
    PartContentCache* m_cache = nullptr;
    std::optional<ReportPages> m_reportPages;
};

} // namespace kvx::documents
