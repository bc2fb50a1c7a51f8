/*
 * Formats a node's value from a read in its own type, so a Float is never forced through the
 * Integer read; String and every other kind use the node's own String read.
 */
#include "expressions/ValueInOwnType.h"

#include "base/NumberText.h"

namespace kvx::expressions {

std::string ValueInOwnType(const IValue& value) {
    switch (value.ValueType()) {
    case ExpressionType::Float:
        return base::formatGeneral(value.ValueAsFloat());
    case ExpressionType::Integer:
        return std::to_string(value.ValueAsInteger());
    case ExpressionType::Boolean:
        return value.ValueAsBoolean() ? "TRUE" : "FALSE";
    default:
        return value.ValueAsString();
    }
}

} // namespace kvx::expressions
