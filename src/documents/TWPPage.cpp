/*
 * A document page. Its header and footer cells always exist, and its main element depends on the
 * kind: a graph, a report, a pro report or none. The page holds a test set pointer and passes it
 * to each part whenever the set, the kind or a part changes. A page record stores the layout
 * fields, the info font and texts, then the header, footer and main element. ReadPageRecord reads
 * the same order and can instead pass the parts to an observer that only shows the fields. The
 * page also converts between printer dots and zoomed screen pixels.
 */
#include "documents/TWPPage.h"

#include "documents/TWPReportPRO.h"
#include "graphs/TWPGraph.h"
#include "headers/TIntestazione.h"
#include "pageframework/DefaultFont.h"
#include "pageframework/ObjectRecordDump.h"
#include "pageframework/ObjectStream.h"
#include "reports/TWPReport.h"

#include <algorithm>
#include <string>

namespace kvx::documents {

namespace {

using pageframework::ObjectRecordDump;

// value * numerator / denominator rounded to nearest, halves away from zero;
// 0 for a zero denominator.
std::int32_t mulDiv(std::int64_t value, std::int64_t numerator, std::int64_t denominator) {
    // The product is taken in 64 bits so the multiplication cannot wrap before dividing.
    if (denominator == 0)
        return 0;
    std::int64_t product = value * numerator;
    // A negative denominator is moved onto the product, so the rounding below only has to handle a
    // positive divisor.
    if (denominator < 0) {
        product = -product;
        denominator = -denominator;
    }
    const std::int64_t half = denominator / 2;
    // For example, mulDiv(7, 1, 2) is (7 + 1) / 2 = 4, and mulDiv(-7, 1, 2) is -((7 + 1) / 2) =
    // -4, so halves round away from zero.
    return static_cast<std::int32_t>(product >= 0 ? (product + half) / denominator
                                                  : -((-product + half) / denominator));
}

// These names label the kind and orientation bytes when they are shown to an observer.
constexpr std::string_view kPageKindNames[] = {"PK_GRAPHIC", "PK_REPORT", "PK_REPORTPRO", "pk_none"};
constexpr std::string_view kOrientationNames[] = {"poPortrait", "poLandscape"};

// Every field of the information font's block, for an observer of the record.
std::string fontText(const LogicalFont& font) {
    // The face name is a fixed byte array: it is cut at the first zero byte, or taken whole when
    // it has none.
    const auto faceEnd = std::find(font.faceName.begin(), font.faceName.end(), std::uint8_t{0});
    return "height " + std::to_string(font.height) + ", width " + std::to_string(font.width) + ", escapement " +
           std::to_string(font.escapement) + ", orientation " + std::to_string(font.orientation) + ", weight " +
           std::to_string(font.weight) + ", italic " + std::to_string(font.italic) + ", underline " +
           std::to_string(font.underline) + ", strike-out " + std::to_string(font.strikeOut) + ", charset " +
           std::to_string(font.charSet) + ", output precision " + std::to_string(font.outPrecision) +
           ", clip precision " + std::to_string(font.clipPrecision) + ", quality " + std::to_string(font.quality) +
           ", pitch and family " + std::to_string(font.pitchAndFamily) + ", face " +
           ObjectRecordDump::quote(std::string(font.faceName.begin(), faceEnd));
}

} // namespace

// The header and footer are created here and never become null; the main element stays null until
// SetKind or ReplacePart sets it.
TWPPage::TWPPage()
    : infofont(*pageframework::CreateDefaultFont()),
      Timestamp(std::chrono::system_clock::now()),
      m_header(std::make_unique<headers::TIntestazione>()),
      m_footer(std::make_unique<headers::TIntestazione>()) {
    attach(*m_header);
    attach(*m_footer);
}

TWPPage::~TWPPage() = default;

graphs::TWPGraph* TWPPage::Graph() const {
    // Gives null when the main element is absent or of another type.
    return dynamic_cast<graphs::TWPGraph*>(m_mainElement.get());
}

reports::TWPReport* TWPPage::Report() const {
    return dynamic_cast<reports::TWPReport*>(m_mainElement.get());
}

pageframework::TMetaobj* TWPPage::Part(PagePart part) const {
    switch (part) {
    case PagePart::Header: return m_header.get();
    case PagePart::Footer: return m_footer.get();
    case PagePart::Main: break;
    }
    // Main, and any value outside the enum, gives the main element.
    return m_mainElement.get();
}

std::unique_ptr<pageframework::TMetaobj> TWPPage::ReplacePart(PagePart part,
                                                              std::unique_ptr<pageframework::TMetaobj> element) {
    // The header and footer accept only TIntestazione cells. Any other element is handed back
    // unchanged, and the page keeps its part.
    if (part != PagePart::Main) {
        auto* cells = dynamic_cast<headers::TIntestazione*>(element.get());
        if (cells == nullptr)
            return element;
        std::unique_ptr<headers::TIntestazione> incoming(cells);
        // Ownership has moved to incoming, so element must give up the pointer; otherwise two
        // owners would delete it.
        element.release();
        incoming->TestSet = m_testSet;
        attach(*incoming);
        std::unique_ptr<headers::TIntestazione>& slot = part == PagePart::Header ? m_header : m_footer;
        std::swap(slot, incoming);
        // After the swap, incoming holds the old part, which goes back to the caller.
        return incoming;
    }
    // A null element is allowed: it removes the main element and returns the old one.
    if (element) {
        attach(*element);
        if (auto* graph = dynamic_cast<graphs::TWPGraph*>(element.get())) {
            graph->Data = m_testSet;
            graph->RebuildSeries();
        } else if (auto* report = dynamic_cast<reports::TWPReport*>(element.get())) {
            report->TestSet = m_testSet;
        }
    }
    // PAGEKIND is not changed here, so the caller keeps it in step with the new element.
    std::swap(m_mainElement, element);
    return element;
}

void TWPPage::attach(pageframework::TMetaobj& element) {
    element.setPage(this);
}

// Parts added later get the set through ReplacePart or SetKind.
void TWPPage::SetTestSet(testdata::TDatabuffer* testSet) {
    m_testSet = testSet;
    m_header->TestSet = testSet;
    m_footer->TestSet = testSet;
    if (graphs::TWPGraph* graph = Graph()) {
        graph->Data = testSet;
        graph->RebuildSeries();
    }
    if (reports::TWPReport* report = Report())
        report->TestSet = testSet;
}

// A new main element is always built, even for an unchanged kind, so all state of the old element
// is discarded.
void TWPPage::SetKind(TPAGEKIND kind) {
    m_header->TestSet = m_testSet;
    m_footer->TestSet = m_testSet;
    PAGEKIND = kind;
    switch (kind) {
    case TPAGEKIND::PK_GRAPHIC:
        m_mainElement = std::make_unique<graphs::TWPGraph>(m_testSet);
        break;
    case TPAGEKIND::PK_REPORT: {
        auto report = std::make_unique<reports::TWPReport>();
        report->TestSet = m_testSet;
        m_mainElement = std::move(report);
        break;
    }
    case TPAGEKIND::PK_REPORTPRO:
        // The pro report is attached to the page but not given the test set.
        m_mainElement = std::make_unique<TWPReportPRO>();
        break;
    default:
        // pk_none and unknown kinds have no main element.
        m_mainElement.reset();
        return;
    }
    attach(*m_mainElement);
}

// The font block read from the file is written back unchanged while applying it to the
// default-based font still matches infofont in height, style, charset, pitch and name. Block
// fields the font does not model thus survive a read and a write. Once the font was edited, the
// block is rebuilt from infofont.
LogicalFont TWPPage::infoFontBlock() const {
    if (m_readInfoFont) {
        pageframework::PersistentFont decoded = infofont;
        m_readInfoFont->applyTo(decoded);
        if (decoded.height() == infofont.height() && decoded.style() == infofont.style() &&
            decoded.charset() == infofont.charset() && decoded.pitch() == infofont.pitch() &&
            decoded.name() == infofont.name())
            return *m_readInfoFont;
    }
    return LogicalFont::fromFont(infofont);
}

void TWPPage::WritePageRecord(base::ByteWriter& out) const {
    // The reader treats record version 1 as lacking the font and information fields.
    out.u16(kRecordVersion);
    out.u32(ZoomPercent);
    out.i32(MarginsMm.Left);
    out.i32(MarginsMm.Top);
    out.i32(MarginsMm.Right);
    out.i32(MarginsMm.Bottom);
    out.u8(ShowMargin ? 1 : 0);
    out.i32(AltezzaIntestazione);
    out.i32(Altezzapiepagina);
    out.u8(static_cast<std::uint8_t>(printerorientation));
    out.u8(static_cast<std::uint8_t>(PAGEKIND));
    out.shortString(pagename);
    infoFontBlock().writeTo(out);
    // The colour is written apart from the font block and read back apart from it.
    out.u32(infofont.color());
    out.shortString(informazioni_up);
    out.shortString(informazioni_down);
    pageframework::WriteObject(out, *m_header);
    pageframework::WriteObject(out, *m_footer);
    // A graph or report page without its element writes a default one, so the record still has the
    // data its kind promises; other kinds write nothing after the footer.
    if (PAGEKIND == TPAGEKIND::PK_GRAPHIC) {
        if (const graphs::TWPGraph* graph = Graph()) {
            graph->WriteGraph(out);
        } else {
            graphs::TWPGraph fresh(m_testSet);
            fresh.WriteGraph(out);
        }
    } else if (PAGEKIND == TPAGEKIND::PK_REPORT) {
        if (const reports::TWPReport* report = Report()) {
            pageframework::WriteObject(out, *report);
        } else {
            reports::TWPReport fresh;
            pageframework::WriteObject(out, fresh);
        }
    }
}

base::Result<void> TWPPage::ReadPageRecord(base::ByteReader& in, PageRecordObserver* observer) {
    // Each field is shown to the observer once it was read whole; the reader's
    // error is sticky, so the fields after a failure are never shown.
    const auto show = [&](std::size_t offset, std::string_view name, const auto& text) {
        if (observer != nullptr && in.ok())
            observer->field(offset, name, text());
    };
    // Each offset is taken before its field, so the observer sees where the field starts.
    std::size_t at = in.offset();
    const std::uint16_t version = in.u16();
    show(at, "record version", [&] { return std::to_string(version); });
    at = in.offset();
    const std::uint32_t zoom = in.u32();
    show(at, "ZoomPercent", [&] { return std::to_string(zoom); });
    at = in.offset();
    PageMargins margins;
    margins.Left = in.i32();
    margins.Top = in.i32();
    margins.Right = in.i32();
    margins.Bottom = in.i32();
    show(at, "MarginsMm", [&] {
        return std::to_string(margins.Left) + ", " + std::to_string(margins.Top) + ", " +
               std::to_string(margins.Right) + ", " + std::to_string(margins.Bottom) + " (left, top, right, bottom)";
    });
    at = in.offset();
    const std::uint8_t showMargin = in.u8();
    show(at, "ShowMargin", [&] { return std::to_string(showMargin); });
    at = in.offset();
    const std::int32_t headerHeight = in.i32();
    show(at, "AltezzaIntestazione", [&] { return std::to_string(headerHeight); });
    at = in.offset();
    const std::int32_t footerHeight = in.i32();
    show(at, "Altezzapiepagina", [&] { return std::to_string(footerHeight); });
    at = in.offset();
    const std::uint8_t orientation = in.u8();
    show(at, "printerorientation", [&] { return ObjectRecordDump::namedValue(orientation, kOrientationNames); });
    at = in.offset();
    const std::uint8_t kind = in.u8();
    show(at, "PAGEKIND", [&] { return ObjectRecordDump::namedValue(kind, kPageKindNames); });
    at = in.offset();
    std::string name = in.shortString();
    show(at, "pagename", [&] { return ObjectRecordDump::quotedShortString(name); });
    // All fields are read into locals first, so a record cut short here leaves every page field as
    // it was.
    if (!in.ok())
        return in.takeError();
    ZoomPercent = zoom;
    MarginsMm = margins;
    ShowMargin = showMargin != 0;
    AltezzaIntestazione = headerHeight;
    Altezzapiepagina = footerHeight;
    printerorientation = static_cast<TPrinterOrientation>(orientation);
    PAGEKIND = static_cast<TPAGEKIND>(kind);
    pagename = std::move(name);

    // A version-1 record has no information block, so the font and texts keep their values.
    if (version != 1) {
        at = in.offset();
        LogicalFont font;
        font.readFrom(in);
        show(at, "infofont", [&] { return fontText(font); });
        at = in.offset();
        const std::uint32_t colour = in.u32();
        show(at, "infofont colour", [&] { return ObjectRecordDump::colourText(colour); });
        at = in.offset();
        std::string up = in.shortString();
        show(at, "informazioni_up", [&] { return ObjectRecordDump::quotedShortString(up); });
        at = in.offset();
        std::string down = in.shortString();
        show(at, "informazioni_down", [&] { return ObjectRecordDump::quotedShortString(down); });
        if (!in.ok())
            return in.takeError();
        font.applyTo(infofont);
        infofont.setColor(colour);
        // The raw block is kept for infoFontBlock, which writes it back unchanged while the font
        // is not edited.
        m_readInfoFont = font;
        informazioni_up = std::move(up);
        informazioni_down = std::move(down);
    }

    // With an observer the page's own parts are not read into; for each part the reader error is
    // checked before going on.
    if (observer != nullptr) {
        // The observer reads the parts; the page keeps its own.
        for (const PagePart part : {PagePart::Header, PagePart::Footer, PagePart::Main}) {
            observer->part(part, PAGEKIND, in);
            if (!in.ok())
                return in.takeError();
        }
        return {};
    }

    if (const base::Result<void> header = pageframework::ReadObject(in, *m_header); !header)
        return header;
    if (const base::Result<void> footer = pageframework::ReadObject(in, *m_footer); !footer)
        return footer;
    // The test set is set again after reading, so the cells point at this page's set.
    m_header->TestSet = m_testSet;
    m_footer->TestSet = m_testSet;

    if (PAGEKIND == TPAGEKIND::PK_GRAPHIC) {
        // SetKind replaces the main element with a fresh one before reading, so no state of the
        // old element mixes with the file's data.
        SetKind(TPAGEKIND::PK_GRAPHIC);
        // SetKind has just made a graph, so Graph() is not null here.
        return Graph()->ReadGraph(in);
    }
    if (PAGEKIND == TPAGEKIND::PK_REPORT) {
        SetKind(TPAGEKIND::PK_REPORT);
        return pageframework::ReadObject(in, *Report());
    }
    // Other kinds carry no element data; a spreadsheet report page read from
    // a file has no main element.
    m_mainElement.reset();
    return {};
}

void TWPPage::SetZoomPercent(std::uint32_t value) {
    if (value == ZoomPercent)
        return;
    ZoomPercent = value;
    // Only a real change asks for a new layout; setting the same zoom does nothing.
    NeedsLayout = true;
}

void TWPPage::MarkForRedraw() {
    NeedsRender = true;
    Busy = true;
    NeedsLayout = true;
    if (reports::TWPReport* report = Report())
        report->RebuildNeeded = true;
    m_header->NeedsRedraw = true;
    m_footer->NeedsRedraw = true;
    if (m_mainElement)
        m_mainElement->NeedsRedraw = true;
}

std::int32_t TWPPage::dotsToPixelsX(std::int32_t dots) const {
    // The value is converted first from printer dots to screen dots per inch, then scaled by zoom,
    // and each step is rounded. For example, with PrinterDpiX equal to kScreenDpi and zoom 150, 10
    // dots give 15 pixels.
    return mulDiv(mulDiv(dots, kScreenDpi, PrinterDpiX), ZoomPercent, 100);
}

std::int32_t TWPPage::dotsToPixelsY(std::int32_t dots) const {
    return mulDiv(mulDiv(dots, kScreenDpi, PrinterDpiY), ZoomPercent, 100);
}

std::int32_t TWPPage::pixelsToDotsX(std::int32_t pixels) const {
    // A ZoomPercent of 0 makes the inner mulDiv divide by zero, and it then returns 0, so every
    // pixel maps to 0 dots.
    return mulDiv(mulDiv(pixels, 100, ZoomPercent), PrinterDpiX, kScreenDpi);
}

std::int32_t TWPPage::pixelsToDotsY(std::int32_t pixels) const {
    return mulDiv(mulDiv(pixels, 100, ZoomPercent), PrinterDpiY, kScreenDpi);
}

// For example, 10 mm at 300 dpi gives 10 * 3000 / 254 = 118.1, rounded to 118 dots.
std::int32_t TWPPage::MillimetresToDots(std::int32_t millimetres, std::int32_t dotsPerInch) {
    // dots = millimetres / 25.4 * dots per inch
    return mulDiv(millimetres, static_cast<std::int64_t>(dotsPerInch) * 10, 254);
}

} // namespace kvx::documents
