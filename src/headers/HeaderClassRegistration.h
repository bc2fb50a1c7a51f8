#pragma once

#include "pageframework/ClassRegistry.h"

namespace kvx::headers {

// Registers the cell grid's streamed classes, "TIntestazione" and "TCella",
// with the object stream's class registry for as long as it lives: one is
// made when the program starts.
class HeaderClassRegistration {
public:
    HeaderClassRegistration();

private:
    pageframework::ScopedClassRegistration m_grid;
    pageframework::ScopedClassRegistration m_cell;
};

} // namespace kvx::headers
