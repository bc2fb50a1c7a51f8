/*
 * Implements the string function nodes. The name table gives the enum value by position,
 * CheckParameters validates argument count and types, and the String and Integer reads evaluate
 * the arguments again on each call. UPPER, LOWER and COPY answer through the String read; POS and
 * LENGTH answer through the Integer read. Reads in any other type fall to the base conversions.
 */
#include "expressions/TStringExpression.h"

#include <algorithm>
#include <limits>

namespace kvx::expressions {

namespace {

using Fn = StringFunction;

// The order must match StringFunction, because the index is cast straight to the enum.
constexpr const char* kNames[] = {"UPPER", "LOWER", "COPY", "POS", "LENGTH"};

// Sizes above the largest int32 are clamped to it, so a huge length never wraps to a negative
// value.
std::int32_t clampedSize(std::size_t size) {
    return static_cast<std::int32_t>(
        std::min<std::size_t>(size, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
}

} // namespace

std::optional<StringFunction> FindStringFunction(const std::string& name) {
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (name == kNames[i])
            return static_cast<StringFunction>(i);
    return std::nullopt;
}

TStringExpression::TStringExpression(StringFunction function, ParameterListRef parameters)
    : TFunction(std::move(parameters)), m_function(function) {}

// COPY requires its position and count arguments to be Integer-typed, not merely readable as
// Integer, so a Float or Boolean there is rejected. The final false covers values outside the
// enumeration.
bool TStringExpression::CheckParameters() const {
    const auto readableAsString = [this](int i) { return Param(i).ReadableAs(ExpressionType::String); };
    switch (m_function) {
    case Fn::Upper:
    case Fn::Lower:
    case Fn::Length:
        return ParameterCount() == 1 && readableAsString(0);
    case Fn::Copy:
        return ParameterCount() == 3 && readableAsString(0) &&
               Param(1).ValueType() == ExpressionType::Integer &&
               Param(2).ValueType() == ExpressionType::Integer;
    case Fn::Pos:
        return ParameterCount() == 2 && readableAsString(0) && readableAsString(1);
    }
    return false;
}

ExpressionType TStringExpression::ValueType() const {
    return m_function == Fn::Pos || m_function == Fn::Length ? ExpressionType::Integer : ExpressionType::String;
}

std::string TStringExpression::ValueAsString() const {
    switch (m_function) {
    case Fn::Upper:
    case Fn::Lower: {
        std::string text = Param(0).ValueAsString();
        const bool upper = m_function == Fn::Upper;
        // Only ASCII letters change; every other byte, including the bytes of multi-byte
        // characters, is copied as it is.
        for (char& c : text) {
            if (upper && c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            else if (!upper && c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return text;
    }
    // Example: COPY("Hello", 2, 3) has size 5 and takes min(3, 5 - 2 + 1) = 3, giving "ell". A
    // start at or below 0 counts as 1, so COPY("Hello", 0, 2) gives "He". The arithmetic is done
    // in 64 bits so that size - start + 1 cannot overflow.
    case Fn::Copy: {
        const std::string text = Param(0).ValueAsString();
        const std::int64_t start = std::max<std::int64_t>(Param(1).ValueAsInteger(), 1);
        const std::int64_t count = Param(2).ValueAsInteger();
        const auto size = static_cast<std::int64_t>(text.size());
        if (count < 1 || start > size)
            return {};
        const std::int64_t taken = std::min(count, size - start + 1);
        return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(taken));
    }
    // For POS and LENGTH the base read formats the Integer value as decimal text.
    default:
        return TExpression::ValueAsString();
    }
}

std::int32_t TStringExpression::ValueAsInteger() const {
    switch (m_function) {
    case Fn::Length:
        // The length is counted in bytes.
        return clampedSize(Param(0).ValueAsString().size());
    // The first argument is the substring and the second the text searched. POS("lo", "Hello")
    // finds offset 3 and returns 4. An empty substring or no match returns 0.
    case Fn::Pos: {
        const std::string sub = Param(0).ValueAsString();
        const std::string text = Param(1).ValueAsString();
        if (sub.empty())
            return 0;
        const std::size_t at = text.find(sub);
        return at == std::string::npos ? 0 : clampedSize(at + 1);
    }
    default:
        return TExpression::ValueAsInteger();
    }
}

} // namespace kvx::expressions
