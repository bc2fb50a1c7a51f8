#pragma once

#include "documents/TWPPage.h"

#include "pageframework/PrinterProfile.h"

#include <cstdint>

namespace kvx::application {

// The zoom steps of the document window's toolbar and zoom list, in percent.
inline constexpr std::uint32_t kZoomListSteps[] = {25, 50, 75, 100, 150, 200};
// "Zoom in avanti": above 190 the zoom becomes 200, otherwise it grows by 10.
std::uint32_t ZoomStepIn(std::uint32_t zoomPercent);
// "Zoom in dietro": below 36 the zoom becomes 25, otherwise it shrinks by 10.
std::uint32_t ZoomStepOut(std::uint32_t zoomPercent);
// The zoom of item 0 to 5 of the zoom list; 0 for any other item.
std::uint32_t ZoomOfListItem(int item);
// The zoom list's item for a zoom: the step equal to it, or -1 for a zoom
// between the steps (after a fit or a zoom step), which the list then shows
// as its own text.
int ZoomListItemOf(std::uint32_t zoomPercent);

// The room a page container offers on screen, in pixels, with the sizes of
// its scroll bars and the screen's resolution.
struct Viewport {
    std::int32_t clientWidth = 0;
    std::int32_t clientHeight = 0;
    std::int32_t verticalScrollBarWidth = 0;
    std::int32_t horizontalScrollBarHeight = 0;
    std::int32_t screenDpiX = documents::kScreenDpi;
    std::int32_t screenDpiY = documents::kScreenDpi;
};

// The size of a page on screen at its zoom, in pixels: the physical sheet of
// the printer turned to the page's orientation, each side times the zoom,
// divided by the printer-to-screen resolution ratio and by 100, rounded.
struct ScreenSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
ScreenSize PageSizeOnScreen(const documents::TWPPage& page, const pageframework::PrinterProfile& printer,
                            const Viewport& viewport);
// The left edge of the page in the container: centred when narrower, else 0.
// The top edge is always 10 pixels.
std::int32_t PageLeftOnScreen(std::int32_t pageWidth, std::int32_t clientWidth);
inline constexpr std::int32_t kPageTopOnScreen = 10;

// `ScreenToPage`: a point in screen pixels from the page's top left corner
// at the zoom, in printer dots of the printer the page is shown on (already
// turned to the page's orientation): pixels x 100 / zoom x printer dpi /
// screen dpi, rounded once, per direction.
pageframework::DotPoint ScreenToPage(std::int32_t pixelX, std::int32_t pixelY, std::uint32_t zoomPercent,
                                     const pageframework::PrinterProfile& printer,
                                     std::int32_t screenDpi = documents::kScreenDpi);

// The zooms that fit the page's width, height or whole sheet into the
// viewport. FitPage keeps the current zoom when the page or the viewport
// has no height.
std::uint32_t FitWidth(const documents::TWPPage& page, const pageframework::PrinterProfile& printer,
                       const Viewport& viewport);
std::uint32_t FitHeight(const documents::TWPPage& page, const pageframework::PrinterProfile& printer,
                        const Viewport& viewport);
std::uint32_t FitPage(const documents::TWPPage& page, const pageframework::PrinterProfile& printer,
                      const Viewport& viewport);

} // namespace kvx::application
