/*
 * Builds the matrix errors, and badRow puts the row number first: "5: riga non valida - Get".
 */
#include "testdata/TMatrix.h"

namespace kvx::testdata {

EInvalidelement::EInvalidelement(const std::string& message) : std::runtime_error(message) {}

EInvalidelement EInvalidelement::badRow(int row, const char* operation) {
    return EInvalidelement(std::to_string(row) + ": riga non valida - " + operation);
}

} // namespace kvx::testdata
