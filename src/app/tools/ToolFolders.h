#pragma once

#include "app/UiText.h"

#include <QString>

#include <string_view>

class QWidget;

#include <string>

namespace kvx::app {

// The folders the tool windows read and write: the install root, its
// "System" folder (settings files), its "Configurazioni" folder (projects
// and loading models) and the remembered-folders file.
struct ToolFolders {
    std::string installRoot;
    std::string systemFolder;
    std::string configurationsFolder;
    std::string pathMemoryFile;

    // The folders of the running install.
    static ToolFolders OfThisInstall();
};

// The message box every tool window shows, titled with the application title.
void showToolMessage(QWidget* parent, const QString& text);
// Yes/No; true for Yes.
bool askTool(QWidget* parent, const QString& question);

// A message of the tools library (its Italian text, UTF-8) in the active language.
inline QString toolText(std::string_view italian) { return ui(italian); }

} // namespace kvx::app
