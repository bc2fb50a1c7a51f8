// Loads arbitrary bytes as a test file, in automatic mode, in addressed mode
// and with explicit positions taken from the input, then works on what
// loaded: the extremes kept while loading must equal ComputeMinMax's, the
// test must survive sorting and come back unchanged through the test record.
// Crashes, leaks, undefined behaviour and a failed check are findings.
#include "testdata/TDatabuffer.h"
#include "testdata/TabFileLoader.h"

#include "base/Separators.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <vector>
#include <string>
#include <unistd.h>

namespace {

using kvx::testdata::TDatabuffer;
using kvx::testdata::TdataProva;
using kvx::testdata::Tdatavector;

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

void checkTest(TdataProva& test) {
    check(test.ChannelNames.size() == static_cast<std::size_t>(std::max(test.ChannelCount(), 0)));
    check(test.ChannelUnits.size() == test.ChannelNames.size());
    for (int c = 0; c < test.VectorCount(); ++c) {
        Tdatavector recomputed = test.Channel(c);
        recomputed.ComputeMinMax();
        check(recomputed.MinValue == test.Channel(c).MinValue);
        check(recomputed.MaxValue == test.Channel(c).MaxValue);
    }
    // The record keeps every text of up to 255 characters (a separator
    // conversion earlier in the run would convert them while reading).
    kvx::base::setFileDecimalSeparator(kvx::base::systemDecimalSeparator());
    kvx::base::ByteWriter out;
    test.WriteTo(out);
    kvx::base::ByteReader in(out.data());
    TdataProva copy;
    copy.ReadFrom(in);
    check(in.ok() && in.atEnd());
    check(copy.VectorCount() == test.VectorCount());
    for (int c = 0; c < test.ChannelCount(); ++c) {
        check(copy.Channel(c).Count() == test.Channel(c).Count());
        if (test.Channel(c).Count() > 0 && test.Channel(c).ValueTextView(0).size() <= 255)
            check(copy.Channel(c).ValueTextView(0) == test.Channel(c).ValueTextView(0));
    }
    // Sorting by two channels and back to file order keeps the counts.
    for (int key : {0, test.ChannelCount() - 1, -1}) {
        if (key < -1 || key >= test.VectorCount())
            continue;
        test.SortBy(key);
        for (int c = 0; c < test.ChannelCount(); ++c)
            check(copy.Channel(c).Count() == test.Channel(c).Count());
    }
    if (test.ChannelCount() > 0 && test.Channel(0).Count() > 0) {
        (void)test.Channel(0).ValueAsNumber(test.Channel(0).Count() - 1);
        (void)test.Channel(0).NearestIndex(1.5);
        std::vector<std::string> distinct;
        test.DistinctValues(0, distinct);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/kvx_fuzz_testfile_" + std::to_string(::getpid()) + ".txt";
    // The first byte picks the decimal separator and the addressed header row.
    const std::uint8_t selector = size > 0 ? data[0] : 0;
    kvx::base::ScopedDecimalSeparator separator(selector & 1 ? ',' : '.');
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size > 1)
            std::fwrite(data + 1, 1, size - 1, file);
        std::fclose(file);
    } else {
        return 0;
    }
    const std::int32_t headerRow = static_cast<std::int32_t>(selector >> 1) - 16;
    const kvx::testdata::LoadingSettings settings[] = {{1, 0}, {0, headerRow}};
    for (const kvx::testdata::LoadingSettings& setting : settings) {
        TDatabuffer set;
        const kvx::testdata::TestFileLoad load = kvx::testdata::LoadTestFile(set, path, setting);
        check(load.loaded == (set.TestCount() == 1));
        check(load.loaded == load.failure.empty());
        for (const kvx::testdata::LoadWarning& warning : load.warnings)
            check(!warning.message().empty());
        for (int t = 0; t < set.TestCount(); ++t) {
            checkTest(set.Test(t));
            for (int c = 0; c < set.Test(t).ChannelCount(); ++c)
                check(set.Test(t).Channel(c).NotNumberCount() <= set.Test(t).Channel(c).Count());
        }
    }
    TDatabuffer set;
    const int x = static_cast<int>(selector % 5) - 1;
    if (kvx::testdata::LoadTestAt(set, path, {x, 2}, {x + 1, 3}, {x, (selector >> 4) + 1}, nullptr))
        checkTest(set.Test(0));
    return 0;
}
