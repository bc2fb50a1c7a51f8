#pragma once

#include "expressions/ExpressionObject.h"
#include "expressions/ExpressionTypes.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace kvx::expressions {

// A value node of a compiled expression. Every read evaluates the node (and
// its operands) anew. Nodes are shared through counted references (ValueRef);
// dropping the last reference to the root frees the whole tree.
class IValue {
public:
    virtual ~IValue() = default;

    // Whether the node's arguments are acceptable (function nodes).
    virtual bool CheckParameters() const = 0;
    virtual const TypeInfo& ValueTypeInfo() const = 0;
    virtual std::string ValueAsString() const = 0;
    virtual double ValueAsFloat() const = 0;
    virtual std::int32_t ValueAsInteger() const = 0;
    virtual bool ValueAsBoolean() const = 0;
    virtual ObjectRef ValueAsObject() const = 0;
    virtual ExpressionType ValueType() const = 0;
    virtual std::string ValueTypeName() const = 0;

    // The class name that messages print ("TBinaryOp", "TCHNExpr", ...).
    virtual const char* ClassName() const = 0;
    // Levels of nodes from this one down to its deepest leaf (a leaf is 1).
    virtual int Depth() const = 0;

    // Whether the value can be read as type t.
    bool ReadableAs(ExpressionType t) const { return TypeReadableAs(ValueType(), t); }
};

using ValueRef = std::shared_ptr<IValue>;

// The base of every node class: the default reads convert from the node's
// own value type, or fail with "Cannot read <type> as <type>".
class TExpression : public IValue {
public:
    bool CheckParameters() const override { return true; }
    const TypeInfo& ValueTypeInfo() const override;
    std::string ValueAsString() const override;
    double ValueAsFloat() const override;
    std::int32_t ValueAsInteger() const override;
    bool ValueAsBoolean() const override;
    ObjectRef ValueAsObject() const override;
    std::string ValueTypeName() const override { return ValueTypeInfo().Name; }
    int Depth() const override { return m_depth; }

    // The built-in type descriptors of String, Float, Integer and Boolean.
    static const TypeInfo& BuiltInTypeInfo(ExpressionType type);

protected:
    // Records the depth of a node over these operands (null ones ignored).
    void SetOperands(std::initializer_list<const IValue*> operands);
    void SetOperandDepth(int deepestOperand) { m_depth = deepestOperand + 1; }

private:
    int m_depth = 1;
};

// The ordered argument list of a function node.
class TParameterList {
public:
    TParameterList() = default;
    explicit TParameterList(std::vector<ValueRef> parameters) : m_parameters(std::move(parameters)) {}

    int Count() const { return static_cast<int>(m_parameters.size()); }
    // Argument i; an index outside the list raises std::out_of_range.
    const IValue& Param(int i) const;
    void Add(ValueRef parameter) { m_parameters.push_back(std::move(parameter)); }
    int Depth() const;

private:
    std::vector<ValueRef> m_parameters;
};

using ParameterListRef = std::unique_ptr<TParameterList>;

// A function node: owns its argument list, which is absent when the name
// was written without parentheses.
class TFunction : public TExpression {
public:
    explicit TFunction(ParameterListRef parameters);

    int ParameterCount() const { return m_parameters ? m_parameters->Count() : 0; }
    // Argument i; raises std::out_of_range when there is no such argument.
    const IValue& Param(int i) const;
    bool HasParameterList() const { return m_parameters != nullptr; }

private:
    ParameterListRef m_parameters;
};

} // namespace kvx::expressions
