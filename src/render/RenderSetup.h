#pragma once

#include "pageframework/TextMetrics.h"

namespace kvx::render {

// Makes sure a Qt GUI application object exists, so that fonts, images, PDF
// and SVG can be made by a headless command: without one it creates one that
// lives until the process ends, on the "offscreen" platform unless
// QT_QPA_PLATFORM names another. The C library's locale is kept as it was.
// Call from the main thread before any other render call. False when a
// non-GUI application object exists already (nothing can be drawn then).
bool ensureGuiApplication();

// Text metrics of the installed fonts, shared by the whole process (layout
// and the outputs measure alike). Calls ensureGuiApplication.
const pageframework::TextMetrics& sharedTextMetrics();

} // namespace kvx::render
