#pragma once

#include "expressions/TExpression.h"

#include <functional>
#include <string>

namespace kvx::expressions {

// Supplied by the caller of CompileExpression for the names the language does
// not know: called with the caller's context, the name in upper case and the
// argument list (null when the name has no parentheses). It either stores a
// new node in result, taking the argument list over, or leaves result empty.
using IdentifierResolver =
    std::function<void(void* context, const std::string& name, ParameterListRef& parameters, ValueRef& result)>;

// Every read recurses once per level of the tree, and the parser recurses
// for every parenthesis, unary operator and argument list: trees deeper than
// kMaxExpressionDepth, and texts nesting deeper than kMaxExpressionNesting,
// fail to compile with "Expression nested too deeply".
constexpr int kMaxExpressionDepth = 1000;
constexpr int kMaxExpressionNesting = 256;

// Compiles an expression text (8-bit characters; a character 0 ends it) into
// a tree. Raises EExpression with the engine's message texts, or
// EConvertError for a number literal out of range. resolver may be empty.
ValueRef CompileExpression(const std::string& text, const IdentifierResolver& resolver, void* context);

} // namespace kvx::expressions
