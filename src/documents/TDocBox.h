#pragma once

#include "documents/TWPPage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kvx::documents {

enum class Tunitadimisura : std::uint8_t { UM_Inch = 0, UM_mm = 1, UM_Cm = 2 };

// The page container of a document: its pages in order, one of them shown
// (the current page). Zoom is in percent of the current page.
class TDocBox {
public:
    // Index of the shown page; -1 when none.
    std::int32_t CurrentIndex = -1;
    // Margins stay millimetres whatever it holds.
    Tunitadimisura unitadimisura = Tunitadimisura::UM_mm;

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // Null when i is out of range.
    TWPPage* PageAt(int i) const;
    // Null without pages or with a negative CurrentIndex; an index beyond the
    // end is first clamped to the last page.
    TWPPage* ShownPage();
    // Creates a page and appends it; it is not shown until selected.
    TWPPage& AddPage();
    void ClearPages();
    // Clamps i to 0 .. count - 1 and makes that page the shown one.
    void SelectPage(int i);
    // Ignored when i is out of range. Deleting page 0 while it is shown shows
    // the page that is now first.
    void DeletePage(int i);
    // The current page's zoom; 0 without a current page.
    std::uint32_t GetZoomPercent();
    void SetZoomPercent(std::uint32_t value);
    void MarkCurrentForRedraw();

private:
    std::vector<std::unique_ptr<TWPPage>> m_pages;
};

} // namespace kvx::documents
