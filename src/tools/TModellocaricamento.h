#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::tools {

// The signature of a loading-model file, with its length byte 14.
inline constexpr std::string_view kLoadingModelSignature = "Jedi_WHF_V_1.0";

// A place in a test file: the 1-based field (column) and the 1-based line.
struct TextPosition {
    std::int32_t column = 0;
    std::int32_t line = 0;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// A loading model (".WHF"): where the channel-name row, the unit row and the
// first value row of a test file lie, for files that do not follow the
// normal layout, and the file extension filter it is meant for. Positions
// are 1-based columns and lines; a new model holds (0, 0) everywhere.
class TModellocaricamento {
public:
    std::string Mask;
    TextPosition NamesPos;
    TextPosition UnitsPos;
    TextPosition ValuesPos;
    // Reference variables: no operation of the system fills them, but a file
    // that holds entries keeps them.
    std::vector<std::string> RefNames;
    std::vector<std::string> RefValues;

    // True when the file opens, its signature is exactly kLoadingModelSignature
    // and the rest reads; the model then holds the file's content. On false
    // the model is left as it was.
    bool ReadModel(const std::string& path);
    // Creates or replaces the file (through a temporary name); the error says why it failed.
    base::Result<void> WriteModel(const std::string& path) const;

    // The file's bytes, from the signature on.
    void writeTo(base::ByteWriter& out) const;
    // Reads a whole model file at in's position into this model only on
    // success; a wrong signature, a negative or oversized count or length,
    // or a short file is an error.
    base::Result<void> readFrom(base::ByteReader& in);

    friend bool operator==(const TModellocaricamento&, const TModellocaricamento&) = default;
};

} // namespace kvx::tools
