#pragma once

#include "expressions/CompileExpression.h"
#include "expressions/ValueInOwnType.h"

#include <exception>
#include <string>

namespace kvx::expressions::test {

// The kind of an error and its message: "EExpression: Syntax error".
inline std::string describeError(const std::exception& error) {
    if (dynamic_cast<const EExpression*>(&error))
        return std::string("EExpression: ") + error.what();
    if (dynamic_cast<const EMathError*>(&error))
        return std::string("EMathError: ") + error.what();
    if (dynamic_cast<const EConvertError*>(&error))
        return std::string("EConvertError: ") + error.what();
    return std::string("error: ") + error.what();
}

// Reads a compiled node in its own type: "Float 3.5", or the error.
inline std::string readOwnType(const IValue& value) {
    try {
        return value.ValueTypeName() + " " + ValueInOwnType(value);
    } catch (const std::exception& error) {
        return describeError(error);
    }
}

// Compiles text and reads the root in its own type: "Float 3.5", or the
// error of compiling or reading.
inline std::string run(const std::string& text, const IdentifierResolver& resolver = {}, void* context = nullptr) {
    ValueRef root;
    try {
        root = CompileExpression(text, resolver, context);
    } catch (const std::exception& error) {
        return describeError(error);
    }
    return readOwnType(*root);
}

struct Case {
    const char* text;
    const char* expected;
};

} // namespace kvx::expressions::test
