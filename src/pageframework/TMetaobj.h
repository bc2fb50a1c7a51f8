#pragma once

#include "pageframework/PersistentControl.h"

#include <cstdint>

namespace kvx::pageframework {

// A rectangle as four edges: Left, Top, Right, Bottom.
struct EdgeRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const EdgeRect&, const EdgeRect&) = default;
};

// A rectangle as origin and size: Left, Top, Width, Height.
struct SizeRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const SizeRect&, const SizeRect&) = default;
};

// What an element needs of its page: printer dots to screen pixels at the
// page's zoom and back, separately for the horizontal and vertical axis.
class PageConversions {
public:
    virtual ~PageConversions() = default;
    virtual std::int32_t dotsToPixelsX(std::int32_t dots) const = 0;
    virtual std::int32_t dotsToPixelsY(std::int32_t dots) const = 0;
    virtual std::int32_t pixelsToDotsX(std::int32_t pixels) const = 0;
    virtual std::int32_t pixelsToDotsY(std::int32_t pixels) const = 0;
};

// Which value of the page rectangle GetPos and SetPos address.
enum PagePosKind : int {
    kPosLeft = 0,
    kPosTop = 1,
    kPosRight = 2,
    kPosBottom = 3,
    kPosWidth = 4,
    kPosHeight = 5,
};

// The base of every main page element (graph, report, spreadsheet report,
// header and footer cells). `PageRect`, in printer dots, is the master
// geometry; the control bounds (`Left`, `Top`, `Width`, `Height`, streamed by
// the control) are screen pixels that follow it at the page's zoom.
// Persisted after the control's properties: `Visible` and `enabled`, both
// default True, so written only when false.
class TMetaobj : public PersistentControl {
public:
    TMetaobj();
    ~TMetaobj() override;

    // Where this element lies on its page, in printer dots.
    EdgeRect PageRect;
    // The pixel bounds as the element last recorded them.
    SizeRect LastBounds;
    // Set by anyone who changes what the element shows; cleared when the
    // content is recorded again.
    bool NeedsRedraw = false;
    // Once true, a paint no longer takes `PageRect` back from the pixel bounds.
    bool LayoutLocked = false;

    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // The page's conversions; null while the element has no page. Not owned.
    const PageConversions* page() const { return m_page; }
    void setPage(const PageConversions* page) { m_page = page; }

    // kPosLeft..kPosHeight of `PageRect`; any other kind gives 0.
    std::int32_t GetPos(int kind) const;
    // Sets one edge of `PageRect` and moves the control at once: Left and Top
    // move the pixel origin, Right sets the pixel width, Bottom (and any other
    // kind) the pixel height. Callers set Left, Top, Right, Bottom in order.
    void SetPos(int kind, std::int32_t value);
    // After a zoom or printer change: locks the layout when the pixel bounds
    // are current, then recomputes the pixel bounds from `PageRect`.
    void UpdateBoundsFromPage();
    // What a paint does first: takes `PageRect` back from pixel bounds that
    // changed behind the element's back, until the layout is locked.
    void PaintBase();

    // Copies changed pixel bounds into `LastBounds`; true when any differed.
    bool SyncLastBounds();
    void UpdatePageRectFromBounds();

    // Point conversions through the page, in place; identity without a page.
    void ScreenToPage(std::int32_t& x, std::int32_t& y) const;
    void PageToScreen(std::int32_t& x, std::int32_t& y) const;
    void ScreenRectToPage(EdgeRect& rect) const;
    void PageRectToScreen(EdgeRect& rect) const;

    // The persisted properties: derived elements override classDescription()
    // and build their table on TMetaobj::description().
    const ClassDescription& classDescription() const override { return description(); }
    static const ClassDescription& description();

protected:
    TMetaobj(const TMetaobj&) = delete;
    TMetaobj& operator=(const TMetaobj&) = delete;

private:
    std::int32_t toPixelsX(std::int32_t dots) const;
    std::int32_t toPixelsY(std::int32_t dots) const;
    std::int32_t toDotsX(std::int32_t pixels) const;
    std::int32_t toDotsY(std::int32_t pixels) const;

    bool m_visible = true;
    bool m_enabled = true;
    const PageConversions* m_page = nullptr;
};

} // namespace kvx::pageframework
