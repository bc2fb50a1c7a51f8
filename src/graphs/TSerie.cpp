/*
 * Provides TSerie's class description, built once on first use and chained to TcanvasObj's
 * description.
 */
#include "graphs/TSerie.h"

namespace kvx::graphs {

const pageframework::ClassDescription& TSerie::description() {
    static const pageframework::ClassDescription description("TSerie", &TcanvasObj::description(), {});
    return description;
}

} // namespace kvx::graphs
