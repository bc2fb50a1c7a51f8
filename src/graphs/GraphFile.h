#pragma once

#include "graphs/TWPGraph.h"

#include "base/Result.h"

#include <string>
#include <string_view>

namespace kvx::graphs {

// A graph file (".CGF") holds exactly one graph stream and nothing else.

// The name with its extension replaced by ".CGF" (added when it has none).
std::string GraphFileName(std::string_view path);

// Reads the file's graph stream into the graph. A damaged file leaves the
// graph partly read (see TWPGraph::ReadGraph) and returns the error with its
// offset; a file that cannot be read leaves the graph unchanged.
base::Result<void> ReadGraphFile(const std::string& path, TWPGraph& graph);

// Writes the graph stream under a temporary name and renames it over path,
// so a failure leaves an existing file as it was. False on failure.
base::Result<void> WriteGraphFile(const std::string& path, const TWPGraph& graph);

} // namespace kvx::graphs
