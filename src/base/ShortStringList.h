#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"

#include <string>
#include <vector>

namespace kvx::base {

// A signed 32-bit count followed by that many short strings (each cut to 255).
void writeShortStrings(ByteWriter& out, const std::vector<std::string>& texts);
// Replaces texts with the list read; on a short input the entries read so far
// stay and the reader's error is set.
void readShortStrings(ByteReader& in, std::vector<std::string>& texts);

} // namespace kvx::base
