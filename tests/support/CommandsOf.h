#pragma once

#include "pageframework/DisplayList.h"

#include <variant>
#include <vector>

namespace kvx::testsupport {

// Every command of one type in a display list, in order (nested lists are
// not entered).
template <typename T>
std::vector<T> commandsOf(const pageframework::DisplayList& list) {
    std::vector<T> found;
    for (const pageframework::Command& command : list.commands())
        if (const T* c = std::get_if<T>(&command))
            found.push_back(*c);
    return found;
}

} // namespace kvx::testsupport
