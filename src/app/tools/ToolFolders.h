#pragma once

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

// A UTF-8 text of the tools library as a QString.
inline QString toolText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace kvx::app
