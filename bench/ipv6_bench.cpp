// IPv6 across a chain of 200 routers under RIPng, the snapshot and its
// route tables kept between commands: show ipv6 route on the first router,
// ping ipv6 to the farthest address RIPng reaches (14 routers on) and to the
// far end of the chain (no route: dropped at once); and, for comparison,
// the first command after a change (snapshot read and tables computed).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "common/app.h"
#include "app/areas.h"
#include "common/paths.h"
#include "ipv6/ipv6.h"
#include "show/show.h"
#include "networkfiles/loaders.h"
#include "netgen.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

struct Chain {
    fs::path dir = fs::temp_directory_path() / "velmora-ipv6-bench";
    App app;
    std::string target, reachable;

    explicit Chain(int devices) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(fs::path(VELMORA_PROGRAM_DIR_PATH) / kSeedDatabase, dir / "work.db");
        app.db.open((dir / "work.db").string());
        install_areas(app.hooks);
        fs::path file = dir / "chain.exp";
        std::ofstream(file, std::ios::binary) << test::generated_network_file(app.db, devices);
        open_exported_file(app, file, {});
        // Every serial link gets a /64 of its own, both ends addressed.
        Stmt links = app.db.prepare(
            "SELECT v.rowid, v.ref, v.next_hop_dev, v.next_hop_intname FROM IPV_Info v "
            "WHERE v.int_name = 'serial0' AND v.next_hop_dev <> 'UA' ORDER BY v.rowid");
        int n = 0;
        while (links.next()) {
            ++n;
            std::string near = fmt::format("2001:0db8:{:04x}:0000:0000:0000:0000:0001", n);
            std::string far = fmt::format("2001:0db8:{:04x}:0000:0000:0000:0000:0002", n);
            app.db.exec("UPDATE IPV_Info SET ip_fulladd = ?1, subnet_mask = '64', next_hopip = ?2, next_hopmask = '64' "
                        "WHERE rowid = ?3",
                        {near, far, links.integer(0)});
            app.db.exec("UPDATE IPV_Info SET ip_fulladd = ?1, subnet_mask = '64', next_hopip = ?2, next_hopmask = '64' "
                        "WHERE int_name = ?3 AND ref = (SELECT dev_no FROM rout_dev WHERE dev_name = ?4)",
                        {far, near, links.text(3), links.text(2)});
            target = far;
            if (n == 14) reachable = far;  // RIPng's metric 15
        }
        // Every link up, RIPng on every addressed interface, IPv6 routing on.
        app.db.exec("UPDATE route_ip SET int_status = 1");
        app.db.exec("INSERT INTO IPV6_rip_info (int_name, rip_name, ref) "
                    "SELECT int_name, 'LAB', ref FROM IPV_Info WHERE ip_fulladd <> 'UA'");
        std::string sets;
        for (const auto& c : app.db.column_names("routervariables"))
            if (c != "Config_Variable") sets += (sets.empty() ? "" : ", ") + Db::ident(c) + " = 'enable'";
        app.db.exec("UPDATE routervariables SET " + sets + " WHERE Config_Variable = 'unicast_routing'");
        app.state.device.current_device = "R1";
        app.state.device.device_kind = kRouter;
    }
    bool ping(const std::string& address) {
        const std::vector<std::string> typed{"ping", "ipv6", address};
        std::array<std::string, 11> expanded{"ping", "ipv6", address};
        std::string target;
        return cmd_ping_ipv6(app, LineWords{typed, expanded}, target);
    }
    ~Chain() {
        app.db.close();
        fs::remove_all(dir);
    }
};

}  // namespace

Chain& chain() {
    static Chain c(222);  // 200 routers, every tenth device a switch
    return c;
}

static void BM_ShowIpv6RouteKept(benchmark::State& state) {
    Chain& c = chain();
    show_commands(c.app, "show Router ipv6 route");
    if (c.app.state.out.page_buffer.find("R    ") == std::string::npos) state.SkipWithError("no RIPng route");
    for (auto _ : state) {
        c.app.state.out.page_buffer.clear();
        show_commands(c.app, "show Router ipv6 route");
        benchmark::DoNotOptimize(c.app.state.out.page_buffer.data());
    }
}
BENCHMARK(BM_ShowIpv6RouteKept)->Unit(benchmark::kMillisecond);

static void BM_PingIpv6FarthestReachedKept(benchmark::State& state) {
    Chain& c = chain();
    if (!c.ping(c.reachable)) state.SkipWithError("the 14th router is not reached");
    for (auto _ : state) benchmark::DoNotOptimize(c.ping(c.reachable));
}
BENCHMARK(BM_PingIpv6FarthestReachedKept)->Unit(benchmark::kMillisecond);

static void BM_PingIpv6FarEndKept(benchmark::State& state) {
    Chain& c = chain();
    if (c.ping(c.target)) state.SkipWithError("the far end is past RIPng's reach");
    for (auto _ : state) benchmark::DoNotOptimize(c.ping(c.target));
}
BENCHMARK(BM_PingIpv6FarEndKept)->Unit(benchmark::kMillisecond);

// A write before each ping: the snapshot is read again and the tables of
// the routers on the way computed.
static void BM_PingIpv6AfterAChange(benchmark::State& state) {
    Chain& c = chain();
    for (auto _ : state) {
        c.app.db.exec("UPDATE route_ip SET int_status = 1 WHERE rowid = 1");
        benchmark::DoNotOptimize(c.ping(c.reachable));
    }
}
BENCHMARK(BM_PingIpv6AfterAChange)->Unit(benchmark::kMillisecond);
