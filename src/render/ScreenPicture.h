#pragma once

#include "pageframework/DeviceReduction.h"
#include "pageframework/DisplayList.h"
#include "pageframework/PrinterProfile.h"

#include <QImage>
#include <QSize>

#include <memory>

namespace kvx::render {

// How the printer's dots land on a page picture of the given size in screen
// pixels: the physical sheet stretched over the picture.
pageframework::DeviceMapping screenMapping(const pageframework::PrinterProfile& printer, QSize pagePixels);

// The page's picture on screen, of the given size in pixels: white, with the
// printable area's content (and the margin frame, when given) replayed onto
// the physical sheet stretched over the picture, less the content's
// commands that omitted (when given) leaves out. Lines no wider than a pixel
// and markers are drawn without smoothing, as the classic screen shows
// them; text stays smooth.
QImage paintScreenPicture(const pageframework::DisplayList& content, const pageframework::DisplayList* marginFrame,
                          const pageframework::PrinterProfile& printer, QSize pagePixels,
                          const pageframework::ReplayOmissions* omitted = nullptr);

// Lays the frames of selected axes (a list of the content's sheet size) over
// a page picture that paintScreenPicture made, then the margin frame again
// (when given), so the picture is the one of the content with the frames
// recorded after it.
void paintScreenSelection(QImage& image, const pageframework::DisplayList& selection,
                          const pageframework::DisplayList* marginFrame, const pageframework::PrinterProfile& printer);

// What the screen leaves out of the content at that size: the small shapes
// that would land on pixels already drawn (see DeviceReduction).
pageframework::ReplayOmissions screenOmissions(const pageframework::DeviceReduction& content,
                                               const pageframework::PrinterProfile& printer, QSize pagePixels);

} // namespace kvx::render
