#pragma once

#include "documents/LogicalFont.h"
#include "documents/PageRecordObserver.h"

#include "pageframework/PersistentFont.h"
#include "pageframework/TMetaobj.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Result.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kvx::testdata {
class TDatabuffer;
}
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

class TWPReportPRO;

// The kind of a page's main element. A page record may hold a byte above 3;
// such a page keeps the value and has no main element.
enum class TPAGEKIND : std::uint8_t { PK_GRAPHIC = 0, PK_REPORT = 1, PK_REPORTPRO = 2, pk_none = 3 };

enum class TPrinterOrientation : std::uint8_t { poPortrait = 0, poLandscape = 1 };

// The three parts of a page that record their own content.
enum class PagePart : std::uint8_t { Header, Footer, Main };

// The four print margins, in millimetres or in printer dots.
struct PageMargins {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    friend bool operator==(const PageMargins&, const PageMargins&) = default;
};

// The name a new page gets.
inline constexpr std::string_view kNewPageName = "Nuova pagina";
// Resolution assumed when no printer can be asked, in dots per inch.
inline constexpr std::int32_t kDefaultPrinterDpi = 360;
inline constexpr std::int32_t kScreenDpi = 96;

// One sheet of a document: a header and a footer cell grid and one main
// element chosen by `PAGEKIND` (graph, report or spreadsheet report).
// Element geometry is in printer dots, margins in millimetres, header and
// footer heights in percent of the height between the margins, the zoom in
// percent. Stored as one page record in documents and projects.
class TWPPage : public pageframework::PageConversions {
public:
    static constexpr std::uint16_t kRecordVersion = 2;

    // A pk_none page named "Nuova pagina" at 25 % zoom with 10 mm margins,
    // the default information font and a new header and footer.
    TWPPage();
    ~TWPPage() override;
    TWPPage(const TWPPage&) = delete;
    TWPPage& operator=(const TWPPage&) = delete;

    // Streamed properties (in the page record).
    std::uint32_t ZoomPercent = 25;
    bool ShowMargin = false;
    std::int32_t AltezzaIntestazione = 10;
    std::int32_t Altezzapiepagina = 10;
    TPrinterOrientation printerorientation = TPrinterOrientation::poPortrait;
    TPAGEKIND PAGEKIND = TPAGEKIND::pk_none;
    std::string pagename{kNewPageName};
    std::string informazioni_up;
    std::string informazioni_down;
    pageframework::PersistentFont infofont;

    PageMargins MarginsMm{10, 10, 10, 10};
    // The margins in printer dots, converted at every paint.
    PageMargins MarginDots{50, 50, 50, 50};
    // The moment the page was created; the "&D" and "&T" fields show it.
    std::chrono::system_clock::time_point Timestamp;
    // Called after a report page's layout changes.
    std::function<void()> PageChangeNotify;
    bool NeedsLayout = true;
    bool NeedsRender = true;
    bool Busy = false;
    std::int32_t LastPrinter = -1;
    // Printer resolution in dots per inch, horizontal and vertical.
    std::int32_t PrinterDpiX = kDefaultPrinterDpi;
    std::int32_t PrinterDpiY = kDefaultPrinterDpi;

    headers::TIntestazione& Header() { return *m_header; }
    const headers::TIntestazione& Header() const { return *m_header; }
    headers::TIntestazione& Footer() { return *m_footer; }
    const headers::TIntestazione& Footer() const { return *m_footer; }
    // The main element, or null (pk_none, a kind above 3, or a spreadsheet
    // report page read from a file).
    pageframework::TMetaobj* MainElement() const { return m_mainElement.get(); }
    // The header, the footer or the main element (null when the page has none).
    pageframework::TMetaobj* Part(PagePart part) const;
    // Puts element in the place of a part and returns the element it replaces.
    // The header and footer take only cell grids (anything else is handed
    // back untouched); the new element gets the page and the test set.
    std::unique_ptr<pageframework::TMetaobj> ReplacePart(PagePart part,
                                                         std::unique_ptr<pageframework::TMetaobj> element);
    // The main element as a graph or a report; null when it is another kind.
    graphs::TWPGraph* Graph() const;
    reports::TWPReport* Report() const;

    // The document's tests; not owned.
    testdata::TDatabuffer* TestSet() const { return m_testSet; }
    void SetTestSet(testdata::TDatabuffer* testSet);

    // Gives the header and footer the test set, stores the kind and creates
    // the main element for kinds 0 to 2 (freeing the one there was); other
    // kinds create nothing.
    void SetKind(TPAGEKIND kind);
    void SetKind(int kind) { SetKind(static_cast<TPAGEKIND>(kind)); }

    // The page record: the page's fields, the information font, the header
    // and footer records and the main element's data.
    void WritePageRecord(base::ByteWriter& out) const;
    // Reads a page record into this page: the fields, then the header and
    // footer records into the existing header and footer, then for a graph
    // page a new graph and its graph stream, for a report page a new report
    // and its record. A version 1 record has no information font and texts.
    // On failure in fails with the error and the page keeps what was read.
    // An observer is shown each field with its offset and reads the header,
    // footer and main element records itself; the page keeps its parts.
    base::Result<void> ReadPageRecord(base::ByteReader& in, PageRecordObserver* observer = nullptr);

    // When different, stores the zoom.
    void SetZoomPercent(std::uint32_t value);
    // Asks every part of the page to lay out and record itself again.
    void MarkForRedraw();

    // Printer dots to screen pixels at the page's zoom and back.
    std::int32_t dotsToPixelsX(std::int32_t dots) const override;
    std::int32_t dotsToPixelsY(std::int32_t dots) const override;
    std::int32_t pixelsToDotsX(std::int32_t pixels) const override;
    std::int32_t pixelsToDotsY(std::int32_t pixels) const override;
    // Millimetres to printer dots at a resolution, rounded to nearest.
    static std::int32_t MillimetresToDots(std::int32_t millimetres, std::int32_t dotsPerInch);

private:
    void attach(pageframework::TMetaobj& element);
    // The information font's block: the one read when it still describes
    // infofont, so that a record read and written back keeps its bytes.
    LogicalFont infoFontBlock() const;

    std::unique_ptr<headers::TIntestazione> m_header;
    std::unique_ptr<headers::TIntestazione> m_footer;
    std::unique_ptr<pageframework::TMetaobj> m_mainElement;
    testdata::TDatabuffer* m_testSet = nullptr;
    std::optional<LogicalFont> m_readInfoFont;
};

} // namespace kvx::documents
