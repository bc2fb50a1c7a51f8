/*
 * Lists the persisted properties of Tvaluedefnt, each bound to its member, in the order they are
 * written.
 */
#include "pageframework/Tvaluedefnt.h"

namespace kvx::pageframework {

const ClassDescription& Tvaluedefnt::description() {
    using P = PropertyDescriptor;
    // Built once, on the first call, and the language keeps that to one initialization even when
    // first calls race; nullptr means no base class adds properties, so the list starts with SX.
    static const ClassDescription description("Tvaluedefnt", nullptr,
                                              {
                                                  P::integer<&Tvaluedefnt::SX>("SX"),
                                                  P::integer<&Tvaluedefnt::SY>("SY"),
                                                  P::boolean<&Tvaluedefnt::X>("X"),
                                                  P::boolean<&Tvaluedefnt::Y>("Y"),
                                                  P::boolean<&Tvaluedefnt::border>("border"),
                                                  P::colour<&Tvaluedefnt::bordercolor>("bordercolor"),
                                                  P::boolean<&Tvaluedefnt::background>("background"),
                                                  P::colour<&Tvaluedefnt::backgroundcolor>("backgroundcolor"),
                                                  P::object<&Tvaluedefnt::font>("font"),
                                              });
    return description;
}

} // namespace kvx::pageframework
