/*
 * Gives every persistent class an empty default for naming extra properties.
 */
#include "pageframework/Persistent.h"

namespace kvx::pageframework {

void Persistent::DefineExtraProperties(ExtraPropertyFiler&) const {}

} // namespace kvx::pageframework
