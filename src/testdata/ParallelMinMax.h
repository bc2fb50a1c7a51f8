#pragma once

#include "testdata/Tdatavector.h"

#include <vector>

namespace kvx::testdata {

// Runs ComputeMinMax on every vector, spreading large amounts of values over
// the machine's cores (one thread per group of vectors). The result is the
// same as calling ComputeMinMax on each vector in turn.
void computeMinMaxAll(const std::vector<Tdatavector*>& vectors);

} // namespace kvx::testdata
