#pragma once

#include <stdexcept>
#include <string>

namespace kvx::testdata {

// The error every list of the test data model raises for an index outside
// it: std::out_of_range with the message "List index out of bounds (N)".
[[noreturn]] inline void throwIndexError(long long index) {
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace kvx::testdata
