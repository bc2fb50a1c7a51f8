// Compiles arbitrary text as an expression with the channel functions over a
// small fixed test set and reads the result as every type. Every error the
// engine raises is an expected outcome; crashes, leaks and undefined
// behaviour are not.
#include "expressions/ChannelFunctions.h"
#include "testdata/TDatabuffer.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace {

using kvx::expressions::IValue;

void fillSet(kvx::testdata::TDatabuffer& set) {
    // Test 0: 3 channels with a number, a text, a "," number and a short channel.
    kvx::testdata::TdataProva& first = set.AddTest(4);
    for (const char* text : {"1.5", "2", "-3e2"})
        first.Channel(0).Append(text);
    for (const char* text : {"Avvio", "12,5", ""})
        first.Channel(1).Append(text);
    first.Channel(2).Append("7");
    // Test 1: 1 channel.
    kvx::testdata::TdataProva& second = set.AddTest(2);
    second.Channel(0).Append("100");
}

template <class Read>
void attempt(Read read) {
    try {
        read();
    } catch (const std::exception&) {
    }
}

void readEveryType(const IValue& value) {
    attempt([&] { (void)value.ValueType(); });
    attempt([&] { (void)value.ValueTypeName(); });
    attempt([&] { (void)value.ValueAsString(); });
    attempt([&] { (void)value.ValueAsFloat(); });
    attempt([&] { (void)value.ValueAsInteger(); });
    attempt([&] { (void)value.ValueAsBoolean(); });
    attempt([&] { (void)value.ValueAsObject(); });
}

bool mentionsInterpolation(const std::string& text) {
    // INTL reads table files named by the expression; keep the fuzzer off the file system.
    for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
        const auto lower = [&](std::size_t k) { return static_cast<char>(text[i + k] | 0x20); };
        if (lower(0) == 'i' && lower(1) == 'n' && lower(2) == 't' && lower(3) == 'l')
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (mentionsInterpolation(text))
        return 0;
    kvx::testdata::TDatabuffer set;
    fillSet(set);
    try {
        const kvx::expressions::ValueRef root = kvx::expressions::CompileChannelExpression(set, text);
        readEveryType(*root);
        set.CurrentRow = 2;  // beyond the end of channel 2
        readEveryType(*root);
        set.CurrentTest = 1;
        readEveryType(*root);
    } catch (const std::exception&) {
    }
    return 0;
}
