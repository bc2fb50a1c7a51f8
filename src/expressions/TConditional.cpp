/*
 * Checks an IF node's arguments once, so that reads can pick a branch without checking types
 * again.
 */
#include "expressions/TConditional.h"

namespace kvx::expressions {

TConditional::TConditional(ParameterListRef parameters) : TFunction(std::move(parameters)) {
    if (ParameterCount() != 3)
        throw EExpression("IF must have 3 parameters");
    if (Param(0).ValueType() != ExpressionType::Boolean)
        throw EExpression("First parameter to If must be Boolean");
    m_type = Param(1).ValueType();
    // The types must match exactly, so IF(c, 1, 2.0) fails even though Integer reads as Float.
    if (Param(2).ValueType() != m_type)
        throw EExpression("IF options must be the same type");
}

} // namespace kvx::expressions
