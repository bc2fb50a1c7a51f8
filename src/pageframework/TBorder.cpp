/*
 * Builds TBorder's static property table on first call, with no base class table: Visible as a
 * Boolean, Width as an integer and Color as a colour.
 */
#include "pageframework/TBorder.h"

namespace kvx::pageframework {

const ClassDescription& TBorder::description() {
    static const ClassDescription description("TBorder", nullptr,
                                              {
                                                  PropertyDescriptor::boolean<&TBorder::Visible>("Visible"),
                                                  PropertyDescriptor::integer<&TBorder::Width>("Width"),
                                                  PropertyDescriptor::colour<&TBorder::Color>("Color"),
                                              });
    return description;
}

} // namespace kvx::pageframework
