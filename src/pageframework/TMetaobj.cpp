/*
 * Keeps a page element's geometry in two units: PageRect in printer dots, and the control's pixel
 * bounds derived from it through the page's conversions. SetPos and UpdateBoundsFromPage push dots
 * into pixels, while PaintBase pulls changed pixel bounds back into PageRect until LayoutLocked is
 * set. LastBounds holds the pixel bounds last seen, which lets SyncLastBounds tell whether they
 * moved. Without a page, every conversion is the identity. The class registers itself under
 * "TMetaobj" so it can be created by that name.
 */
#include "pageframework/TMetaobj.h"

#include "pageframework/ClassRegistry.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace kvx::pageframework {

namespace {

// The distance from one edge to another, held within 32 bits: the edges of
// a damaged record may lie anywhere.
std::int32_t extent(std::int32_t from, std::int32_t to) {
    // Subtracting in 64 bits cannot overflow: from = -2^31 and to = 2^31-1 give 2^32-1, which is
    // then clamped to the int32 maximum.
    const std::int64_t distance = static_cast<std::int64_t>(to) - from;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(distance, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Built at static initialization; its factory returns a default-constructed TMetaobj as a
// PersistentComponent.
const ScopedClassRegistration registration("TMetaobj", [] {
    return std::unique_ptr<PersistentComponent>(std::make_unique<TMetaobj>());
});

} // namespace

TMetaobj::TMetaobj() {
    // A new control is 20 x 20 pixels.
    setBounds(0, 0, 20, 20);
}

TMetaobj::~TMetaobj() = default;

const ClassDescription& TMetaobj::description() {
    // Built on first call on top of PersistentControl's table, so these two entries come after the
    // control's own properties.
    static const ClassDescription description(
        "TMetaobj", &PersistentControl::description(),
        {
            PropertyDescriptor::boolean<&TMetaobj::m_visible>("Visible").withDefault(1),
            PropertyDescriptor::boolean<&TMetaobj::m_enabled>("enabled").withDefault(1),
        });
    return description;
}

std::int32_t TMetaobj::GetPos(int kind) const {
    switch (kind) {
    case kPosLeft: return PageRect.left;
    case kPosTop: return PageRect.top;
    case kPosRight: return PageRect.right;
    case kPosBottom: return PageRect.bottom;
    case kPosWidth: return extent(PageRect.left, PageRect.right);
    case kPosHeight: return extent(PageRect.top, PageRect.bottom);
    default: return 0;
    }
}

void TMetaobj::SetPos(int kind, std::int32_t value) {
    switch (kind) {
    case kPosLeft:
        PageRect.left = value;
        // Only the origin moves here; width and height keep their pixel values, so a later Right
        // or Bottom call must recompute them against the new edge.
        setBounds(toPixelsX(value), top(), width(), height());
        LastBounds.left = left();
        break;
    case kPosTop:
        PageRect.top = value;
        setBounds(left(), toPixelsY(value), width(), height());
        LastBounds.top = top();
        break;
    case kPosRight:
        PageRect.right = value;
        // The width comes from the two converted edges, not from a converted dot width: edges at
        // 100 and 350 dots at half zoom give 50 and 175, so the width is 125.
        setBounds(left(), top(), extent(toPixelsX(PageRect.left), toPixelsX(PageRect.right)), height());
        LastBounds.width = width();
        break;
    // The default branch handles kPosBottom and every other kind, including kPosWidth and
    // kPosHeight.
    default:
        PageRect.bottom = value;
        setBounds(left(), top(), width(), extent(toPixelsY(PageRect.top), toPixelsY(PageRect.bottom)));
        LastBounds.height = height();
        break;
    }
}

bool TMetaobj::SyncLastBounds() {
    bool changed = false;
    const auto sync = [&changed](std::int32_t& recorded, std::int32_t current) {
        if (recorded != current) {
            recorded = current;
            changed = true;
        }
    };
    sync(LastBounds.left, left());
    sync(LastBounds.top, top());
    sync(LastBounds.width, width());
    sync(LastBounds.height, height());
    return changed;
}

void TMetaobj::UpdatePageRectFromBounds() {
    PageRect.left = toDotsX(left());
    // Right and bottom are the converted origin plus the converted size, not the converted far
    // edge.
    PageRect.right = PageRect.left + toDotsX(width());
    PageRect.top = toDotsY(top());
    PageRect.bottom = PageRect.top + toDotsY(height());
}

void TMetaobj::PaintBase() {
    // Pixel bounds that changed since they were last recorded are converted back to dots. Once the
    // layout is locked, the change is still recorded in LastBounds, but PageRect stays as it is.
    if (SyncLastBounds() && !LayoutLocked)
        UpdatePageRectFromBounds();
}

void TMetaobj::UpdateBoundsFromPage() {
    // When the pixel bounds match what was last recorded, the layout is locked so later paints
    // stop rewriting PageRect; a change, if there was one, has already been recorded by
    // SyncLastBounds.
    if (!SyncLastBounds())
        LayoutLocked = true;
    // Here width and height convert the dot extent itself, unlike SetPos, which converts both
    // edges.
    setBounds(toPixelsX(PageRect.left), toPixelsY(PageRect.top), toPixelsX(extent(PageRect.left, PageRect.right)),
              toPixelsY(extent(PageRect.top, PageRect.bottom)));
}

void TMetaobj::ScreenToPage(std::int32_t& x, std::int32_t& y) const {
    x = toDotsX(x);
    y = toDotsY(y);
}

void TMetaobj::PageToScreen(std::int32_t& x, std::int32_t& y) const {
    x = toPixelsX(x);
    y = toPixelsY(y);
}

void TMetaobj::ScreenRectToPage(EdgeRect& rect) const {
    // The two corners are converted as points, so the right and bottom edges are treated as
    // positions, not as sizes.
    ScreenToPage(rect.left, rect.top);
    ScreenToPage(rect.right, rect.bottom);
}

void TMetaobj::PageRectToScreen(EdgeRect& rect) const {
    PageToScreen(rect.left, rect.top);
    PageToScreen(rect.right, rect.bottom);
}

std::int32_t TMetaobj::toPixelsX(std::int32_t dots) const {
    // Without a page, the value passes through unchanged.
    return m_page ? m_page->dotsToPixelsX(dots) : dots;
}

std::int32_t TMetaobj::toPixelsY(std::int32_t dots) const {
    return m_page ? m_page->dotsToPixelsY(dots) : dots;
}

std::int32_t TMetaobj::toDotsX(std::int32_t pixels) const {
    return m_page ? m_page->pixelsToDotsX(pixels) : pixels;
}

std::int32_t TMetaobj::toDotsY(std::int32_t pixels) const {
    return m_page ? m_page->pixelsToDotsY(pixels) : pixels;
}

} // namespace kvx::pageframework
