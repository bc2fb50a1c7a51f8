/*
 * Reads a test file into the loading-model window's grid and holds that window's edits to the
 * model: positions picked from grid cells, the filter mask, and open and save. Setters that change
 * the model raise Changed. Open clears it after a successful read, while Save leaves it as it is.
 */
#include "tools/ModelGrid.h"

#include "tools/TestNormalizer.h"
#include "tools/TestSelection.h"

#include "base/FileNames.h"
#include "testdata/TextLineReader.h"

#include <algorithm>

namespace kvx::tools {

std::string GridColumnName(int column) {
    std::string name;
    // The name is bijective base 26. For column 28: (28-1)%26 = 1 gives 'B', then n = 27/26 = 1
    // and (1-1)%26 = 0 gives 'A', so the name is "AB". A column of 0 or less gives an empty name.
    for (long long n = column; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

ModelGrid ReadModelGrid(const std::string& path) {
    ModelGrid grid;
    testdata::TextLineReader reader;
    if (!reader.open(path))
        return grid;
    std::string_view line;
    while (grid.rows.size() < kMaxGridLines && reader.next(line) == testdata::TextLineReader::Status::Line) {
        line = line.substr(0, kMaxGridLineLength);
        std::vector<std::string> fields;
        std::size_t start = 0;
        // The loop ends only when no tab is left. An empty line gives a row with no fields, and
        // "a\t" gives the two fields "a" and "".
        while (!line.empty()) {
            const std::size_t tab = line.find('\t', start);
            fields.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
            if (tab == std::string_view::npos)
                break;
            start = tab + 1;
        }
        // columnCount follows the widest row, so shorter rows have fewer fields than the grid has
        // columns.
        grid.columnCount = std::max(grid.columnCount, static_cast<int>(fields.size()));
        grid.rows.push_back(std::move(fields));
    }
    return grid;
}

bool ModelEditor::SetPosition(Which which, int column, int row) {
    if (column < 1 || row < 1)
        return false;
    TextPosition& position =
        which == Which::Names ? Model.NamesPos : which == Which::Units ? Model.UnitsPos : Model.ValuesPos;
    position = {column, row};
    Changed = true;
    return true;
}

std::string ModelEditor::PositionLabel(const TextPosition& position) {
    if (position.column < 1 || position.line < 1)
        return {};
    return "[" + GridColumnName(position.column) + ";" + std::to_string(position.line) + "]";
}

void ModelEditor::SetMask(std::string_view mask) {
    // The mask is cut to three characters before comparing, so typing "*.txt" over the mask "*.t"
    // leaves Changed untouched.
    const std::string cut(mask.substr(0, kMaxModelMaskLength));
    if (cut != Model.Mask) {
        Model.Mask = cut;
        Changed = true;
    }
}

bool ModelEditor::Open(const std::string& path) {
    if (!Model.ReadModel(path))
        return false;
    Changed = false;
    return true;
}

base::Result<void> ModelEditor::Save(const std::string& path) const { return Model.WriteModel(ModelFileName(path)); }

std::string ModelFileName(std::string_view path) { return base::withExtension(path, kLoadingModelExtension); }

} // namespace kvx::tools
