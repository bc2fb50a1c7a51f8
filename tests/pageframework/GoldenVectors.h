#pragma once

#include "RecordBytes.h"

#include <string>
#include <vector>

namespace kvx::pageframework::testing {

// A golden vector: records back to back in tests/data/objectstream/NAME.bin,
// with their dump in NAME.txt.
struct GoldenVector {
    std::string name;
    RecordBytes bytes;
    // Read record by record into fresh objects and written back, the bytes
    // come out the same. Vectors with values the writer never produces
    // (zero floats, other string tags, ...) only go one way.
    bool writerReproduces = true;
    // Read into ProbeControl instead of ProbeComponent.
    bool control = false;
};

// Every vector, built by hand from the byte rules.
std::vector<GoldenVector> goldenVectors();

} // namespace kvx::pageframework::testing
