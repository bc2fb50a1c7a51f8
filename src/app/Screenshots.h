#pragma once

#include <string>

namespace kvx::app {

class MainWindow;

// Saves pictures of the windows into a folder and returns the exit code:
// the main window, the settings dialog, the About box, and, when the
// command line names a document, the main window showing it (every page).
int takeScreenshots(MainWindow& window, const std::string& folder, const std::string& commandLine);

// Times the screen for the desktop benchmark and prints one line:
// "first_page_ms=<start to the first page painted> zoom_ms=<median repaint
// after a zoom step> switch_ms=<median repaint after a page switch>". The
// start is the moment the program began.
int measureScreen(MainWindow& window, const std::string& document, double startedMsAgo);

} // namespace kvx::app
