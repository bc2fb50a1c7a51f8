#pragma once

#include "base/Result.h"
#include "tools/TModellocaricamento.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::tools {

inline constexpr std::string_view kIncompatibleModelMessage = "File non compatibile!";
inline constexpr std::string_view kModelChangedQuestion = "Il modello è stato cambiato, vuoi salvere le modifiche?";
inline constexpr std::size_t kMaxModelMaskLength = 3;
// Lines of a file shown in the grid are read as at most this many characters.
inline constexpr std::size_t kMaxGridLineLength = 255;
// The grid shows no more lines than this, whatever the file holds.
inline constexpr std::size_t kMaxGridLines = 100000;

// The spreadsheet name of a 1-based grid column: A to Z, then AA, AB, ...
std::string GridColumnName(int column);

// A test file as the loading-model window shows it: one row per line (at
// most 255 characters each), one field per column, split at tabs.
struct ModelGrid {
    std::vector<std::vector<std::string>> rows;
    int columnCount = 0;
};
ModelGrid ReadModelGrid(const std::string& path);

// The loading-model window ("Crea modello di carimento"): the model, the
// three position labels and whether the model changed since it was read.
class ModelEditor {
public:
    enum class Which { Names, Units, Values };

    TModellocaricamento Model;
    bool Changed = false;

    ModelEditor() { Model.Mask.assign(1, '*'); }

    // Sets a position from a selected grid cell; column 0 and row 0 (the
    // line numbers and the column names) do nothing. False when nothing changed.
    bool SetPosition(Which which, int column, int row);
    // "[", the column name, ";", the line, "]"; empty for (0, 0).
    static std::string PositionLabel(const TextPosition& position);
    // The filter box: at most three characters.
    void SetMask(std::string_view mask);
    // "&Apri": false (the window shows "File non compatibile!") when the file is no model.
    bool Open(const std::string& path);
    // "&Salva": the name gets ".WHF" in place of any extension.
    base::Result<void> Save(const std::string& path) const;
    // Closing with OK asks first while the model is changed.
    bool CloseNeedsQuestion() const { return Changed; }
};

// The name a saved model gets: ".WHF" in place of the file name's extension.
std::string ModelFileName(std::string_view path);

} // namespace kvx::tools
