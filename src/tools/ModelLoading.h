#pragma once

#include "tools/TModellocaricamento.h"

#include "base/Result.h"
#include "testdata/TDatabuffer.h"
#include "testdata/TabFileLoader.h"

#include <string>

namespace kvx::tools {

// Loads one test file through a loading model and adds it to set as a new
// test (FileName set to the path): names, units and values from the model's
// positions. Every field of the values row from the values column on is a
// channel (columns 0 and 1 both mean the first field). An error, and no test added, when the file cannot be read,
// when the values line is below 1, when a position's line lies past the end
// of the file (the message names the file, the position and the line
// count) or when the values row has no field at or after the values column.
base::Result<void> LoadTestThroughModel(testdata::TDatabuffer& set, const std::string& path,
                                        const TModellocaricamento& model,
                                        base::Progress* progress = nullptr);

} // namespace kvx::tools
