// The IPv6 path search across a chain of 200 routers: the table read and the
// walk to the far end of the chain.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "common/app.h"
#include "app/areas.h"
#include "common/paths.h"
#include "ipv6/ipv6.h"
#include "networkfiles/loaders.h"
#include "netgen.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

struct Chain {
    fs::path dir = fs::temp_directory_path() / "velmora-ipv6-bench";
    App app;
    std::string target;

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
        }
        std::string sets;
        for (const auto& c : app.db.column_names("routervariables"))
            if (c != "Config_Variable") sets += (sets.empty() ? "" : ", ") + Db::ident(c) + " = 'enable'";
        app.db.exec("UPDATE routervariables SET " + sets + " WHERE Config_Variable = 'unicast_routing'");
    }
    ~Chain() {
        app.db.close();
        fs::remove_all(dir);
    }
};

}  // namespace

static void BM_Ipv6SearchAcross200Routers(benchmark::State& state) {
    Chain c(222);  // 200 routers, every tenth device a switch
    if (!ipv6_path_search(c.app, "R1", c.target).found()) state.SkipWithError("no path across the chain");
    for (auto _ : state) benchmark::DoNotOptimize(ipv6_path_search(c.app, "R1", c.target).path.size());
}
BENCHMARK(BM_Ipv6SearchAcross200Routers)->Unit(benchmark::kMillisecond);
