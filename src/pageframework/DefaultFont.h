#pragma once

#include "pageframework/PersistentFont.h"

#include <memory>

namespace kvx::pageframework {

// The system's default font: "Orvane", 8 points, black, no style. Used by the
// axis fonts and the value labels; the caller owns the result.
std::unique_ptr<PersistentFont> CreateDefaultFont();

} // namespace kvx::pageframework
