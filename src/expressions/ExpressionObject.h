#pragma once

#include "expressions/ExpressionTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kvx::expressions {

struct ClassInfo;
class ExpressionObject;

// The kinds of published properties an object can expose to expressions.
enum class PropertyKind { Integer, Char, Enumeration, Float, ShortString, LongString, WideString, Class, Method };

// One published property: its name, kind and the type it reads as. For an
// enumeration, TypeName is the enumeration's name ("Boolean" makes it read as
// Boolean) and ValueNames its value names; for a class, Class describes it.
struct PropertyInfo {
    std::string Name;
    PropertyKind Kind = PropertyKind::Integer;
    std::string TypeName;
    std::vector<std::string> ValueNames;
    const ClassInfo* Class = nullptr;
};

// The run-time description of a class: its name and published properties,
// its own first, then those of its parent.
struct ClassInfo {
    std::string Name;
    std::vector<PropertyInfo> Properties;
    const ClassInfo* Parent = nullptr;

    // The property of that name, letters compared without regard to case; nullptr when none.
    const PropertyInfo* FindProperty(const std::string& name) const;
};

// The run-time type descriptor of a node's value type.
struct TypeInfo {
    ExpressionType Kind = ExpressionType::Object;
    std::string Name;
    std::vector<std::string> ValueNames;  // Enumerated: the value names by ordinal
    const ClassInfo* Class = nullptr;     // Object: the class whose properties "." reads
};

// An object whose published properties an expression can read after ".".
// Ordinal properties (Integer, Char, Enumeration) answer as an integer.
class ExpressionObject {
public:
    using PropertyValue = std::variant<std::int32_t, double, std::string, std::shared_ptr<ExpressionObject>>;

    virtual ~ExpressionObject() = default;
    virtual const ClassInfo& Class() const = 0;
    virtual PropertyValue Property(const PropertyInfo& property) const = 0;
};

using ObjectRef = std::shared_ptr<ExpressionObject>;

} // namespace kvx::expressions
