// The path search on generated networks: a ping across a chain of 200
// routers with the network kept (warm) and after a change (cold), a
// traceroute across it, one search with its snapshot and route tables on a
// network of 500 devices, the route tables alone, and the search on a
// ladder of 500 routers and on a full mesh of 30. Each bench says which
// path it measures: warm (the snapshot and route tables kept between
// commands), cold (brought up to date after a change) or from nothing
// (read and computed whole each time, as after a load).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

#include "common/app.h"
#include "app/areas.h"
#include "common/paths.h"
#include "common/routesource.h"
#include "networkfiles/loaders.h"
#include "netbuild.h"
#include "netgen.h"
#include "packetpath/packetpath.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// A generated network (a chain of routers, every tenth device a switch)
// loaded with its links up and OSPF area 0 on every router interface (RIP
// would stop at 15 hops).
struct ChainNetwork {
    fs::path dir = fs::temp_directory_path() / "velmora-packetpath-bench";
    App app;
    std::string last_router, far_address;

    explicit ChainNetwork(int devices) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(fs::path(VELMORA_PROGRAM_DIR_PATH) / kSeedDatabase, dir / "work.db");
        app.db.open((dir / "work.db").string());
        app.program_folder = VELMORA_PROGRAM_DIR_PATH;
        install_areas(app.hooks);
        const fs::path file = dir / "chain.exp";
        std::ofstream(file, std::ios::binary) << test::generated_network_file(app.db, devices);
        open_exported_file(app, file);
        // Every link: the far end's address, up, carried by RIP.
        app.db.exec(R"(UPDATE route_ip SET int_status = 1 WHERE ip <> 'NA')");
        app.db.exec(R"(UPDATE ospf_ip SET nw_protocol = 'o', int_area_num = 0 WHERE ip <> 'NA')");
        app.db.exec(R"(UPDATE route_ip SET next_hopip = (SELECT f.ip FROM route_ip f JOIN rout_dev fd ON fd.dev_no = f.ref
                         WHERE fd.dev_name = route_ip.next_hop_devname AND f.int_name = route_ip.next_hop_intname),
                       next_hopmask = '255.255.255.0'
                       WHERE next_hop_devname <> 'UA' AND next_hop_intname LIKE 'serial%')");
        int last = devices % 10 == 0 ? devices - 1 : devices;
        last_router = fmt::format("R{}", last);
        far_address = *app.db.scalar_text(
            "SELECT i.ip FROM route_ip i JOIN rout_dev d ON d.dev_no = i.ref WHERE d.dev_name = ?1 AND "
            "i.int_name = 'serial1'",
            {last_router});
        app.state.device.current_device = "R1";
        app.state.device.device_kind = kRouter;
    }
    ~ChainNetwork() {
        app.db.close();
        fs::remove_all(dir);
    }
};

}  // namespace

// ping from R1 to the far end of a chain of 200 routers (222 devices), the
// network unchanged since the last command: the warm path. The first
// iteration takes the snapshot; every later one finds it kept, with the
// route tables computed before, and measures the search and the reply.
static void BM_PingAcross200RouterChain(benchmark::State& state) {
    ChainNetwork n(222);
    n.app.state.line.command_line = "ping " + n.far_address;
    for (auto _ : state) {
        cmd_ping(n.app, n.far_address);
        if (!n.app.state.path.reachable) state.SkipWithError("the far end was not reached");
    }
}
BENCHMARK(BM_PingAcross200RouterChain)->Unit(benchmark::kMillisecond);

// The same ping, each time after a change to the network: the cold path a
// learner meets after typing a line. Before each ping (outside the timing)
// the ethernet0 of R101 is shut or brought up as the interface commands
// store it (its row in each routing view), which takes its network in or
// out of every router's table. The timing holds what the ping does after a
// change: the snapshot brought up to date, the route tables of the routers
// the path passes, the search and the reply.
static void BM_PingAcross200RouterChainAfterChange(benchmark::State& state) {
    ChainNetwork n(222);
    n.app.state.line.command_line = "ping " + n.far_address;
    const auto dev = n.app.db.scalar_int("SELECT dev_no FROM rout_dev WHERE dev_name = 'R101'");
    if (!dev) state.SkipWithError("no R101");
    cmd_ping(n.app, n.far_address);
    std::int64_t status = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* view : {"route_ip", "ospf_ip", "eigrp_ip", "bgp_ip"})
            n.app.db.exec(fmt::format("UPDATE {} SET int_status = ?1 WHERE ref = ?2 AND int_name = 'ethernet0'", view),
                          {status, *dev});
        status = 1 - status;
        state.ResumeTiming();
        cmd_ping(n.app, n.far_address);
        if (!n.app.state.path.reachable) state.SkipWithError("the far end was not reached");
    }
}
BENCHMARK(BM_PingAcross200RouterChainAfterChange)->Unit(benchmark::kMillisecond);

// The search with its route tables across the chain of 200 routers, the
// snapshot taken once: the route tables are computed anew each time (the
// tables of every router on the path), the snapshot is not read.
static void BM_SearchAcross200RouterChain(benchmark::State& state) {
    ChainNetwork n(222);
    const NetworkSnapshot net = NetworkSnapshot::take(n.app);
    for (auto _ : state) {
        const RouteTables routes = routes_of(net);
        const PathResult r = search_ip_paths(n.app, net, routes, PathQuery{"R1", "", n.far_address, PacketKind::ping});
        if (!r.reached) state.SkipWithError("no path");
    }
}
BENCHMARK(BM_SearchAcross200RouterChain)->Unit(benchmark::kMillisecond);

// One path search on a network of 500 devices from nothing: the whole
// snapshot read, the route tables computed and the search, each time.
static void BM_SearchOn500Devices(benchmark::State& state) {
    ChainNetwork n(500);
    for (auto _ : state) {
        const NetworkSnapshot net = NetworkSnapshot::take(n.app);
        const RouteTables routes = routes_of(net);
        const PathResult r = search_ip_paths(n.app, net, routes, PathQuery{"R1", "", n.far_address, PacketKind::ping});
        if (!r.reached) state.SkipWithError("no path");
    }
}
BENCHMARK(BM_SearchOn500Devices)->Unit(benchmark::kMillisecond);

// Every router's table of the 500 devices, computed anew each time on a
// snapshot taken once.
static void BM_AllRouteTablesOf500Devices(benchmark::State& state) {
    ChainNetwork n(500);
    const NetworkSnapshot net = NetworkSnapshot::take(n.app);
    for (auto _ : state) {
        const RouteTables routes = routes_of(net);
        std::size_t lines = 0;
        for (const auto& [name, kind] : net.device_kind)
            if (kind == kRouter) lines += routes.of(name).routes.size();
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_AllRouteTablesOf500Devices)->Unit(benchmark::kMillisecond);

// The snapshot of the 500 devices alone, read whole each time (as after a
// load; a change reads again only what it touched).
static void BM_SnapshotOf500Devices(benchmark::State& state) {
    ChainNetwork n(500);
    for (auto _ : state) benchmark::DoNotOptimize(NetworkSnapshot::take(n.app).route.rows.size());
}
BENCHMARK(BM_SnapshotOf500Devices)->Unit(benchmark::kMillisecond);

// traceroute from R1 to the far end of the chain of 200 routers: one path,
// re-run from each of its exits. The warm path: after the first iteration
// the snapshot and the route tables are kept.
static void BM_TracerouteAcross200RouterChain(benchmark::State& state) {
    ChainNetwork n(222);
    n.app.state.line.command_line = "traceroute " + n.far_address;
    for (auto _ : state) {
        cmd_traceroute(n.app, n.far_address);
        if (!n.app.state.path.reachable) state.SkipWithError("the far end was not reached");
    }
}
BENCHMARK(BM_TracerouteAcross200RouterChain)->Unit(benchmark::kMillisecond);

// A search and its reply on a snapshot built in memory, the route tables
// computed anew each time.
static void trace_on(benchmark::State& state, const NetworkSnapshot& net, const std::string& from,
                     const std::string& target) {
    App app;
    app.state.device.current_device = from;
    app.state.device.device_kind = kRouter;
    for (auto _ : state) {
        const RouteTables routes = routes_of(net);
        const PathResult r = reach_address(app, net, routes, target, PacketKind::traceroute);
        if (!r.reached) state.SkipWithError("no path");
        benchmark::DoNotOptimize(trace_reply(app, r, target));
        state.counters["hops"] = static_cast<double>(r.hops.size() / 2);
    }
}

// The ladder of 500 routers, whose loop-free paths are beyond counting,
// under OSPF (RIP stops at 15 hops).
static void BM_TraceOn500RouterLadder(benchmark::State& state) {
    NetworkSnapshot net = test::ladder(249).build();
    for (InterfaceRow& r : net.ospf.rows) {
        r.nw_protocol = RouteSource::ospf;
        r.int_area_num = 0;
    }
    trace_on(state, net, "T0", "172.16.0.1");
}
BENCHMARK(BM_TraceOn500RouterLadder)->Unit(benchmark::kMillisecond);

// A full mesh of 30 routers under RIP, each with a LAN.
static NetworkSnapshot mesh(int routers) {
    test::NetBuild b;
    int n = 0;
    for (int i = 0; i < routers; ++i)
        for (int j = i + 1; j < routers; ++j) {
            ++n;
            const std::string x = fmt::format("10.{}.{}.1", n / 250, n % 250);
            const std::string y = fmt::format("10.{}.{}.2", n / 250, n % 250);
            b.iface(fmt::format("M{}", i), fmt::format("serial{}", j), x);
            b.iface(fmt::format("M{}", j), fmt::format("serial{}", i), y);
            b.link(x, y).runs(x, "r").runs(y, "r");
        }
    for (int i = 0; i < routers; ++i) {
        const std::string lan = fmt::format("172.16.{}.1", i);
        b.iface(fmt::format("M{}", i), "ethernet0", lan);
        b.runs(lan, "r");
    }
    return b.build();
}

static void BM_TraceOn30RouterMesh(benchmark::State& state) { trace_on(state, mesh(30), "M0", "172.16.29.1"); }
BENCHMARK(BM_TraceOn30RouterMesh)->Unit(benchmark::kMillisecond);

// A ring of routers built as a snapshot (each router with a LAN of its own),
// each linked to the next, RIP, OSPF (area 0) and EIGRP
// on every link and on each router's LAN; each router redistributes every
// protocol into the other two and its static routes into all three, has a
// static route to a network beyond its ring neighbour and a default route
// to that neighbour. A packet for an address no router holds follows the
// default routes round the ring.
static NetworkSnapshot redistribution_ring(int routers) {
    test::NetBuild b;
    auto addr = [](int link, int host) { return fmt::format("10.{}.{}.{}", link / 250, link % 250, host); };
    for (int i = 0; i < routers; ++i) {
        const std::string me = fmt::format("R{}", i), next = fmt::format("R{}", (i + 1) % routers);
        const std::string x = addr(i, 1), y = addr(i, 2);
        b.iface(me, "serial0", x);
        b.iface(next, "serial1", y);
        b.link(x, y);
        for (const std::string& a : {x, y}) {
            b.runs(a, "r").runs(a, "o").runs(a, "e");
            b.at(a).area = 0;
        }
    }
    for (int i = 0; i < routers; ++i) {
        const std::string me = fmt::format("R{}", i);
        const std::string lan = fmt::format("172.{}.{}.1", 16 + i / 250, i % 250);
        b.iface(me, "ethernet0", lan);
        b.runs(lan, "r").runs(lan, "o").runs(lan, "e");
        b.at(lan).area = 0;
        b.static_route(me, fmt::format("192.168.{}.0", i % 250), "255.255.255.0", addr(i, 2));
        b.static_route(me, "0.0.0.0", "0.0.0.0", addr(i, 2));
        b.eigrp_as(me, 1);
    }
    NetworkSnapshot net = b.build();
    const RouteSource rip = RouteSource::rip, ospf = RouteSource::ospf, eigrp = RouteSource::eigrp,
                      stat = RouteSource::static_route;
    for (int i = 0; i < routers; ++i) {
        const int no = net.dev_no.at(to_lower(fmt::format("R{}", i)));
        for (RouteSource from : {rip, ospf, eigrp, stat})
            for (RouteSource into : {rip, ospf, eigrp}) {
                if (from == into) continue;
                NetworkSnapshot::Redistribution rd{no, into, from, {}, {}, {}};
                if (into == rip) rd.metric = 2;
                if (into == eigrp) rd.bandwidth = 1544, rd.delay = 2000;
                net.redistributions.push_back(rd);
            }
    }
    return net;
}

// A command on the ring as the console runs it after a change: the route
// tables computed afresh (the snapshot is kept), then the search from R0.
static void ring_search(benchmark::State& state, int routers, PacketKind kind) {
    const NetworkSnapshot net = redistribution_ring(routers);
    App app;
    test::set_console(app, "R0", kRouter);
    const std::string unknown = "203.0.113.9";
    for (auto _ : state) {
        const RouteTables routes = routes_of(net);
        const PathResult r = reach_address(app, net, routes, unknown, kind);
        if (r.reached) state.SkipWithError("an address no router holds was reached");
        if (kind == PacketKind::traceroute) benchmark::DoNotOptimize(trace_reply(app, r, unknown));
    }
}
static void BM_PingOnRedistributionRingOfLans200Routers(benchmark::State& state) {
    ring_search(state, 200, PacketKind::ping);
}
BENCHMARK(BM_PingOnRedistributionRingOfLans200Routers)->Unit(benchmark::kMillisecond);

// The looped ring of bench/ring/: N 2501 routers drawn by the designer
// (bignet.py through kestrel-replay: a serial ring, every Ethernet0 on one
// switched LAN of 2950s in a ring with chords), configured by the keys of
// redistribution-ring.py through velmora-replay (RIP, EIGRP 10 and OSPF 1
// everywhere, each redistributed into the others with the static routes, a
// default route to the ring neighbour) and saved. Made once per size and
// kept in the temporary folder (a thousand routers take minutes to draw and
// configure); the bench loads the saved configuration as Load Config does.
struct LoadedRing {
    fs::path dir = fs::temp_directory_path() / "velmora-bench-ring";
    App app;

    explicit LoadedRing(int routers) {
        const fs::path saved = dir / fmt::format("ring{}.con", routers);
        if (!fs::exists(saved)) make(routers, saved);
        fs::create_directories(dir / "db");
        const fs::path db = dir / "db" / "work.db";
        fs::copy_file(fs::path(VELMORA_PROGRAM_DIR_PATH) / kSeedDatabase, db, fs::copy_options::overwrite_existing);
        app.db.open(db.string());
        app.program_folder = VELMORA_PROGRAM_DIR_PATH;
        install_areas(app.hooks);
        load_config(app, saved);
        test::set_console(app, "R0", kRouter);
    }
    ~LoadedRing() { app.db.close(); }

    void make(int routers, const fs::path& saved) {
        const fs::path work = dir / fmt::format("make{}", routers);
        fs::remove_all(work);
        fs::create_directories(work);
        const std::string scripts = VELMORA_RING_SCRIPTS;
        auto run = [](const std::string& command) {
            if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
        };
        run(fmt::format("python3 '{}/bignet.py' --kestrel '{}' --routers {} --out '{}' >/dev/null", scripts,
                        VELMORA_KESTREL_REPLAY, routers, work.string()));
        run(fmt::format("python3 '{}/redistribution-ring.py' {} > '{}/setup.keys'", scripts, routers, work.string()));
        run(fmt::format("'{}' --open '{}/big{}.exp' --save '{}' < '{}/setup.keys' >/dev/null 2>&1", VELMORA_REPLAY,
                        work.string(), routers, saved.string(), work.string()));
        fs::remove_all(work);
        if (!fs::exists(saved)) throw std::runtime_error("the ring was not saved");
    }
};

// A command on the loaded ring as the first command after a load runs it:
// the snapshot read and the route tables computed from nothing, then the
// search from R0 (the ping to 10.200.0.1 follows the default routes round
// the whole ring), or R0's table whole (show ip route).
enum class RingCommand { ping, traceroute, route_table };
static void loaded_ring(benchmark::State& state, int routers, RingCommand command) {
    LoadedRing ring(routers);
    const std::string unknown = "10.200.0.1";
    for (auto _ : state) {
        const NetworkSnapshot net = NetworkSnapshot::take(ring.app);
        const RouteTables routes = routes_of(net);
        if (command == RingCommand::route_table) {
            benchmark::DoNotOptimize(routes.of("R0").routes.size());
            continue;
        }
        const PacketKind kind = command == RingCommand::ping ? PacketKind::ping : PacketKind::traceroute;
        const PathResult r = reach_address(ring.app, net, routes, unknown, kind);
        if (r.reached) state.SkipWithError("an address no router holds was reached");
        if (kind == PacketKind::traceroute) benchmark::DoNotOptimize(trace_reply(ring.app, r, unknown));
    }
}
static void BM_PingOnRedistributionRing1000Routers(benchmark::State& state) {
    loaded_ring(state, 1000, RingCommand::ping);
}
BENCHMARK(BM_PingOnRedistributionRing1000Routers)->Unit(benchmark::kMillisecond)->Iterations(3);
static void BM_TracerouteOnRedistributionRing1000Routers(benchmark::State& state) {
    loaded_ring(state, 1000, RingCommand::traceroute);
}
BENCHMARK(BM_TracerouteOnRedistributionRing1000Routers)->Unit(benchmark::kMillisecond)->Iterations(3);

// The growth with the ring's size: ping, 100 to 1,000 routers.
static void BM_PingOnRedistributionRing(benchmark::State& state) {
    loaded_ring(state, static_cast<int>(state.range(0)), RingCommand::ping);
}
BENCHMARK(BM_PingOnRedistributionRing)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// show ip route at R0 on the ring of 1,000 routers: its table afresh.
static void BM_RouteTableOnRedistributionRing1000Routers(benchmark::State& state) {
    loaded_ring(state, 1000, RingCommand::route_table);
}
BENCHMARK(BM_RouteTableOnRedistributionRing1000Routers)->Unit(benchmark::kMillisecond)->Iterations(3);
