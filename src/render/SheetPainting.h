#pragma once

#include "pageframework/Sheet.h"

#include <QPageLayout>

class QPainter;

namespace kvx::render {

// The sheet type of the window printing's calls.
using Sheet = pageframework::Sheet;

// Draws the sheet's picture over its printable area; the painter's world
// coordinates are mapped from sheet dots by the given scale (device pixels
// per dot), with the sheet's corner at the painter's origin.
void paintSheet(QPainter& painter, const Sheet& sheet, double scaleX, double scaleY);

// The page layout of a sheet: its physical size and orientation, no margins.
QPageLayout sheetPageLayout(const pageframework::PrinterProfile& printer);

} // namespace kvx::render
