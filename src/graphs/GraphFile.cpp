#include "graphs/GraphFile.h"

#include "base/FileHelpers.h"

#include <limits>

namespace kvx::graphs {

std::string GraphFileName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    std::string name(hasExtension ? path.substr(0, dot) : path);
    return name + ".CGF";
}

base::Result<void> ReadGraphFile(const std::string& path, TWPGraph& graph) {
    const auto bytes = base::readFilePrefix(path, std::numeric_limits<std::size_t>::max());
    if (!bytes)
        return base::Error{"Cannot read " + path, 0};
    base::ByteReader in(*bytes);
    return graph.ReadGraph(in);
}

bool WriteGraphFile(const std::string& path, const TWPGraph& graph) {
    base::ByteWriter out;
    graph.WriteGraph(out);
    return base::writeFileReplacing(path, std::span<const std::uint8_t>(out.data())).ok();
}

} // namespace kvx::graphs
