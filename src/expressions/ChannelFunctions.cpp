/*
 * Binds the expression functions CHN and SCHN to a test set. The resolver turns those names into
 * nodes that hold a reference to the TDatabuffer. Each node reads the set's CurrentTest,
 * CurrentRow and DefaultChannel when it is evaluated, not when it is compiled, so one compiled
 * tree follows the set's cursor. The compile, validate and evaluate wrappers pass the resolver to
 * CompileExpression, with the set as its context.
 */
#include "expressions/ChannelFunctions.h"

#include "base/Separators.h"
#include "testdata/TDatabuffer.h"

#include <algorithm>
#include <exception>

namespace kvx::expressions {

namespace {

// The channel count of test CurrentTest; false when there is no such test.
bool currentChannelCount(const testdata::TDatabuffer& set, int& count) {
    // A CurrentTest of -1, or one past the last test, makes CheckParameters fail, so the parser
    // reports invalid parameters.
    if (set.CurrentTest < 0 || set.CurrentTest >= set.TestCount())
        return false;
    count = set.Test(set.CurrentTest).ChannelCount();
    return true;
}

} // namespace

TCHNExpr::TCHNExpr(ParameterListRef parameters, testdata::TDatabuffer& set)
    : TFunction(std::move(parameters)), m_set(set) {}

bool TCHNExpr::CheckParameters() const {
    if (ParameterCount() != 1 || !Param(0).ReadableAs(ExpressionType::Integer))
        return false;
    const std::int32_t n = Param(0).ValueAsInteger();
    int count = 0;
    // -1 is accepted here and means the default channel; SCHN accepts only 0 to count - 1.
    return currentChannelCount(m_set, count) && n >= -1 && n < count;
}

testdata::Tdatavector& TCHNExpr::channel() const {
    const std::int32_t n = Param(0).ValueAsInteger();
    // The parameter is evaluated again at each call, and a negative value selects DefaultChannel.
    return m_set.Test(m_set.CurrentTest).Channel(n < 0 ? m_set.DefaultChannel : n);
}

ExpressionType TCHNExpr::ValueType() const {
    // The type follows the data: Float while the value exists at CurrentRow.
    try {
        // The value is read only to see whether reading it raises; any exception makes the node a
        // String node for that row.
        channel().ValueAsNumber(m_set.CurrentRow);
        return ExpressionType::Float;
    } catch (const std::exception&) {
        return ExpressionType::String;
    }
}

double TCHNExpr::ValueAsFloat() const { return channel().ValueAsNumber(m_set.CurrentRow); }

std::string TCHNExpr::ValueAsString() const { return channel().ValueText(m_set.CurrentRow); }

TSCHNExpr::TSCHNExpr(ParameterListRef parameters, testdata::TDatabuffer& set)
    : TFunction(std::move(parameters)), m_set(set) {}

bool TSCHNExpr::CheckParameters() const {
    if (ParameterCount() != 1 || !Param(0).ReadableAs(ExpressionType::Integer))
        return false;
    const std::int32_t n = Param(0).ValueAsInteger();
    int count = 0;
    return currentChannelCount(m_set, count) && n >= 0 && n < count;
}

std::string TSCHNExpr::ValueAsString() const {
    const std::int32_t n = Param(0).ValueAsInteger();
    return m_set.Test(m_set.CurrentTest).Channel(n).ValueText(m_set.CurrentRow);
}

void ChannelResolver(void* context, const std::string& name, ParameterListRef& parameters, ValueRef& result) {
    auto* set = static_cast<testdata::TDatabuffer*>(context);
    // With no set, result stays empty, and the parser raises Unknown Identifier.
    if (!set)
        return;
    // Names arrive upper-cased from the parser, so chn(0) matches too.
    if (name == "CHN")
        result = std::make_shared<TCHNExpr>(std::move(parameters), *set);
    else if (name == "SCHN")
        result = std::make_shared<TSCHNExpr>(std::move(parameters), *set);
}

ValueRef CompileChannelExpression(testdata::TDatabuffer& set, const std::string& text) {
    return CompileExpression(text, ChannelResolver, &set);
}

bool ValidateExpression(testdata::TDatabuffer& set, const std::string& text) {
    try {
        return CompileChannelExpression(set, text) != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

double EvaluateExpression(testdata::TDatabuffer& set, const std::string& text) {
    // With ',' as the system separator, 2,5*2 becomes 2.5*2 and evaluates to 5.
    std::string source = text;
    const char separator = base::systemDecimalSeparator();
    if (separator != '.')
        std::replace(source.begin(), source.end(), separator, '.');
    try {
        const ValueRef root = CompileChannelExpression(set, source);
        return root ? root->ValueAsFloat() : 0.0;
    } catch (const std::exception&) {
        return 0.0;
    }
}

} // namespace kvx::expressions
