/*
 * Owns the document's pages as unique pointers and tracks the shown one by CurrentIndex. Lookups
 * check the index and return null rather than failing. Zoom and redraw requests act only on the
 * shown page and do nothing when there is none.
 */
#include "documents/TDocBox.h"

#include "reports/TWPReport.h"

#include <algorithm>

namespace kvx::documents {

TWPPage* TDocBox::PageAt(int i) const {
    if (i < 0 || i >= PageCount())
        return nullptr;
    return m_pages[static_cast<std::size_t>(i)].get();
}

TWPPage* TDocBox::ShownPage() {
    if (m_pages.empty() || CurrentIndex < 0)
        return nullptr;
    // ShownPage can change CurrentIndex: an index left past the end after deletions is moved to
    // the last page.
    if (CurrentIndex >= PageCount())
        CurrentIndex = PageCount() - 1;
    return PageAt(CurrentIndex);
}

TWPPage& TDocBox::AddPage() {
    m_pages.push_back(std::make_unique<TWPPage>());
    return *m_pages.back();
}

void TDocBox::ClearPages() {
    m_pages.clear();
}

void TDocBox::SelectPage(int i) {
    // An empty container has no page to show: the index becomes -1.
    CurrentIndex = std::clamp(i, 0, PageCount() - 1);
    if (m_pages.empty())
        CurrentIndex = -1;
}

void TDocBox::DeletePage(int i) {
    if (i < 0 || i >= PageCount())
        return;
    // Only this case reselects a page. Otherwise CurrentIndex stays as it is and may then refer to
    // a different page or lie past the end.
    const bool wasShownFirst = i == 0 && CurrentIndex == 0;
    m_pages.erase(m_pages.begin() + i);
    if (wasShownFirst && !m_pages.empty())
        SelectPage(0);
}

std::uint32_t TDocBox::GetZoomPercent() {
    const TWPPage* page = ShownPage();
    return page ? page->ZoomPercent : 0;
}

void TDocBox::SetZoomPercent(std::uint32_t value) {
    if (TWPPage* page = ShownPage())
        page->SetZoomPercent(value);
}

void TDocBox::MarkCurrentForRedraw() {
    if (TWPPage* page = ShownPage()) {
        if (reports::TWPReport* report = page->Report())
            report->RebuildNeeded = true;
        page->MarkForRedraw();
    }
}

} // namespace kvx::documents
