/*
 * Runs the main window's tool flows, each as a blocking chain of file dialogs and modal windows
 * that returns silently at any cancel. The normalizer flow remembers the chosen folder under
 * kLastNormalPathKey and loads the test under a wait cursor. It writes output only after the
 * normalizer window is accepted and a target name is chosen.
 */
#include "app/tools/ToolCommands.h"

#include "app/tools/ConverterWindow.h"
#include "app/tools/LoadingModelWindow.h"
#include "app/tools/NormalizerWindow.h"
#include "app/tools/TestSelectionDialog.h"

#include "tools/NormalizerChoice.h"
#include "tools/TestNormalizer.h"

#include "shell/PathMemory.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <optional>

namespace kvx::app {

void NormalizeTestCommand(QWidget* parent, const ToolFolders& folders, const testdata::LoadingSettings& settings) {
    // With nothing remembered the start folder is empty, so the file dialog opens at its default
    // location.
    const QString folder = QString::fromStdString(
        shell::ReadRememberedPath(folders.pathMemoryFile, shell::kLastNormalPathKey).value_or(std::string()));
    const QString path = QFileDialog::getOpenFileName(parent, ui("Normalizza prova"), folder);
    if (path.isEmpty())
        return;
    const QString chosenFolder = QFileInfo(path).absolutePath();
    // The folder is remembered as soon as a file is chosen, even if loading it fails afterwards.
    shell::WriteRememberedPath(folders.pathMemoryFile, shell::kLastNormalPathKey, chosenFolder.toStdString());

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor is restored before the result is checked, so a failed load returns with the
    // normal cursor and no message from this function.
    const std::optional<tools::TestToNormalize> source = tools::LoadTestToNormalize(path.toStdString(), settings);
    QApplication::restoreOverrideCursor();
    if (!source)
        return;
    TF_normalizza window(source->test(), folders, parent);
    if (window.exec() != QDialog::Accepted)
        return;
    const tools::NormalizerChoice& choice = window.Choice();
    const QString target = QFileDialog::getSaveFileName(parent, ui("Crea file"), chosenFolder,
                                                        ui("files normalizzati (*.NRM)"));
    if (target.isEmpty())
        return;
    // The chosen name passes through NormalizedFileName first, and a Write failure shows that
    // resulting name rather than the one the user typed.
    const std::string output = tools::NormalizedFileName(target.toStdString());
    const tools::NormalizedFile written =
        tools::NormalizeTestToFile(*source, choice.ChannelIndices(), choice.Points(), choice.Degree, output);
    // A fit failure shows the library's own message text, and a write failure shows the translated
    // cannot-create text followed by the output path.
    switch (written.failure) {
    case tools::NormalizedFile::Failure::None:
        break;
    case tools::NormalizedFile::Failure::Fit:
        showToolMessage(parent, QString::fromStdString(written.error.message));
        break;
    case tools::NormalizedFile::Failure::Write:
        showToolMessage(parent, toolText(tools::kCannotCreateFileMessage) + QString::fromStdString(output));
        break;
    }
}

void ConvertTestsCommand(QWidget* parent, const ToolFolders& folders, const testdata::LoadingSettings& settings) {
    TFConverti_Kvx window(folders, settings, parent);
    window.exec();
}

std::vector<std::string> SelectTestsCommand(QWidget* parent, const ToolFolders& folders) {
    TestSelectionDialog dialog(folders, parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Selected() returns a reference into the dialog, so the vector is copied out before the
    // dialog is destroyed.
    return dialog.Selected();
}

void LoadingModelCommand(QWidget* parent, const ToolFolders& folders) {
    const QString path = QFileDialog::getOpenFileName(parent, ui("Crea modello di carimento"));
    if (path.isEmpty())
        return;
    LoadingModelWindow window(path.toStdString(), folders, parent);
    window.exec();
}

} // namespace kvx::app
