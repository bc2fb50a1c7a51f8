/*
 * Gathers the running install's folder paths from the shell layer. It also provides the
 * information box and the Yes/No box used by the tool windows, both titled with the application
 * title.
 */
#include "app/tools/ToolFolders.h"

#include "shell/InstallLayout.h"

#include <QMessageBox>

namespace kvx::app {

ToolFolders ToolFolders::OfThisInstall() {
    ToolFolders folders;
    folders.installRoot = shell::InstallRoot();
    folders.systemFolder = shell::SystemFolder();
    folders.configurationsFolder = shell::ConfigurationsFolder();
    folders.pathMemoryFile = shell::PathMemoryFilePath();
    return folders;
}

void showToolMessage(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QStringLiteral("KVX Reader"), text);
}

bool askTool(QWidget* parent, const QString& question) {
    // Any button other than Yes gives false.
    return QMessageBox::question(parent, QStringLiteral("KVX Reader"), question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace kvx::app
