#pragma once

#include "pageframework/NamedConstants.h"
#include "pageframework/Persistent.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace kvx::pageframework {

// What a persisted property holds; it decides the tags written and accepted.
enum class PropertyKind : std::uint8_t {
    Integer,      // 8, 16 or 32 bits, optionally with named constants
    Int64,        // 64-bit integer
    Enumeration,  // an ordinal written as the enumerator's name (Booleans too)
    Set,          // a bit mask of up to 32 named members
    Float,        // single or double precision, written as an extended float
    Char,         // one 8-bit character
    String,       // 8-bit text, short (with a capacity) or long
    Object,       // a nested persistent object, flattened as "Name.Property"
    Event,        // a handler reference; never written by this system
};

// Width and signedness of an ordinal property: what a read value is cut to.
enum class OrdinalType : std::uint8_t { Int8, UInt8, Int16, UInt16, Int32, UInt32 };

enum class FloatType : std::uint8_t { Single, Double };

// When a property is written, besides its default rule.
enum class StoredCondition : std::uint8_t { Always, Never, Test };

// Cuts a value to the width of an ordinal type, as storing it in a field of
// that type does (two's complement wrap).
std::int64_t truncateOrdinal(std::int64_t value, OrdinalType type);

// The enumerator names of a Boolean property.
inline constexpr std::string_view kBooleanNames[] = {"False", "True"};

namespace detail {
template <class> struct MemberPointer;
template <class C, class T> struct MemberPointer<T C::*> {
    using Class = C;
    using Type = T;
};
template <auto Member> using MemberClass = typename MemberPointer<decltype(Member)>::Class;
template <auto Member> using MemberType = typename MemberPointer<decltype(Member)>::Type;

template <class T> struct IsUniquePtr : std::false_type {};
template <class T> struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {};

template <class T> constexpr OrdinalType ordinalTypeOf() {
    static_assert(sizeof(T) <= 4, "use Int64 for 64-bit integers");
    if constexpr (sizeof(T) == 1)
        return std::is_signed_v<T> ? OrdinalType::Int8 : OrdinalType::UInt8;
    else if constexpr (sizeof(T) == 2)
        return std::is_signed_v<T> ? OrdinalType::Int16 : OrdinalType::UInt16;
    else
        return std::is_signed_v<T> ? OrdinalType::Int32 : OrdinalType::UInt32;
}

template <class T> using OrdinalOf = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>;
} // namespace detail

// One persisted property of a class: its name exactly as records hold it,
// its kind and width, its declared default, its stored condition and the
// accessors that get and set it on an object of the class. Class tables are
// lists of these, built with the factories below from member pointers:
//     PropertyDescriptor::integer<&TAsse::m_filtro>("filtro"),
//     PropertyDescriptor::boolean<&TMetaobj::m_visible>("Visible").withDefault(1),
struct PropertyDescriptor {
    using OrdinalGetter = std::int64_t (*)(const Persistent&);
    using OrdinalSetter = void (*)(Persistent&, std::int64_t);
    using FloatGetter = double (*)(const Persistent&);
    using FloatSetter = void (*)(Persistent&, double);
    using StringGetter = std::string (*)(const Persistent&);
    using StringSetter = void (*)(Persistent&, std::string);
    using ObjectGetter = Persistent* (*)(Persistent&);
    using ConstObjectGetter = const Persistent* (*)(const Persistent&);
    using StoredTest = bool (*)(const Persistent&);

    std::string name;
    PropertyKind kind = PropertyKind::Integer;
    OrdinalType ordinalType = OrdinalType::Int32;
    FloatType floatType = FloatType::Double;
    // Capacity of a short-string property; 0 for a long string.
    std::size_t maxLength = 0;
    // Names written as identifiers for Integer properties (colours, ...).
    const NamedConstants* constants = nullptr;
    // Enumerator names by ordinal, or set member names by bit.
    std::span<const std::string_view> memberNames;
    // The declared default of an ordinal, enumeration, set or character
    // property; none means the property is always written.
    std::optional<std::int64_t> defaultValue;
    StoredCondition stored = StoredCondition::Always;
    StoredTest storedTest = nullptr;
    // A property that can only be read is never streamed, and a record that
    // sets it fails.
    bool writable = true;

    OrdinalGetter getOrdinal = nullptr;
    OrdinalSetter setOrdinal = nullptr;
    FloatGetter getFloat = nullptr;
    FloatSetter setFloat = nullptr;
    StringGetter getString = nullptr;
    StringSetter setString = nullptr;
    ObjectGetter getObject = nullptr;
    ConstObjectGetter getConstObject = nullptr;

    // Whether the stored condition lets the property into this object's record.
    bool isStored(const Persistent& object) const;

    PropertyDescriptor withDefault(std::int64_t value) const;
    template <class E> requires std::is_enum_v<E>
    PropertyDescriptor withDefault(E value) const {
        return withDefault(static_cast<std::int64_t>(value));
    }
    PropertyDescriptor neverStored() const;
    PropertyDescriptor storedWhen(StoredTest test) const;
    PropertyDescriptor readOnly() const;

    // Factories from accessors, for computed properties.
    static PropertyDescriptor ordinal(std::string name, PropertyKind kind, OrdinalType type,
                                      OrdinalGetter get, OrdinalSetter set);
    static PropertyDescriptor floating(std::string name, FloatType type, FloatGetter get, FloatSetter set);
    static PropertyDescriptor text(std::string name, std::size_t maxLength, StringGetter get, StringSetter set);
    static PropertyDescriptor nested(std::string name, ObjectGetter get, ConstObjectGetter getConst);
    // A handler reference. The system binds handlers in code only, so it is
    // never written; a record may unbind it with Nil.
    static PropertyDescriptor event(std::string name);

    // Factories from member pointers.
    template <auto Member> static PropertyDescriptor integer(std::string name);
    template <auto Member> static PropertyDescriptor colour(std::string name);
    template <auto Member> static PropertyDescriptor charset(std::string name);
    template <auto Member> static PropertyDescriptor cursor(std::string name);
    template <auto Member> static PropertyDescriptor boolean(std::string name);
    template <auto Member>
    static PropertyDescriptor enumeration(std::string name, std::span<const std::string_view> names);
    template <auto Member>
    static PropertyDescriptor set(std::string name, std::span<const std::string_view> names);
    template <auto Member> static PropertyDescriptor floating(std::string name);
    template <auto Member> static PropertyDescriptor character(std::string name);
    // maxLength 0: a long string; else a short string kept to that many bytes.
    template <auto Member> static PropertyDescriptor string(std::string name, std::size_t maxLength = 0);
    template <auto Member> static PropertyDescriptor object(std::string name);

private:
    template <auto Member, class Stored> static std::int64_t getMember(const Persistent& object) {
        using C = detail::MemberClass<Member>;
        return static_cast<std::int64_t>(static_cast<Stored>(static_cast<const C&>(object).*Member));
    }
    template <auto Member> static void setMember(Persistent& object, std::int64_t value) {
        using C = detail::MemberClass<Member>;
        using T = detail::MemberType<Member>;
        using Ordinal = typename detail::OrdinalOf<T>::type;
        static_cast<C&>(object).*Member = static_cast<T>(static_cast<Ordinal>(value));
    }
};

template <auto Member> PropertyDescriptor PropertyDescriptor::integer(std::string name) {
    using T = detail::MemberType<Member>;
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    if constexpr (sizeof(T) == 8)
        return ordinal(std::move(name), PropertyKind::Int64, OrdinalType::Int32, &getMember<Member, T>,
                       &setMember<Member>);
    else if constexpr (sizeof(T) == 4)
        // A 32-bit value is handed over as a signed one, so 0xFFFFFFFF is written as -1.
        return ordinal(std::move(name), PropertyKind::Integer, detail::ordinalTypeOf<T>(),
                       &getMember<Member, std::int32_t>, &setMember<Member>);
    else
        return ordinal(std::move(name), PropertyKind::Integer, detail::ordinalTypeOf<T>(),
                       &getMember<Member, T>, &setMember<Member>);
}

// A colour is a signed 32-bit value (0x00BBGGRR, system colours 0xFF000000 + n),
// so 0xFFFFFFFF is written as -1.
template <auto Member> PropertyDescriptor PropertyDescriptor::colour(std::string name) {
    using T = detail::MemberType<Member>;
    static_assert(std::is_integral_v<T> && sizeof(T) == 4);
    PropertyDescriptor d = ordinal(std::move(name), PropertyKind::Integer, OrdinalType::Int32,
                                   &getMember<Member, std::int32_t>, &setMember<Member>);
    d.constants = &NamedConstants::colours();
    return d;
}

template <auto Member> PropertyDescriptor PropertyDescriptor::charset(std::string name) {
    using T = detail::MemberType<Member>;
    static_assert(std::is_same_v<T, std::uint8_t>);
    PropertyDescriptor d = ordinal(std::move(name), PropertyKind::Integer, OrdinalType::UInt8,
                                   &getMember<Member, T>, &setMember<Member>);
    d.constants = &NamedConstants::charsets();
    return d;
}

template <auto Member> PropertyDescriptor PropertyDescriptor::cursor(std::string name) {
    using T = detail::MemberType<Member>;
    static_assert(std::is_same_v<T, std::int16_t>);
    PropertyDescriptor d = ordinal(std::move(name), PropertyKind::Integer, OrdinalType::Int16,
                                   &getMember<Member, T>, &setMember<Member>);
    d.constants = &NamedConstants::cursors();
    return d;
}

template <auto Member> PropertyDescriptor PropertyDescriptor::boolean(std::string name) {
    using T = detail::MemberType<Member>;
    static_assert(std::is_same_v<T, bool>);
    PropertyDescriptor d = ordinal(std::move(name), PropertyKind::Enumeration, OrdinalType::UInt8,
                                   &getMember<Member, T>, &setMember<Member>);
    d.memberNames = kBooleanNames;
    return d;
}

template <auto Member>
PropertyDescriptor PropertyDescriptor::enumeration(std::string name, std::span<const std::string_view> names) {
    using T = detail::MemberType<Member>;
    using Ordinal = typename detail::OrdinalOf<T>::type;
    static_assert(std::is_integral_v<Ordinal>);
    PropertyDescriptor d = ordinal(std::move(name), PropertyKind::Enumeration, detail::ordinalTypeOf<Ordinal>(),
                                   &getMember<Member, Ordinal>, &setMember<Member>);
    d.memberNames = names;
    return d;
}

template <auto Member>
PropertyDescriptor PropertyDescriptor::set(std::string name, std::span<const std::string_view> names) {
    using T = detail::MemberType<Member>;
    static_assert(std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>);
    PropertyDescriptor d = ordinal(std::move(name), PropertyKind::Set, detail::ordinalTypeOf<T>(),
                                   &getMember<Member, T>, &setMember<Member>);
    d.memberNames = names.first(std::min<std::size_t>(names.size(), sizeof(T) * 8));
    return d;
}

template <auto Member> PropertyDescriptor PropertyDescriptor::floating(std::string name) {
    using C = detail::MemberClass<Member>;
    using T = detail::MemberType<Member>;
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
    return floating(
        std::move(name), std::is_same_v<T, float> ? FloatType::Single : FloatType::Double,
        [](const Persistent& object) -> double { return static_cast<const C&>(object).*Member; },
        [](Persistent& object, double value) { static_cast<C&>(object).*Member = static_cast<T>(value); });
}

template <auto Member> PropertyDescriptor PropertyDescriptor::character(std::string name) {
    using T = detail::MemberType<Member>;
    static_assert(std::is_same_v<T, char>);
    return ordinal(std::move(name), PropertyKind::Char, OrdinalType::UInt8, &getMember<Member, unsigned char>,
                   &setMember<Member>);
}

template <auto Member> PropertyDescriptor PropertyDescriptor::string(std::string name, std::size_t maxLength) {
    using C = detail::MemberClass<Member>;
    static_assert(std::is_same_v<detail::MemberType<Member>, std::string>);
    return text(
        std::move(name), maxLength,
        [](const Persistent& object) { return static_cast<const C&>(object).*Member; },
        [](Persistent& object, std::string value) { static_cast<C&>(object).*Member = std::move(value); });
}

// The member is a nested persistent object held by value, or a unique_ptr to
// one (null is not written).
template <auto Member> PropertyDescriptor PropertyDescriptor::object(std::string name) {
    using C = detail::MemberClass<Member>;
    using T = detail::MemberType<Member>;
    if constexpr (detail::IsUniquePtr<T>::value) {
        return nested(
            std::move(name),
            [](Persistent& object) -> Persistent* { return (static_cast<C&>(object).*Member).get(); },
            [](const Persistent& object) -> const Persistent* { return (static_cast<const C&>(object).*Member).get(); });
    } else {
        static_assert(std::is_base_of_v<Persistent, T>);
        return nested(
            std::move(name), [](Persistent& object) -> Persistent* { return &(static_cast<C&>(object).*Member); },
            [](const Persistent& object) -> const Persistent* { return &(static_cast<const C&>(object).*Member); });
    }
}

} // namespace kvx::pageframework
