#pragma once

#include "app/tools/ToolFolders.h"

#include "testdata/TabFileLoader.h"

#include <string>
#include <vector>

class QWidget;

namespace kvx::app {

// The main window's tool commands, each a whole flow with its dialogs.

// "&Normalizza prova...": chooses a test file (its folder remembered as
// " Last normal path"), loads it, shows the normalizer window and, on
// "Crea file", chooses the ".NRM" name and writes it. A refusal of the
// normalizer is shown with its reason.
void NormalizeTestCommand(QWidget* parent, const ToolFolders& folders, const testdata::LoadingSettings& settings);
// The test converter window, modal.
void ConvertTestsCommand(QWidget* parent, const ToolFolders& folders, const testdata::LoadingSettings& settings);
// "Seleziona prove": the chosen tests on OK, nothing on Cancel.
std::vector<std::string> SelectTestsCommand(QWidget* parent, const ToolFolders& folders);
// "&Modello di caricamento" (not shown in the menu): chooses a text file and
// opens the loading-model window on it.
void LoadingModelCommand(QWidget* parent, const ToolFolders& folders);

} // namespace kvx::app
