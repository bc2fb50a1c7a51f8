#pragma once

#include <string>

namespace kvx::app {

class MainWindow;

// Saves pictures of the windows into a folder and returns the exit code:
// the main window, the settings dialog, the About box, and, when the
// command line names a document, the main window showing it (every page).
int takeScreenshots(MainWindow& window, const std::string& folder, const std::string& commandLine);

} // namespace kvx::app
