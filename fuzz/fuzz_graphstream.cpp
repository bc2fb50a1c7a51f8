// Reads arbitrary bytes as a graph stream into a fresh graph over a small
// test set. A stream that reads is written back, read into another fresh
// graph and written again: both writes must give the same bytes. Errors are
// expected outcomes; crashes, leaks, undefined behaviour and unstable round
// trips are not.
#include "graphs/TWPGraph.h"

#include "testdata/TDatabuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

// Two tests of three channels (and the spare vector) with their labels:
// what the graph's axes and legend are given.
kvx::testdata::TDatabuffer& smallTestSet() {
    static kvx::testdata::TDatabuffer* data = [] {
        auto* set = new kvx::testdata::TDatabuffer;
        set->AddTest(4);
        set->AddTest(4);
        set->ChannelLabels = {"Tempo\xA7s", "Pressione\xA7" "bar", "Portata\xA7l/min"};
        return set;
    }();
    return *data;
}

std::vector<std::uint8_t> write(const kvx::graphs::TWPGraph& graph) {
    kvx::base::ByteWriter out;
    graph.WriteGraph(out);
    return out.take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvx::testdata::TDatabuffer& tests = smallTestSet();
    kvx::base::ByteReader in(std::span<const std::uint8_t>(data, size));
    kvx::graphs::TWPGraph graph(&tests);
    if (!graph.ReadGraph(in).ok())
        return 0;
    const std::vector<std::uint8_t> once = write(graph);
    kvx::graphs::TWPGraph second(&tests);
    kvx::base::ByteReader again(once);
    if (!second.ReadGraph(again).ok() || !again.atEnd() || write(second) != once)
        std::abort();
    return 0;
}
