#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kvx::shell {

// The compiled catalogues (.mo bytes) of the translations, built from po/
// with msgfmt and embedded into the program by cmake/EmbedCatalogues.cmake.
// languageCode is the catalogue's file name without ".po" ("en", "de");
// an unknown code gives no bytes.
std::span<const std::uint8_t> embeddedCatalogue(std::string_view languageCode);

} // namespace kvx::shell
