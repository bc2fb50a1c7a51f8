#pragma once

#include "application/PageFit.h"
#include "documents/DocumentModel.h"
#include "documents/PageRendering.h"
#include "documents/TWPPage.h"

#include "pageframework/PersistentFont.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::application {

// Shown when the last page of a document is to be deleted.
inline constexpr std::string_view kLastPageMessage = "Un documento deve contenere almeno una pagina!";
// Asked before a page is deleted (two lines).
inline constexpr std::string_view kDeletePageQuestion =
    "Attenzione vuoi eliminare la pagina selezionata?\nL'operazione sarà irreversibile!";
// What "Verifica HASH" shows when it compares.
inline constexpr std::string_view kHashChangedMessage = "Modificato!";
inline constexpr std::string_view kHashSameMessage = "Uguale!";
// Page names are stored as short strings.
inline constexpr std::size_t kPageNameCapacity = 255;

// A snapshot of one part of one page, taken through the part's own property
// stream before it is changed: what Cancel and undo put back.
struct PartSnapshot {
    int pageIndex = -1;
    documents::PagePart part = documents::PagePart::Main;
    // The kind of the main element when the snapshot was taken.
    documents::TPAGEKIND kind = documents::TPAGEKIND::pk_none;
    std::vector<std::uint8_t> stream;
};

// One document without a window: its tests, its pages and the content each
// page part recorded, kept between paints. Every change of what a part
// shows goes through edit(), which snapshots the part, applies the change
// and sets the part's redraw flag; a paint then records again only the parts
// whose flag is set. Page geometry is in printer dots, margins in
// millimetres, zoom in percent.
class Document {
public:
    Document();
    explicit Document(std::unique_ptr<documents::DocumentModel> model);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    documents::DocumentModel& model() { return *m_model; }
    const documents::DocumentModel& model() const { return *m_model; }
    documents::TDocBox& pages() { return m_model->PageBox; }
    int pageCount() const { return m_model->PageBox.PageCount(); }
    int currentPageIndex() const { return m_model->PageBox.CurrentIndex; }
    // Null without pages.
    documents::TWPPage* currentPage();

    // Where a page's parts keep their recorded content; null for a page
    // index out of range.
    documents::PartContentCache* contentCache(int pageIndex);
    // How many times any part of any page recorded its content.
    int recordings() const;
    // Drops the kept content of every page (after the pages were replaced).
    void forgetContent();

    // Shows another page (a tab change): the page keeps its recorded content.
    void selectPage(int index);
    // "Pagina " followed by the page count + 1: the new-page dialog's name.
    std::string proposedPageName() const;
    // Appends a graph (0) or report (1) page with the name, showing this
    // document's tests, and shows it. Other kinds are taken as a graph.
    documents::TWPPage& addPage(std::string name, documents::TPAGEKIND kind);
    // Deletes the current page; false (the page kept) when it is the only one,
    // for the caller to show kLastPageMessage. The first page is shown after.
    bool deleteCurrentPage();
    // Renames a page; the name is cut to 255 characters.
    void renamePage(int index, std::string_view name);

    // Zoom of the current page in percent, with the toolbar's steps.
    std::uint32_t zoom();
    void setZoom(std::uint32_t zoomPercent);
    void zoomIn();
    void zoomOut();

    // The current page's margins, or every page's, in millimetres; the pages
    // changed lay out again.
    void setPageMargins(const documents::PageMargins& marginsMm);
    void setDocumentMargins(const documents::PageMargins& marginsMm);
    // The information texts and their font, on the current page or on every page.
    struct Attributes {
        std::string upper;   // `informazioni_up`
        std::string lower;   // `informazioni_down`
        pageframework::PersistentFont font;
    };
    void setPageAttributes(const Attributes& attributes);
    void setDocumentAttributes(const Attributes& attributes);
    // Shows or hides the current page's header or footer.
    void setHeaderEnabled(bool enabled);
    void setFooterEnabled(bool enabled);
    // The printer's orientation taken into the current page (printing and
    // printer set-up do this before laying the page out).
    void setPageOrientation(documents::TPrinterOrientation orientation);

    // Axis selection of a graph page. The selection is not stored, so it
    // takes no snapshot and no undo step; when it changed the page is to be
    // shown again, the graph's recorded content kept (only the selection
    // frames are recorded again). False when the page has no graph or
    // nothing changed.
    bool selectAllAxes(int pageIndex);
    bool deselectAllAxes(int pageIndex);

    // The one entry point for changing what a part shows: snapshots the part
    // through its property stream, calls change on it (when the part exists)
    // and sets its redraw flag. The snapshot is returned for Cancel and kept
    // for undo.
    template <class Change>
    PartSnapshot edit(int pageIndex, documents::PagePart part, Change&& change) {
        PartSnapshot snapshot = takeSnapshot(pageIndex, part);
        if (pageframework::TMetaobj* element = partOf(pageIndex, part))
            change(*element);
        finishEdit(snapshot);
        return snapshot;
    }
    // Puts a part back as the snapshot holds it (a fresh element read from the
    // stream) and sets its redraw flag. False when the snapshot no longer fits
    // the page (page gone, kind changed) or cannot be read.
    bool restore(const PartSnapshot& snapshot);
    // Cancel of a dialog: restore() without keeping the edit for undo.
    bool cancel(const PartSnapshot& snapshot);
    // Puts back the part of the most recent edit; false when there is none.
    bool undo();
    std::size_t undoDepth() const { return m_undo.size(); }

    // The part's property stream as a snapshot stores it.
    PartSnapshot takeSnapshot(int pageIndex, documents::PagePart part) const;

    // "Verifica HASH": the MD5 digest of the document's layout written as a
    // project. The first call stores it and answers empty; later calls
    // compare with the stored digest and answer kHashChangedMessage or
    // kHashSameMessage.
    std::string verifyHash();
    const std::string& projectHash() const { return m_projectHash; }

private:
    pageframework::TMetaobj* partOf(int pageIndex, documents::PagePart part) const;
    void finishEdit(const PartSnapshot& snapshot);
    void markPageForRedraw(documents::TWPPage& page);
    void syncCaches();

    std::unique_ptr<documents::DocumentModel> m_model;
    // One cache per page, matched to its page by address.
    struct PageCache {
        const documents::TWPPage* page = nullptr;
        std::unique_ptr<documents::PartContentCache> cache;
    };
    std::vector<PageCache> m_caches;
    int m_forgottenRecordings = 0;
    std::vector<PartSnapshot> m_undo;
    std::string m_projectHash;
};

} // namespace kvx::application
