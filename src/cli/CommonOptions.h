#pragma once

#include "cli/Commands.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kvx::cli {

// Takes "NAME VALUE" or "NAME=VALUE" at args[i]; false when args[i] is not
// that option. missing is set when the value is absent.
bool takeValue(const Arguments& args, std::size_t& i, std::string_view name, std::string& value, bool& missing);

// The default project "defcfg.set" of the install the program runs from;
// empty when the program does not sit in a "bin" folder.
std::string defaultProjectOfThisInstall();

} // namespace kvx::cli
