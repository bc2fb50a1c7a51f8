/*
 * Supplies the default behaviour shared by expression nodes: each read converts from the node's
 * own ValueType, or raises EExpression "Cannot read X as Y" when no conversion exists. The default
 * reads call one another through the virtual interface. String is built from the Float, Integer or
 * Boolean read, Float from the Integer read, and Integer from the Boolean read, so a subclass that
 * overrides only its native read gets the others derived. Depth is stored here, and TFunction
 * fixes it from its argument list at construction.
 */
#include "expressions/TExpression.h"

#include "base/NumberText.h"

#include <algorithm>
#include <stdexcept>

namespace kvx::expressions {

namespace {

// Only Kind and Name are filled in; ValueNames and Class keep their defaults, since built-in types
// have neither.
TypeInfo makeTypeInfo(ExpressionType type) {
    TypeInfo info;
    info.Kind = type;
    info.Name = TypeName(type);
    return info;
}

// Marked noreturn so the default reads can end with this call and need no return statement after
// it.
[[noreturn]] void cannotRead(const IValue& node, const char* as) {
    throw EExpression(FormatMessage("Cannot read %s as %s", TypeName(node.ValueType()), as));
}

} // namespace

// The descriptors are function-local statics, built once on first use, so the returned references
// stay valid for the rest of the program. Enumerated and Object have no shared descriptor because
// their names and class vary per node, so they raise std::invalid_argument.
const TypeInfo& TExpression::BuiltInTypeInfo(ExpressionType type) {
    static const TypeInfo kString = makeTypeInfo(ExpressionType::String);
    static const TypeInfo kFloat = makeTypeInfo(ExpressionType::Float);
    static const TypeInfo kInteger = makeTypeInfo(ExpressionType::Integer);
    static const TypeInfo kBoolean = makeTypeInfo(ExpressionType::Boolean);
    switch (type) {
    case ExpressionType::String: return kString;
    case ExpressionType::Float: return kFloat;
    case ExpressionType::Integer: return kInteger;
    case ExpressionType::Boolean: return kBoolean;
    default: break;
    }
    throw std::invalid_argument("no built-in type descriptor");
}

// Only the four built-in kinds are answered here; a node of Enumerated or Object type must
// override this, or the call raises with the node's class name.
const TypeInfo& TExpression::ValueTypeInfo() const {
    const ExpressionType type = ValueType();
    switch (type) {
    case ExpressionType::String:
    case ExpressionType::Float:
    case ExpressionType::Integer:
    case ExpressionType::Boolean:
        return BuiltInTypeInfo(type);
    default:
        throw EExpression(FormatMessage("Cannot provide TypeInfo for %s", ClassName()));
    }
}

// Examples: an Integer of 42 becomes "42", and a Boolean becomes "TRUE" or "FALSE". A String node
// lands on the error, so every String-typed node must override this read.
std::string TExpression::ValueAsString() const {
    switch (ValueType()) {
    case ExpressionType::Float:
        return base::formatGeneral(ValueAsFloat());
    case ExpressionType::Integer:
        return std::to_string(ValueAsInteger());
    case ExpressionType::Boolean:
        return ValueAsBoolean() ? "TRUE" : "FALSE";
    // This branch relies on ValueTypeInfo, so it works only in nodes that override it. With names
    // {A, B, C}, ordinal 2 gives "C"; ordinal 5 or -1 falls back to the digits.
    case ExpressionType::Enumerated: {
        const std::int32_t ordinal = ValueAsInteger();
        const std::vector<std::string>& names = ValueTypeInfo().ValueNames;
        if (ordinal >= 0 && static_cast<std::size_t>(ordinal) < names.size())
            return names[static_cast<std::size_t>(ordinal)];
        return std::to_string(ordinal);
    }
    case ExpressionType::Object: {
        const ObjectRef object = ValueAsObject();
        return object ? object->Class().Name : "nil";
    }
    case ExpressionType::String:
        break;
    }
    cannotRead(*this, "String");
}

// Integer, Enumerated and Boolean widen through the virtual ValueAsInteger, so a Boolean reaches
// 1.0 or 0.0 through the Boolean case below.
double TExpression::ValueAsFloat() const {
    switch (ValueType()) {
    case ExpressionType::Integer:
    case ExpressionType::Enumerated:
    case ExpressionType::Boolean:
        return ValueAsInteger();
    default:
        break;
    }
    cannotRead(*this, "Float");
}

// Boolean is the only type converted here (TRUE to 1, FALSE to 0); a node of any other non-Integer
// type must override this read.
std::int32_t TExpression::ValueAsInteger() const {
    if (ValueType() == ExpressionType::Boolean)
        return ValueAsBoolean() ? 1 : 0;
    cannotRead(*this, "Integer");
}

bool TExpression::ValueAsBoolean() const { cannotRead(*this, "boolean"); }

ObjectRef TExpression::ValueAsObject() const { cannotRead(*this, "object"); }

// Example: operands of depth 2 and 3 plus a null one give depth 4; an empty list gives 1.
void TExpression::SetOperands(std::initializer_list<const IValue*> operands) {
    int deepest = 0;
    for (const IValue* operand : operands)
        if (operand)
            deepest = std::max(deepest, operand->Depth());
    SetOperandDepth(deepest);
}

const IValue& TParameterList::Param(int i) const {
    if (i < 0 || i >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
    return *m_parameters[static_cast<std::size_t>(i)];
}

// An empty list gives 0, so a function written with empty parentheses gets depth 1. Each stored
// reference is dereferenced, so none may be null.
int TParameterList::Depth() const {
    int deepest = 0;
    for (const ValueRef& parameter : m_parameters)
        deepest = std::max(deepest, parameter->Depth());
    return deepest;
}

// Without a list the depth stays at its initial 1, the depth of a leaf.
TFunction::TFunction(ParameterListRef parameters) : m_parameters(std::move(parameters)) {
    if (m_parameters)
        SetOperandDepth(m_parameters->Depth());
}

// A missing list raises the same out_of_range message as a bad index, so callers need only one
// error path.
const IValue& TFunction::Param(int i) const {
    if (!m_parameters)
        throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
    return m_parameters->Param(i);
}

} // namespace kvx::expressions
