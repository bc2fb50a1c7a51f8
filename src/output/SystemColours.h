#pragma once

#include "pageframework/GraphicsTypes.h"

namespace kvx::output {

// A colour as a device shows it, 0x00BBGGRR: system colours (0xFF000000 + n)
// take the classic standard scheme's value of colour n (unknown numbers are
// black); other values keep their RGB part.
pageframework::Colour resolveColour(pageframework::Colour colour);

} // namespace kvx::output
