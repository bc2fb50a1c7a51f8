// Reads arbitrary bytes as the test data block of a document, under both
// decimal separators, and works on whatever was read before an error. A
// block that reads without error is written back and must read again to the
// same bytes. Crashes, leaks, undefined behaviour and a failed check are
// findings.
#include "testdata/TDatabuffer.h"

#include "base/Separators.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

void exercise(kvx::testdata::TDatabuffer& set) {
    set.ComputeMinMax();
    for (int c = -1; c < 3; ++c) {
        (void)set.ChannelMax(c);
        (void)set.ChannelMin(c);
        double min = 0;
        double max = 0;
        set.ChannelRange(c, 0, true, "0", "", min, max);
        try {
            set.ChannelRange(c, 1, false, "1", "0.5", min, max);
        } catch (const std::invalid_argument&) {
        }
    }
    for (int t = 0; t < set.TestCount(); ++t) {
        kvx::testdata::TdataProva& test = set.Test(t);
        for (int c = 0; c < test.VectorCount() && c < 3; ++c) {
            kvx::testdata::Tdatavector& channel = test.Channel(c);
            for (int i = 0; i < channel.Count() && i < 4; ++i)
                (void)channel.ValueAsNumber(i);
            (void)channel.NearestIndex(0.5);
        }
        (void)test.ChannelCaption(0);
        if (test.VectorCount() > 1)
            (void)test.NearestKeyedRow(0, 1, "0", 1);
        kvx::testdata::TdataProva extract;
        test.ExtractRowsByKey(extract, "1");
    }
    if (set.TestCount() > 0 && set.Test(0).VectorCount() > 0) {
        set.SortAll(0);
        set.SortAll(-1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (char separator : {'.', ','}) {
        kvx::base::ScopedDecimalSeparator scoped(separator);
        kvx::testdata::TDatabuffer set;
        kvx::base::ByteReader in(std::span<const std::uint8_t>(data, size));
        const bool ok = set.ReadFrom(in).ok();
        if (ok) {
            kvx::base::ByteWriter out;
            set.WriteTo(out);
            kvx::testdata::TDatabuffer again;
            kvx::base::ByteReader back(out.data());
            check(again.ReadFrom(back).ok() && back.atEnd());
            kvx::base::ByteWriter outAgain;
            again.WriteTo(outAgain);
            check(outAgain.data() == out.data());
        }
        exercise(set);
    }
    return 0;
}
