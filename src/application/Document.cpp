/*
 * Implements the windowless document on top of its DocumentModel. It keeps one content cache per
 * page, matched to its page by address and rebuilt lazily when the pages change. It also holds the
 * per-page flags that decide what is laid out or recorded again, and the snapshot and undo
 * machinery. Edits flow as edit() calling takeSnapshot, then the change, then finishEdit, which
 * pushes the snapshot onto a bounded undo stack. restore, cancel and undo read a fresh element
 * back from a snapshot's stream, swap it into the page and drop the old element's cached content.
 */
#include "application/Document.h"

#include "documents/ProjectFile.h"
#include "graphs/TWPGraph.h"
#include "headers/TIntestazione.h"
#include "reports/TWPReport.h"

#include "pageframework/ObjectStream.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Md5.h"

#include <algorithm>

namespace kvx::application {

namespace {

using documents::PagePart;
using documents::TPAGEKIND;

// Undo keeps the most recent edits only.
constexpr std::size_t kUndoLimit = 100;

} // namespace

Document::Document() : m_model(std::make_unique<documents::DocumentModel>()) {}

// A null model is replaced by an empty one, so m_model is never null and every method dereferences
// it without checking.
Document::Document(std::unique_ptr<documents::DocumentModel> model)
    : m_model(model ? std::move(model) : std::make_unique<documents::DocumentModel>()) {}

documents::TWPPage* Document::currentPage() {
    return m_model->PageBox.ShownPage();
}

// Rebuilds m_caches in page order, moving over the cache of each page still present and giving
// each new page an empty one.
void Document::syncCaches() {
    const documents::TDocBox& box = m_model->PageBox;
    std::vector<PageCache> kept;
    kept.reserve(static_cast<std::size_t>(box.PageCount()));
    for (int i = 0; i < box.PageCount(); ++i) {
        const documents::TWPPage* page = box.PageAt(i);
        // Entries already moved from hold a null cache and are skipped, so the later loop counts
        // only caches whose page is no longer in the box.
        auto found = std::find_if(m_caches.begin(), m_caches.end(),
                                  [&](const PageCache& entry) { return entry.page == page && entry.cache; });
        if (found != m_caches.end()) {
            kept.push_back(std::move(*found));
        } else {
            kept.push_back({page, std::make_unique<documents::PartContentCache>()});
        }
    }
    // Pages that are gone take their recorded content with them.
    for (const PageCache& entry : m_caches)
        if (entry.cache)
            m_forgottenRecordings += entry.cache->recordings();
    m_caches = std::move(kept);
}

documents::PartContentCache* Document::contentCache(int pageIndex) {
    if (pageIndex < 0 || pageIndex >= pageCount())
        return nullptr;
    // The caches follow the pages by address; they are matched again only
    // when the pages changed since.
    const auto index = static_cast<std::size_t>(pageIndex);
    // A full resync runs only when the count differs or the address at this index changed; after
    // deleting one of three pages, for example, 3 != 2 triggers it.
    if (m_caches.size() != static_cast<std::size_t>(pageCount()) ||
        m_caches[index].page != m_model->PageBox.PageAt(pageIndex))
        syncCaches();
    return m_caches[static_cast<std::size_t>(pageIndex)].cache.get();
}

// Adds the recordings of discarded caches, so the total never drops when pages or caches go away.
int Document::recordings() const {
    int total = m_forgottenRecordings;
    for (const PageCache& entry : m_caches)
        if (entry.cache)
            total += entry.cache->recordings();
    return total;
}

// After the clear, the next contentCache call finds 0 caches against pageCount() pages and
// syncCaches gives every page an empty cache.
void Document::forgetContent() {
    for (const PageCache& entry : m_caches)
        if (entry.cache)
            m_forgottenRecordings += entry.cache->recordings();
    m_caches.clear();
}

void Document::selectPage(int index) {
    m_model->PageBox.SelectPage(index);
}

// With 3 pages this gives "Pagina 4".
std::string Document::proposedPageName() const {
    return "Pagina " + std::to_string(pageCount() + 1);
}

documents::TWPPage& Document::addPage(std::string name, TPAGEKIND kind) {
    documents::TWPPage& page = m_model->AppendPage();
    // Any kind other than PK_REPORT is stored as PK_GRAPHIC.
    page.SetKind(kind == TPAGEKIND::PK_REPORT ? TPAGEKIND::PK_REPORT : TPAGEKIND::PK_GRAPHIC);
    if (name.size() > kPageNameCapacity)
        name.resize(kPageNameCapacity);
    page.pagename = std::move(name);
    // Only report pages are hooked to the model's PageChanged notification.
    if (page.Report() != nullptr)
        page.PageChangeNotify = m_model->PageChanged;
    // A new page may take the address of a deleted one: nothing kept for
    // that one may show here.
    page.MarkForRedraw();
    // The appended page is the last one, at index pageCount() - 1.
    m_model->PageBox.SelectPage(pageCount() - 1);
    return page;
}

bool Document::deleteCurrentPage() {
    // With one page (or none) nothing is deleted and the caller shows kLastPageMessage.
    if (pageCount() < 2)
        return false;
    m_model->PageBox.DeletePage(currentPageIndex());
    m_model->PageBox.SelectPage(0);
    return true;
}

void Document::renamePage(int index, std::string_view name) {
    documents::TWPPage* page = m_model->PageBox.PageAt(index);
    if (page == nullptr)
        return;
    // substr with the capacity leaves shorter names whole and cuts longer ones to 255 characters.
    page->pagename = std::string(name.substr(0, kPageNameCapacity));
}

std::uint32_t Document::zoom() {
    return m_model->PageBox.GetZoomPercent();
}

void Document::setZoom(std::uint32_t zoomPercent) {
    m_model->PageBox.SetZoomPercent(zoomPercent);
}

// Without a current page the zoom stays as it is.
void Document::zoomIn() {
    if (currentPage() != nullptr)
        setZoom(ZoomStepIn(zoom()));
}

void Document::zoomOut() {
    if (currentPage() != nullptr)
        setZoom(ZoomStepOut(zoom()));
}

void Document::markPageForRedraw(documents::TWPPage& page) {
    page.MarkForRedraw();
}

// Margins move every part, so the whole page is marked for redraw; the attribute setters below
// only set NeedsRender.
void Document::setPageMargins(const documents::PageMargins& marginsMm) {
    if (documents::TWPPage* page = currentPage()) {
        page->MarginsMm = marginsMm;
        markPageForRedraw(*page);
    }
}

void Document::setDocumentMargins(const documents::PageMargins& marginsMm) {
    for (int i = 0; i < pageCount(); ++i) {
        documents::TWPPage& page = *m_model->PageBox.PageAt(i);
        page.MarginsMm = marginsMm;
        markPageForRedraw(page);
    }
}

void Document::setPageAttributes(const Attributes& attributes) {
    if (documents::TWPPage* page = currentPage()) {
        page->informazioni_up = attributes.upper;
        page->informazioni_down = attributes.lower;
        page->infofont = attributes.font;
        // The information texts are the page's own drawing, made at every
        // paint; the parts keep their content.
        page->NeedsRender = true;
    }
}

void Document::setDocumentAttributes(const Attributes& attributes) {
    for (int i = 0; i < pageCount(); ++i) {
        documents::TWPPage& page = *m_model->PageBox.PageAt(i);
        page.informazioni_up = attributes.upper;
        page.informazioni_down = attributes.lower;
        page.infofont = attributes.font;
        page.NeedsRender = true;
    }
}

void Document::setHeaderEnabled(bool enabled) {
    if (documents::TWPPage* page = currentPage()) {
        page->Header().setEnabled(enabled);
        // Showing or hiding a header changes the space the other parts get, so the page is laid
        // out again as well as rendered.
        page->NeedsLayout = true;
        page->NeedsRender = true;
    }
}

void Document::setFooterEnabled(bool enabled) {
    if (documents::TWPPage* page = currentPage()) {
        page->Footer().setEnabled(enabled);
        page->NeedsLayout = true;
        page->NeedsRender = true;
    }
}

void Document::setPageOrientation(documents::TPrinterOrientation orientation) {
    // An unchanged orientation leaves the page and its kept content untouched.
    if (documents::TWPPage* page = currentPage(); page != nullptr && page->printerorientation != orientation) {
        page->printerorientation = orientation;
        markPageForRedraw(*page);
    }
}

bool Document::selectAllAxes(int pageIndex) {
    documents::TWPPage* page = m_model->PageBox.PageAt(pageIndex);
    graphs::TWPGraph* graph = page != nullptr ? page->Graph() : nullptr;
    if (graph == nullptr)
        return false;
    // Something changes when the X axis or any Y axis is not yet selected; once one is found the
    // rest are not checked.
    bool changed = !graph->XAxis.Selected;
    for (const graphs::TAsse* axis : graph->YAxes())
        changed = changed || !axis->Selected;
    if (!changed)
        return false;
    // Only the selection frames are recorded again, not the graph.
    graph->SelectAllAxes();
    page->NeedsRender = true;
    return true;
}

bool Document::deselectAllAxes(int pageIndex) {
    documents::TWPPage* page = m_model->PageBox.PageAt(pageIndex);
    graphs::TWPGraph* graph = page != nullptr ? page->Graph() : nullptr;
    if (graph == nullptr || graph->FirstSelectedAxis() == nullptr)
        return false;
    // The selection frames are kept apart from the graph's content: the
    // content stays, the frames go.
    graph->DeselectAllAxes();
    page->NeedsRender = true;
    return true;
}

pageframework::TMetaobj* Document::partOf(int pageIndex, PagePart part) const {
    const documents::TWPPage* page = m_model->PageBox.PageAt(pageIndex);
    return page != nullptr ? page->Part(part) : nullptr;
}

// For a missing page the snapshot keeps kind pk_none and an empty stream. A header or footer part
// is written as cells, and the main part through the graph's or report's own stream. A main part
// that is neither gives an empty stream.
PartSnapshot Document::takeSnapshot(int pageIndex, PagePart part) const {
    PartSnapshot snapshot;
    snapshot.pageIndex = pageIndex;
    snapshot.part = part;
    const documents::TWPPage* page = m_model->PageBox.PageAt(pageIndex);
    if (page == nullptr)
        return snapshot;
    snapshot.kind = page->PAGEKIND;
    base::ByteWriter out;
    if (part != PagePart::Main) {
        pageframework::WriteObject(out, *static_cast<const headers::TIntestazione*>(page->Part(part)));
    } else if (const graphs::TWPGraph* graph = page->Graph()) {
        graph->WriteGraph(out);
    } else if (const reports::TWPReport* report = page->Report()) {
        pageframework::WriteObject(out, *report);
    }
    snapshot.stream = out.take();
    return snapshot;
}

void Document::finishEdit(const PartSnapshot& snapshot) {
    documents::TWPPage* page = m_model->PageBox.PageAt(snapshot.pageIndex);
    if (page == nullptr)
        return;
    // A report also rebuilds its pages, not only its drawing.
    if (pageframework::TMetaobj* element = page->Part(snapshot.part)) {
        element->NeedsRedraw = true;
        if (auto* report = dynamic_cast<reports::TWPReport*>(element))
            report->RebuildNeeded = true;
    }
    page->NeedsRender = true;
    // The stack holds at most kUndoLimit entries; the 101st push drops the oldest.
    m_undo.push_back(snapshot);
    if (m_undo.size() > kUndoLimit)
        m_undo.erase(m_undo.begin());
}

bool Document::restore(const PartSnapshot& snapshot) {
    documents::TWPPage* page = m_model->PageBox.PageAt(snapshot.pageIndex);
    // A snapshot taken from a graph page does not restore onto a page that is now a report, or the
    // other way round.
    if (page == nullptr || page->PAGEKIND != snapshot.kind)
        return false;
    base::ByteReader in(snapshot.stream);
    std::unique_ptr<pageframework::TMetaobj> fresh;
    if (snapshot.part != PagePart::Main) {
        auto cells = std::make_unique<headers::TIntestazione>();
        if (!pageframework::ReadObject(in, *cells))
            return false;
        fresh = std::move(cells);
    } else if (page->Graph() != nullptr) {
        // The new graph is built over the page's test set so its stream reads against the same
        // tests.
        auto graph = std::make_unique<graphs::TWPGraph>(page->TestSet());
        if (!graph->ReadGraph(in))
            return false;
        fresh = std::move(graph);
    } else if (const reports::TWPReport* old = page->Report()) {
        auto report = std::make_unique<reports::TWPReport>();
        if (!pageframework::ReadObject(in, *report))
            return false;
        // What the report shows and whom it tells are not part of its stream.
        report->CurrentPage = old->CurrentPage;
        report->OnBuilt = old->OnBuilt;
        report->RebuildNeeded = true;
        fresh = std::move(report);
    } else {
        // A main part that is neither graph nor report has nothing to put back; this succeeds only
        // when the snapshot recorded nothing either.
        return snapshot.stream.empty();
    }
    fresh->NeedsRedraw = true;
    pageframework::TMetaobj* old = page->Part(snapshot.part);
    // The old element's recorded content is dropped from the cache before the part is replaced.
    if (documents::PartContentCache* cache = contentCache(snapshot.pageIndex); cache != nullptr && old != nullptr)
        cache->forget(*old);
    page->ReplacePart(snapshot.part, std::move(fresh));
    page->NeedsRender = true;
    return true;
}

bool Document::cancel(const PartSnapshot& snapshot) {
    // The last undo entry is removed only when it matches this snapshot in page, part and stream,
    // so cancelling a dialog removes its own edit's undo step and leaves any other entry alone.
    if (!m_undo.empty() && m_undo.back().pageIndex == snapshot.pageIndex && m_undo.back().part == snapshot.part &&
        m_undo.back().stream == snapshot.stream)
        m_undo.pop_back();
    return restore(snapshot);
}

bool Document::undo() {
    if (m_undo.empty())
        return false;
    // The entry is taken off the stack even when restore fails.
    const PartSnapshot snapshot = std::move(m_undo.back());
    m_undo.pop_back();
    return restore(snapshot);
}

std::string Document::verifyHash() {
    base::ByteWriter out;
    documents::WriteProject(out, *m_model);
    const std::string digest = base::md5Hex(out.data());
    // The first call (or any call while no digest is stored) only records the digest and answers
    // empty.
    if (m_projectHash.empty()) {
        m_projectHash = digest;
        return {};
    }
    return std::string(digest == m_projectHash ? kHashSameMessage : kHashChangedMessage);
}

} // namespace kvx::application
