// Access lists and NAT on the packet path: one extended-list check over
// 1,000 entries, and a whole ping from a host through its translating router
// and the access lists of the next one, on the default lab.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <fmt/format.h>

#include "common/db.h"
#include "common/app.h"
#include "app/areas.h"
#include "common/devsettings.h"
#include "common/paths.h"
#include "interpreter/interpreter.h"
#include "networkfiles/network.h"
#include "packetpath/packetpath.h"
#include "security/checks.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// The default lab: WS1 192.168.1.10 behind R1 (ethernet0 inside, serial0
// 10.0.0.1 outside, pair to 10.0.0.10), R2 serial0 10.0.0.2 with a standard
// and an extended list bound inbound.
struct Lab {
    fs::path dir = fs::temp_directory_path() / "velmora-security-bench";
    App app;

    Lab() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(fs::path(VELMORA_PROGRAM_DIR_PATH) / kSeedDatabase, dir / "work.db");
        app.db.open((dir / "work.db").string());
        app.program_folder = VELMORA_PROGRAM_DIR_PATH;
        app.state.tables.select_default_lab();
        install_areas(app.hooks);
        set_default(app);
        on("R1", "(config)#");
        for (const char* l : {"interface ethernet0", "ip address 192.168.1.1 255.255.255.0", "no shutdown",
                              "ip nat inside", "exit", "interface serial0", "ip address 10.0.0.1 255.255.255.0",
                              "no shutdown", "ip nat outside", "exit",
                              "ip nat inside source static 192.168.1.10 10.0.0.10"})
            type(l);
        on("R2", "(config)#");
        for (const char* l : {"access-list 1 deny host 10.9.9.9", "access-list 1 permit any",
                              "access-list 150 deny tcp any any", "access-list 150 permit ip any any",
                              "interface serial0", "ip address 10.0.0.2 255.255.255.0", "no shutdown",
                              "ip access-group 1 in", "ip access-group 150 out"})
            type(l);
        on("WS1", ":");
        type("ip address 192.168.1.10 255.255.255.0");
        type("ip default-gateway 192.168.1.1");
    }
    ~Lab() {
        app.db.close();
        fs::remove_all(dir);
    }
    void on(const std::string& device, const std::string& prompt) {
        auto& st = app.state;
        st.device.current_device = device;
        st.device.current_hostname = get_setting(app, device, "hostname").value_or(device);
        st.device.device_kind = static_cast<int>(
            app.db.scalar_int("SELECT \"index\" FROM device WHERE Device_Name = ?1", {device}).value_or(0));
        st.mode.current_prompt = prompt;
        st.mode.config_prefix = "nill";
    }
    void type(const std::string& line) {
        app.state.line.output_text.clear();
        app.state.line.command_line = line;
        lookup_command_word(app);
    }
};

}  // namespace

// One extended check at a hop whose inbound list holds 1,000 entries, the
// last of which decides; the entries are read once per command.
static void BM_ExtendedCheckOf1000Entries(benchmark::State& state) {
    Lab lab;
    App& app = lab.app;
    app.db.exec("BEGIN");
    for (int i = 0; i < 999; ++i)
        app.db.exec("INSERT INTO Ext_Aclist (acl_num, acl_pmt, acl_deny, prot_type, saddr, swcmask, ref_device, "
                    "daddr, dwcmask) VALUES (160, 0, 1, 'ip', ?1, '0.0.0.0', 2, '0.0.0.0', '255.255.255.255')",
                    {fmt::format("172.16.{}.{}", i / 250, i % 250)});
    app.db.exec("INSERT INTO Ext_Aclist (acl_num, acl_pmt, acl_deny, prot_type, saddr, swcmask, ref_device, daddr, "
                "dwcmask) VALUES (160, 1, 0, 'icmp', '0.0.0.0', '255.255.255.255', 2, '0.0.0.0', '255.255.255.255')");
    app.db.exec("UPDATE route_ip_def SET in_acl_num = 160 WHERE ref = 2 AND int_name = 'serial0'");
    app.db.exec("COMMIT");
    const NetworkSnapshot net = NetworkSnapshot::take(app);
    const Packet ping{"10.0.0.1", "10.0.0.2", PacketKind::ping};
    if (!acl::acl_ext_check(app, net, "10.0.0.2", ping, "inbound_check"))
        state.SkipWithError("the last entry did not permit");
    for (auto _ : state) benchmark::DoNotOptimize(acl::acl_ext_check(app, net, "10.0.0.2", ping, "inbound_check"));
}
BENCHMARK(BM_ExtendedCheckOf1000Entries)->Unit(benchmark::kMicrosecond);

// ping 10.0.0.2 from WS1: the whole command, snapshot and tables included.
static void BM_PingThroughNatAndAccessLists(benchmark::State& state) {
    Lab lab;
    lab.on("WS1", ":");
    lab.app.state.line.command_words[0] = "ping";
    lab.app.state.line.command_line = "ping 10.0.0.2";
    for (auto _ : state) {
        cmd_ping(lab.app, "10.0.0.2");
        if (!lab.app.state.path.reachable) state.SkipWithError("10.0.0.2 was not reached");
    }
}
BENCHMARK(BM_PingThroughNatAndAccessLists)->Unit(benchmark::kMicrosecond);

// The same ping inside one transaction, as the console runs every typed line.
static void BM_PingThroughNatAndAccessListsAsTyped(benchmark::State& state) {
    Lab lab;
    lab.on("WS1", ":");
    lab.app.state.line.command_words[0] = "ping";
    lab.app.state.line.command_line = "ping 10.0.0.2";
    for (auto _ : state) {
        Transaction tx(lab.app.db);
        cmd_ping(lab.app, "10.0.0.2");
        if (!lab.app.state.path.reachable) state.SkipWithError("10.0.0.2 was not reached");
        tx.commit();
    }
}
BENCHMARK(BM_PingThroughNatAndAccessListsAsTyped)->Unit(benchmark::kMicrosecond);
