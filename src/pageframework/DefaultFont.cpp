#include "pageframework/DefaultFont.h"

namespace kvx::pageframework {

std::unique_ptr<PersistentFont> CreateDefaultFont() {
    // A new font already is the default one.
    return std::make_unique<PersistentFont>();
}

} // namespace kvx::pageframework
