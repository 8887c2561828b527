// The spanning-tree computation over 100 switches joined in a ring and in a
// full mesh, from the in-memory read of the tables.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "switching/stp.h"

using namespace velmora;

namespace {

// Builds a switch network in memory and times stp_compute_topology on it, as a ring and as a full
// mesh. network creates the numbered bridges with a MAC each, then the links, and calls index()
// once all rows are in. The timed loops reuse that one const input.
StpInput network(int switches, bool mesh) {
    StpInput in;
    auto name = [](int i) { return "S" + std::to_string(i); };
    for (int i = 1; i <= switches; ++i) {
        StpBridge b;
        b.devnum = i;
        b.devname = name(i);
        in.bridges.push_back(b);
        char mac[32];
        // The last group is the switch number in hex, so no two MACs match: switch 100 gets
        // 0000.0c02.0064.
        std::snprintf(mac, sizeof mac, "0000.0c%02x.%04x", i % 7, i);
        in.macs.emplace_back(mac, name(i));
    }
    auto link = [&](int a, int b) {
        // A link is stored once from each end, and each port is numbered after the switch it leads
        // to.
        in.links.push_back({"fa0/" + std::to_string(b), name(b), "fa0/" + std::to_string(a), a});
        in.links.push_back({"fa0/" + std::to_string(a), name(a), "fa0/" + std::to_string(b), b});
    };
    if (mesh) {
        for (int a = 1; a <= switches; ++a)
            for (int b = a + 1; b <= switches; ++b) link(a, b);
    } else {
        // The modulo closes the ring: 99 links to 100, and 100 to 1.
        for (int a = 1; a <= switches; ++a) link(a, a % switches + 1);
    }
    in.index();
    return in;
}

void BM_StpRing100(benchmark::State& state) {
    const StpInput in = network(100, false);
    for (auto _ : state) benchmark::DoNotOptimize(stp_compute_topology(in));
}
BENCHMARK(BM_StpRing100)->Unit(benchmark::kMillisecond);

void BM_StpMesh100(benchmark::State& state) {
    const StpInput in = network(100, true);
    for (auto _ : state) benchmark::DoNotOptimize(stp_compute_topology(in));
}
BENCHMARK(BM_StpMesh100)->Unit(benchmark::kMillisecond);

}  // namespace
