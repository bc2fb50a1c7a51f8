// Loads test files the way a document is built (automatic mode, then the
// extremes of every channel) and prints the wall time and the peak resident
// memory of the process. bench/load.sh runs it next to other readers.
#include "testdata/TDatabuffer.h"
#include "testdata/TabFileLoader.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: load_bench TESTFILE...\n");
        return 2;
    }
    const std::vector<std::string> paths(argv + 1, argv + argc);
    kvx::testdata::TDatabuffer set;
    const auto start = std::chrono::steady_clock::now();
    // LoadTestFiles ends every file with ComputeMinMax of its test.
    const int loaded = kvx::testdata::LoadTestFiles(set, paths, nullptr, kvx::testdata::LoadingSettings{});
    const auto stop = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(stop - start).count();

    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    long long rows = 0;
    int channels = 0;
    double checksum = 0;
    for (int t = 0; t < set.TestCount(); ++t) {
        const kvx::testdata::TdataProva& test = set.Test(t);
        rows += test.RowIndex.Count();
        channels = test.ChannelCount();
        for (int c = 0; c < test.ChannelCount(); ++c)
            checksum += test.Channel(c).MaxValue - test.Channel(c).MinValue;
    }
    const double cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("load_bench tests=%d channels=%d rows=%lld extremes_checksum=%.6g seconds=%.6f "
                "cpu_seconds=%.3f peak_rss_kb=%ld\n",
                loaded, channels, rows, checksum, seconds, cpuSeconds, usage.ru_maxrss);
    return loaded == static_cast<int>(paths.size()) ? 0 : 1;
}
