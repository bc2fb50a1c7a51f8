#pragma once

#include "documents/ElementRecording.h"
#include "documents/PageInformation.h"
#include "documents/PageLayout.h"
#include "documents/TWPPage.h"

#include "pageframework/DisplayList.h"
#include "pageframework/PrinterProfile.h"
#include "pageframework/TextMetrics.h"

#include <memory>
#include <optional>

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

// Renders one page for printing and export: lays the page out on the printer
// turned to the page's orientation, records each part once and composes
// sheets of the printable-area size in printer dots (origin at the printable
// area's corner). A report page is built once into its report pages; each
// sheet then shows one of them with the header on the first (or every, with
// `RipetiINT`) and the footer on the last (or every, with `RipetiPie`).
class PageRenderer {
public:
    // printer: the profile as selected; the page turns it to its own orientation.
    PageRenderer(TWPPage& page, const pageframework::PrinterProfile& printer,
                 const pageframework::TextMetrics& metrics);

    // The printer in the page's orientation, and the page's frame on it.
    const pageframework::PrinterProfile& printer() const { return m_printer; }
    const PageFrame& frame() const { return m_frame; }

    // Sheets the page prints as: 1 for a graph page, the report page count
    // for a report page, none for other kinds.
    int SheetCount();

    // The whole page on one sheet: the page's information texts at (0, 0),
    // then every enabled element's content at its `PageRect`. On a report page
    // reportPage picks the report page (-1: the report's `CurrentPage`).
    std::shared_ptr<pageframework::DisplayList> RenderToMetafile(int reportPage = -1);

private:
    void layOutReport();
    std::shared_ptr<pageframework::DisplayList> newSheet() const;
    void drawAt(pageframework::DisplayList& sheet, const pageframework::TMetaobj& element,
                const SharedList& content) const;

    TWPPage& m_page;
    pageframework::PrinterProfile m_printer;
    const pageframework::TextMetrics& m_metrics;
    PageFrame m_frame;
    RecordingDevice m_device;
    std::optional<ReportPages> m_reportPages;
};

} // namespace kvx::documents
