/*
 * Reads a published property of the object that another node yields. At construction the property
 * kind is mapped to an expression type and stored in a private TypeInfo, so an unsupported kind
 * fails when the node is built rather than when it is read. Each native read evaluates the object
 * node anew, refuses a nil object and fetches the property as a variant. It then requires the
 * variant to hold the alternative that matches the mapped type. Reads in other types are passed to
 * the base conversions, which call back into the native read.
 */
#include "expressions/TObjectProperty.h"

namespace kvx::expressions {

namespace {

using Type = ExpressionType;

// Character properties read as Integer ordinals. Only an enumeration whose type name is exactly
// "Boolean" becomes Boolean; every kind not listed raises.
Type typeOfProperty(const PropertyInfo& property) {
    switch (property.Kind) {
    case PropertyKind::Integer:
    case PropertyKind::Char:
        return Type::Integer;
    case PropertyKind::Enumeration:
        return property.TypeName == "Boolean" ? Type::Boolean : Type::Enumerated;
    case PropertyKind::Float:
        return Type::Float;
    case PropertyKind::ShortString:
    case PropertyKind::LongString:
    case PropertyKind::WideString:
        return Type::String;
    case PropertyKind::Class:
        return Type::Object;
    default:
        throw EExpression(FormatMessage("Property %s unsupported type", property.Name));
    }
}

} // namespace

// If the property has no type name, the generic name of the mapped kind is used. ValueNames is
// carried over so the base String read can print an Enumerated value by name. SetOperands makes
// the depth one more than the object node's.
TObjectProperty::TObjectProperty(ValueRef object, const PropertyInfo& property)
    : m_object(std::move(object)), m_property(property) {
    m_typeInfo.Kind = typeOfProperty(property);
    m_typeInfo.Name = property.TypeName.empty() ? TypeName(m_typeInfo.Kind) : property.TypeName;
    m_typeInfo.ValueNames = property.ValueNames;
    m_typeInfo.Class = property.Class;
    SetOperands({m_object.get()});
}

// The object node is evaluated on every read, so a property always reflects the current object.
ExpressionObject::PropertyValue TObjectProperty::read() const {
    const ObjectRef object = m_object->ValueAsObject();
    if (!object)
        throw EExpression(FormatMessage("Property %s read from nil object", m_property.Name));
    return object->Property(m_property);
}

std::string TObjectProperty::ValueAsString() const {
    if (ValueType() != Type::String)
        return TExpression::ValueAsString();
    const auto value = read();
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    // A variant that holds some other alternative than the one for the mapped type gives the same
    // "unsupported type" error.
    throw EExpression(FormatMessage("Property %s unsupported type", m_property.Name));
}

double TObjectProperty::ValueAsFloat() const {
    if (ValueType() != Type::Float)
        return TExpression::ValueAsFloat();
    const auto value = read();
    if (const auto* number = std::get_if<double>(&value))
        return *number;
    throw EExpression(FormatMessage("Property %s unsupported type", m_property.Name));
}

// Integer, Enumerated and Boolean properties all arrive as the int32 alternative. A Boolean is
// normalised to 0 or 1, so a stored 5 reads as 1.
std::int32_t TObjectProperty::ValueAsInteger() const {
    const Type type = ValueType();
    if (type != Type::Integer && type != Type::Enumerated && type != Type::Boolean)
        return TExpression::ValueAsInteger();
    const auto value = read();
    if (const auto* ordinal = std::get_if<std::int32_t>(&value))
        return type == Type::Boolean ? (*ordinal != 0 ? 1 : 0) : *ordinal;
    throw EExpression(FormatMessage("Property %s unsupported type", m_property.Name));
}

bool TObjectProperty::ValueAsBoolean() const {
    if (ValueType() != Type::Boolean)
        return TExpression::ValueAsBoolean();
    // Going through the Integer read reuses its 0/1 normalisation.
    return ValueAsInteger() != 0;
}

ObjectRef TObjectProperty::ValueAsObject() const {
    if (ValueType() != Type::Object)
        return TExpression::ValueAsObject();
    const auto value = read();
    if (const auto* object = std::get_if<ObjectRef>(&value))
        return *object;
    throw EExpression(FormatMessage("Property %s unsupported type", m_property.Name));
}

} // namespace kvx::expressions
