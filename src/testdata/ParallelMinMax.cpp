#include "testdata/ParallelMinMax.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace kvx::testdata {

namespace {

// Below this many values a second thread costs more than it saves.
constexpr std::size_t kValuesPerThread = 200000;

} // namespace

void computeMinMaxAll(const std::vector<Tdatavector*>& vectors) {
    std::size_t totalValues = 0;
    for (const Tdatavector* vector : vectors)
        totalValues += static_cast<std::size_t>(vector->Count());
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threadCount =
        std::min<std::size_t>({cores, vectors.size(), totalValues / kValuesPerThread + 1, 8});
    if (threadCount <= 1) {
        for (Tdatavector* vector : vectors)
            vector->ComputeMinMax();
        return;
    }
    // Vectors are handed out one at a time, so long and short channels balance.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < vectors.size(); i = next++)
            vectors[i]->ComputeMinMax();
    };
    std::vector<std::thread> threads;
    try {
        for (std::size_t t = 1; t < threadCount; ++t)
            threads.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads: the ones started and this one share the work.
    }
    work();
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace kvx::testdata
