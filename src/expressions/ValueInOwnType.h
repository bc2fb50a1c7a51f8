#pragma once

#include "expressions/TExpression.h"

#include <string>

namespace kvx::expressions {

// The value of a node read in its own type, as text: a Float in the general
// number format (system decimal separator), an Integer in decimal, a Boolean
// as TRUE or FALSE, a String as it is. Errors of the read are raised.
std::string ValueInOwnType(const IValue& value);

} // namespace kvx::expressions
