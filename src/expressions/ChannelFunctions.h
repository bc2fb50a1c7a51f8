#pragma once

#include "expressions/CompileExpression.h"
#include "expressions/TExpression.h"

#include <string>

namespace kvx::testdata {
class TDatabuffer;
class Tdatavector;
}

namespace kvx::expressions {

// CHN(n): the value of channel n (n = -1: the set's DefaultChannel) in row
// CurrentRow of test CurrentTest of the set, as a number. Its type is Float
// while that value exists and String when it does not; as String it reads the
// value text. The set is not owned and must outlive the node.
class TCHNExpr : public TFunction {
public:
    TCHNExpr(ParameterListRef parameters, testdata::TDatabuffer& set);

    bool CheckParameters() const override;
    std::string ValueAsString() const override;
    double ValueAsFloat() const override;
    ExpressionType ValueType() const override;
    const char* ClassName() const override { return "TCHNExpr"; }

private:
    testdata::Tdatavector& channel() const;

    testdata::TDatabuffer& m_set;
};

// SCHN(n): the value text of channel n in row CurrentRow of test CurrentTest.
class TSCHNExpr : public TFunction {
public:
    TSCHNExpr(ParameterListRef parameters, testdata::TDatabuffer& set);

    bool CheckParameters() const override;
    std::string ValueAsString() const override;
    ExpressionType ValueType() const override { return ExpressionType::String; }
    const char* ClassName() const override { return "TSCHNExpr"; }

private:
    testdata::TDatabuffer& m_set;
};

// The channel resolver: context is the TDatabuffer the functions read; CHN
// and SCHN become channel nodes, every other name stays unresolved.
void ChannelResolver(void* context, const std::string& name, ParameterListRef& parameters, ValueRef& result);

// Compiles text with the channel functions over set. Errors are raised.
ValueRef CompileChannelExpression(testdata::TDatabuffer& set, const std::string& text);

// True when text compiles with the channel functions over set; false on any error.
bool ValidateExpression(testdata::TDatabuffer& set, const std::string& text);

// text compiled with the channel functions and read as a number; every
// system decimal separator in the text is first replaced by "." (so a
// formula typed with the system's separator works). 0 on any error.
double EvaluateExpression(testdata::TDatabuffer& set, const std::string& text);

} // namespace kvx::expressions
