#pragma once

#include "expressions/TExpression.h"

namespace kvx::expressions {

// obj.NAME: a published property of the object an Object-valued node yields.
// Integer and character properties read as Integer, enumerations as Boolean
// (enumeration "Boolean") or Enumerated, floating-point ones as Float,
// strings as String and object-valued ones as Object.
class TObjectProperty : public TExpression {
public:
    // Raises "Property %s unsupported type" for kinds the language cannot read.
    TObjectProperty(ValueRef object, const PropertyInfo& property);

    const TypeInfo& ValueTypeInfo() const override { return m_typeInfo; }
    std::string ValueAsString() const override;
    double ValueAsFloat() const override;
    std::int32_t ValueAsInteger() const override;
    bool ValueAsBoolean() const override;
    ObjectRef ValueAsObject() const override;
    ExpressionType ValueType() const override { return m_typeInfo.Kind; }
    const char* ClassName() const override { return "TObjectProperty"; }

private:
    ExpressionObject::PropertyValue read() const;

    ValueRef m_object;
    PropertyInfo m_property;
    TypeInfo m_typeInfo;
};

} // namespace kvx::expressions
