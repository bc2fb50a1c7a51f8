/*
 * Implements type-cast nodes. The constructor validates everything once: exactly one argument, a
 * target other than Enumerated, and Object only to or from Object (with STRING also accepted from
 * Object). It caches a pointer to the argument and the argument's type, and later reads rely on
 * that cached type. A read in the target type converts from the argument's type. A read in any
 * other type goes to the base, which converts from the target type by calling back into this node.
 */
#include "expressions/TTypeCast.h"

#include "expressions/Arithmetic.h"

#include "base/NumberText.h"

#include <cmath>

namespace kvx::expressions {

namespace {

using Type = ExpressionType;

// Only ASCII letters are raised; other bytes pass through unchanged.
std::string upperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

TTypeCast::TTypeCast(ExpressionType target, ParameterListRef parameters)
    : m_target(target), m_parameters(std::move(parameters)) {
    // The count is checked before Param(0), so an empty list gives the language error instead of
    // std::out_of_range.
    if (!m_parameters || m_parameters->Count() != 1)
        throw EExpression("Invalid parameters to typecast");
    if (target == Type::Enumerated)
        throw EExpression("Cannot cast to enumerated");
    // The pointer refers to an argument held by the parameter list that this node owns, so it
    // stays valid as long as the node lives.
    m_argument = &m_parameters->Param(0);
    m_argumentType = m_argument->ValueType();
    const bool targetObject = target == Type::Object;
    const bool argumentObject = m_argumentType == Type::Object;
    // OBJECT(1) and INTEGER(obj) are rejected, while STRING(obj) is accepted.
    if ((targetObject && !argumentObject) || (argumentObject && !targetObject && target != Type::String))
        throw EExpression(FormatMessage("Type %s is incompatible with type %s", TypeName(target),
                                        TypeName(m_argumentType)));
    SetOperandDepth(m_argument->Depth());
}

std::string TTypeCast::ValueAsString() const {
    if (m_target != Type::String)
        return TExpression::ValueAsString();
    return m_argument->ValueAsString();
}

double TTypeCast::ValueAsFloat() const {
    if (m_target != Type::Float)
        return TExpression::ValueAsFloat();
    // A String argument is parsed with '.' passed as the decimal separator; any other argument
    // type is widened by the argument's own Float read.
    if (m_argumentType != Type::String)
        return m_argument->ValueAsFloat();
    const std::string text = m_argument->ValueAsString();
    double value = 0;
    if (!base::parseNumber(text, '.', value))
        throw EExpression(FormatMessage("Cannot convert %s to float", text));
    return value;
}

std::int32_t TTypeCast::ValueAsInteger() const {
    if (m_target != Type::Integer)
        return TExpression::ValueAsInteger();
    switch (m_argumentType) {
    case Type::String: {
        const std::string text = m_argument->ValueAsString();
        std::int32_t value = 0;
        if (!base::parseInteger(text, value))
            throw EExpression(FormatMessage("Cannot convert %s to integer", text));
        return value;
    }
    // A Float argument goes through TruncToInteger rather than its own Integer read, because the
    // base Integer read raises for a Float node.
    case Type::Float:
        return TruncToInteger(m_argument->ValueAsFloat());
    default:
        return m_argument->ValueAsInteger();
    }
}

bool TTypeCast::ValueAsBoolean() const {
    if (m_target != Type::Boolean)
        return TExpression::ValueAsBoolean();
    switch (m_argumentType) {
    // "true", "False" and "TRUE" are all accepted; any other text raises with the original
    // spelling.
    case Type::String: {
        const std::string text = m_argument->ValueAsString();
        const std::string upper = upperCase(text);
        if (upper == "TRUE")
            return true;
        if (upper == "FALSE")
            return false;
        throw EExpression(FormatMessage("Cannot convert %s to Boolean", text));
    }
    case Type::Float:
        // A magnitude above 1e-30 counts as true, so 1e-31 reads as false.
        return std::fabs(m_argument->ValueAsFloat()) > 1e-30;
    case Type::Boolean:
        return m_argument->ValueAsBoolean();
    // Integer and Enumerated arguments are true when nonzero.
    default:
        return m_argument->ValueAsInteger() != 0;
    }
}

ObjectRef TTypeCast::ValueAsObject() const {
    if (m_target != Type::Object)
        return TExpression::ValueAsObject();
    return m_argument->ValueAsObject();
}

} // namespace kvx::expressions
