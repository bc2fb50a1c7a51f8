#pragma once

#include "testdata/TdataProva.h"

#include <iosfwd>

namespace kvx::cli {

// Prints a loaded test as plain text: its file, channel and row counts, one
// line per channel (index, name, unit, extremes) and its header items.
// Names and texts go out as UTF-8.
void printTestSummary(const testdata::TdataProva& test, int index, std::ostream& out);

} // namespace kvx::cli
