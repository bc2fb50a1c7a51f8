#pragma once

#include <stdexcept>
#include <string>

namespace kvx::graphs {

// Raised for an index outside the axes of a section ("Invalid Item") or the
// sections of a side ("Invalid Section").
class EItemsinvalid : public std::out_of_range {
public:
    explicit EItemsinvalid(const std::string& message) : std::out_of_range(message) {}
};

} // namespace kvx::graphs
