#include "tools/ModelLoading.h"

#include "testdata/TextLineReader.h"

#include <algorithm>
#include <cstdint>

namespace kvx::tools {

namespace {

std::string positionText(const TextPosition& position) {
    return "(" + std::to_string(position.column) + ", " + std::to_string(position.line) + ")";
}

// The number of lines of a file, read no further than stopAt lines; -1 when
// the file cannot be read.
std::int64_t countLines(const std::string& path, std::int64_t stopAt) {
    testdata::TextLineReader reader;
    if (!reader.open(path))
        return -1;
    std::int64_t lines = 0;
    std::string_view line;
    while (lines < stopAt) {
        const testdata::TextLineReader::Status status = reader.next(line);
        if (status == testdata::TextLineReader::Status::Error)
            return -1;
        if (status == testdata::TextLineReader::Status::End)
            break;
        ++lines;
    }
    return lines;
}

} // namespace

base::Result<void> LoadTestThroughModel(testdata::TDatabuffer& set, const std::string& path,
                                        const TModellocaricamento& model, base::Progress* progress) {
    if (model.ValuesPos.line < 1)
        return base::Error{path + ": the loading model gives no values line (values position " +
                               positionText(model.ValuesPos) + ")",
                           0};
    const std::int64_t lastLine =
        std::max<std::int64_t>({model.NamesPos.line, model.UnitsPos.line, model.ValuesPos.line});
    const std::int64_t lines = countLines(path, lastLine);
    if (lines < 0)
        return base::Error{"cannot read test file " + path, 0};
    const struct {
        const char* what;
        const TextPosition& position;
    } positions[] = {{"names", model.NamesPos}, {"units", model.UnitsPos}, {"values", model.ValuesPos}};
    for (const auto& entry : positions)
        if (entry.position.line > lines)
            return base::Error{path + ": the loading model's " + entry.what + " position " +
                                   positionText(entry.position) + " lies past the end of the file (" +
                                   std::to_string(lines) + (lines == 1 ? " line)" : " lines)"),
                               0};

    // The loader's count is F - X + 1; a model's values column X of 1 or more
    // would then drop the row's last field, so the count is taken as if the
    // column were 0 (which means the same first field) and then moved on.
    int vectors = 0;
    const int firstColumn = std::max(model.ValuesPos.column, 1);
    if (!testdata::CountTestVectors(firstColumn - 1, model.ValuesPos.line, path, vectors) || vectors < 2)
        return base::Error{path + ": the values row at line " + std::to_string(model.ValuesPos.line) +
                               " has no field at or after column " + std::to_string(firstColumn),
                           0};
    testdata::TdataProva& test = set.AddTest(vectors);
    testdata::LoadTest(progress, {model.NamesPos.column, model.NamesPos.line},
                       {model.UnitsPos.column, model.UnitsPos.line}, path, test,
                       {model.ValuesPos.column, model.ValuesPos.line});
    test.FileName = path.substr(0, 255);
    return {};
}

} // namespace kvx::tools
