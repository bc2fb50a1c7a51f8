/*
 * Implements the runtime side of property descriptors: it cuts read ordinals to their declared
 * width, decides whether a property is stored for a given object, and builds descriptors. The
 * modifiers withDefault, neverStored, storedWhen and readOnly each return a changed copy, so they
 * chain onto a factory result in a class table. The accessor factories fill only the fields of
 * their own kind and leave every other field at the struct's defaults.
 */
#include "pageframework/PropertyDescriptor.h"

namespace kvx::pageframework {

// The narrowing cast wraps, and the return widens again with the narrow type's sign or zero
// extension: truncateOrdinal(300, UInt8) gives 44, and truncateOrdinal(255, Int8) gives -1.
std::int64_t truncateOrdinal(std::int64_t value, OrdinalType type) {
    switch (type) {
    case OrdinalType::Int8:
        return static_cast<std::int8_t>(value);
    case OrdinalType::UInt8:
        return static_cast<std::uint8_t>(value);
    case OrdinalType::Int16:
        return static_cast<std::int16_t>(value);
    case OrdinalType::UInt16:
        return static_cast<std::uint16_t>(value);
    case OrdinalType::Int32:
        return static_cast<std::int32_t>(value);
    case OrdinalType::UInt32:
        return static_cast<std::uint32_t>(value);
    }
    // Reached only for a value outside the six listed enumerators, which passes through unchanged.
    return value;
}

bool PropertyDescriptor::isStored(const Persistent& object) const {
    switch (stored) {
    case StoredCondition::Always:
        return true;
    case StoredCondition::Never:
        return false;
    case StoredCondition::Test:
        // A Test condition with no test function counts as not stored.
        return storedTest != nullptr && storedTest(object);
    }
    // Fallback for an out-of-range condition value, which is treated as stored.
    return true;
}

PropertyDescriptor PropertyDescriptor::withDefault(std::int64_t value) const {
    // Works on a copy, so the descriptor it is called on stays unchanged and calls can chain, as
    // in boolean<...>("Visible").withDefault(1).
    PropertyDescriptor copy = *this;
    copy.defaultValue = value;
    return copy;
}

PropertyDescriptor PropertyDescriptor::neverStored() const {
    PropertyDescriptor copy = *this;
    copy.stored = StoredCondition::Never;
    return copy;
}

PropertyDescriptor PropertyDescriptor::storedWhen(StoredTest test) const {
    PropertyDescriptor copy = *this;
    copy.stored = StoredCondition::Test;
    copy.storedTest = test;
    return copy;
}

PropertyDescriptor PropertyDescriptor::readOnly() const {
    PropertyDescriptor copy = *this;
    copy.writable = false;
    return copy;
}

// The kind is passed in, so this one factory serves the Integer, Int64, Enumeration, Set and Char
// descriptors; the float, string and object accessors stay null.
PropertyDescriptor PropertyDescriptor::ordinal(std::string name, PropertyKind kind, OrdinalType type,
                                               OrdinalGetter get, OrdinalSetter set) {
    PropertyDescriptor d;
    d.name = std::move(name);
    d.kind = kind;
    d.ordinalType = type;
    d.getOrdinal = get;
    d.setOrdinal = set;
    return d;
}

PropertyDescriptor PropertyDescriptor::floating(std::string name, FloatType type, FloatGetter get, FloatSetter set) {
    PropertyDescriptor d;
    d.name = std::move(name);
    d.kind = PropertyKind::Float;
    d.floatType = type;
    d.getFloat = get;
    d.setFloat = set;
    return d;
}

PropertyDescriptor PropertyDescriptor::text(std::string name, std::size_t maxLength, StringGetter get,
                                            StringSetter set) {
    PropertyDescriptor d;
    d.name = std::move(name);
    d.kind = PropertyKind::String;
    d.maxLength = maxLength;
    d.getString = get;
    d.setString = set;
    return d;
}

PropertyDescriptor PropertyDescriptor::nested(std::string name, ObjectGetter get, ConstObjectGetter getConst) {
    PropertyDescriptor d;
    d.name = std::move(name);
    d.kind = PropertyKind::Object;
    d.getObject = get;
    d.getConstObject = getConst;
    return d;
}

// An event descriptor has no accessors at all, so there is nothing to get or set.
PropertyDescriptor PropertyDescriptor::event(std::string name) {
    PropertyDescriptor d;
    d.name = std::move(name);
    d.kind = PropertyKind::Event;
    return d;
}

} // namespace kvx::pageframework
