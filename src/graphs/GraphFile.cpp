/*
 * Reads and writes a graph file as one graph stream. Reading loads the whole file and hands a byte
 * reader to the graph. Writing builds the stream in memory first and then replaces the file in one
 * step.
 */
#include "graphs/GraphFile.h"

#include "base/FileHelpers.h"
#include "base/FileNames.h"

#include <limits>

namespace kvx::graphs {

std::string GraphFileName(std::string_view path) { return base::withExtension(path, ".CGF"); }

base::Result<void> ReadGraphFile(const std::string& path, TWPGraph& graph) {
    // The maximum size means the whole file is read.
    const auto bytes = base::readFilePrefix(path, std::numeric_limits<std::size_t>::max());
    // This error carries offset 0 because no stream byte was read.
    if (!bytes)
        return base::Error{"Cannot read " + path, 0};
    base::ByteReader in(*bytes);
    return graph.ReadGraph(in);
}

base::Result<void> WriteGraphFile(const std::string& path, const TWPGraph& graph) {
    base::ByteWriter out;
    graph.WriteGraph(out);
    return base::writeFileReplacing(path, std::span<const std::uint8_t>(out.data()));
}

} // namespace kvx::graphs
