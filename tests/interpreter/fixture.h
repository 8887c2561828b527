// A small lab for the interpreter tests: an in-memory database with the
// authored command-word tree and the few tables the interpreter reads and
// writes, holding routers R1 and R2, the switch 2950 and the host WS1.
#pragma once

#include <string>
#include <vector>

#include "common/app.h"
#include "common/devsettings.h"
#include "interpreter/interpreter.h"
#include "interpreter/tree.h"
#include "interpreter/treecompile.h"
#include "support/testenv.h"

namespace velmora::test {

// Settings live in one row per name with two columns per device, the default and the current
// value. NOCASE makes fastethernet0/5_vlan and FastEthernet0/5_vlan equal in SQL. The ref columns
// hold a dev_no from rout_dev_def: int_det rows with ref 2 belong to R2. A new device needs its
// two columns here, its row in rout_dev_def and two more values in the Lab's insert.
inline const char* kFixtureTables = R"sql(
CREATE TABLE routervariables_def (Config_Variable TEXT COLLATE NOCASE, def_R1 TEXT COLLATE NOCASE,
  R1 TEXT COLLATE NOCASE, def_R2 TEXT COLLATE NOCASE, R2 TEXT COLLATE NOCASE, def_2950 TEXT COLLATE NOCASE,
  "2950" TEXT COLLATE NOCASE, def_WS1 TEXT COLLATE NOCASE, WS1 TEXT COLLATE NOCASE);
CREATE TABLE device ("index" INTEGER, Dev_cat TEXT COLLATE NOCASE, Device_Name TEXT COLLATE NOCASE);
CREATE TABLE int_device ("index" INTEGER, dev_name TEXT COLLATE NOCASE);
CREATE TABLE int_det ("index" INTEGER, int_name TEXT COLLATE NOCASE, ip_address TEXT COLLATE NOCASE DEFAULT 'UA',
  mask_address TEXT COLLATE NOCASE DEFAULT 'UA', line TEXT COLLATE NOCASE, prot TEXT COLLATE NOCASE,
  shutdown TEXT COLLATE NOCASE, ref INTEGER);
CREATE TABLE rout_dev_def (dev_no INTEGER, dev_name TEXT COLLATE NOCASE);
CREATE TABLE route_ip_def (int_name TEXT COLLATE NOCASE, int_status INTEGER, ref INTEGER);
CREATE TABLE ospf_ip_def (int_name TEXT COLLATE NOCASE, int_status INTEGER, ref INTEGER);
CREATE TABLE eigrp_ip_def (int_name TEXT COLLATE NOCASE, int_status INTEGER, ref INTEGER);
CREATE TABLE bgp_ip_def (int_name TEXT COLLATE NOCASE, int_status INTEGER, ref INTEGER);
CREATE TABLE IPV_Info (int_name TEXT COLLATE NOCASE, ref INTEGER);
CREATE TABLE vlan_info (vlan_num INTEGER, vlan_name TEXT COLLATE NOCASE, ref_dev INTEGER);
CREATE TABLE eth_iplist (master_ip TEXT COLLATE NOCASE, sub_ip TEXT COLLATE NOCASE);
INSERT INTO device VALUES (1, '2501', 'R1'), (1, '2501', 'R2'), (2, '2950', '2950'), (3, 'PC', 'WS1');
INSERT INTO rout_dev_def VALUES (1, 'R1'), (2, 'R2'), (3, '2950'), (4, 'WS1');
INSERT INTO int_device VALUES (1, 'R1'), (2, 'R2');
INSERT INTO int_det ("index", int_name, ref) VALUES (1, 'ethernet0', 1), (2, 'serial0', 1), (3, 'serial1', 1),
  (4, 'ethernet0', 2), (5, 'serial0', 2), (6, 'WAN Slot 1/serial0', 2), (7, 'IsdnBri0', 2);
)sql";

// Each name becomes one row for all four devices, whether or not the device has such a port. A
// test that uses another setting has to add its name here.
inline const std::vector<std::string> kFixtureSettings = {
    "hostname", "enable_password", "secret_password", "lineconsole_pass", "lineconsole_login", "linevty_pass",
    "telnetsession_id", "default_gateway", "loopback_int", "banner_motd", "ip_routing", "ip_domain_lookup",
    "description", "accesslist_num", "unicast_routing", "vtp_domain", "FastEthernet1_ip_address",
    "FastEthernet1_dec_mask", "FastEthernet1_shutdown", "FastEthernet0/5_vlan", "FastEthernet0/5_trunk_opmode",
    "FastEthernet0/5_trunk_admode", "FastEthernet0/5_security", "FastEthernet0/5_secmax",
    "FastEthernet0/5_secviolatmode", "FastEthernet0/5_shutdown", "FastEthernet0/5_description", "FastEthernet0/3_vlan", "FastEthernet0/4_vlan",
    "FastEthernet0/3_trunk_opmode", "FastEthernet0/3_trunk_admode", "FastEthernet0/4_trunk_opmode",
    "FastEthernet0/4_trunk_admode", "Ethernet0_ip_address", "Ethernet0_dec_mask"};

// The authored tree, compiled once per test program.
inline std::shared_ptr<const CommandTree> authored_tree() {
    // Built on the first call and then shared by every Lab that uses it. Tests cannot disturb each
    // other through it, as it is handed out as const.
    static auto tree = build_tree(compile_tree_dir(data_source_dir() / "tree"));
    return tree;
}

// Each Lab owns its App and a private in-memory database, so tests start equal and leave nothing
// behind. A test places the console with on(), enters lines with type(), then reads the outcome
// through answer(), setting() or the state.
class Lab {
public:
    // The tables have to exist before the settings are inserted, and the settings before on()
    // reads the hostname at the end. A test may pass its own tree in place of the authored one.
    explicit Lab(std::shared_ptr<const CommandTree> tree = authored_tree()) {
        app.db.open(":memory:", Db::Mode::ReadWriteCreate);
        app.db.exec_script(kFixtureTables);
        for (const auto& s : kFixtureSettings) {
            std::string def;
            // Picks the starting value by name: enable_password contains "pass" and starts as
            // nill, FastEthernet0/5_vlan starts as 1, and ip_routing falls through to UA. Tests
            // that expect an unchanged setting rely on these values.
            if (s == "hostname") def = "";
            else if (s == "telnetsession_id" || s.find("pass") != std::string::npos) def = "nill";
            else if (s.find("_vlan") != std::string::npos) def = "1";
            else def = "UA";
            // The hostname is the one setting that differs between devices: each starts with its
            // own name.
            auto v = [&](const char* dev) { return s == "hostname" ? std::string(dev) : def; };
            // Values are matched to columns by position, so they follow the order of the table
            // definition. Default and current start out equal.
            app.db.exec("INSERT INTO routervariables_def VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)",
                        {s, v("R1"), v("R1"), v("R2"), v("R2"), v("2950"), v("2950"), v("WS1"), v("WS1")});
        }
        install_command_tree(app, std::move(tree));
        app.state.tables.select_default_lab();
        on("R1", kRouter, ">");
    }

    // Puts the console on a device in a mode.
    void on(const std::string& device, int kind, const std::string& prompt) {
        // Sets the state directly without running any command. Range members and the result of the
        // last line stay as they were.
        auto& st = app.state;
        st.device.current_device = device;
        // Read from the settings, so a device renamed by an earlier command comes back under its
        // new name.
        st.device.current_hostname = get_setting(app, device, "hostname").value_or(device);
        st.device.device_kind = kind;
        st.mode.current_prompt = prompt;
        st.mode.config_prefix = "nill";
    }

    // Types a line as the console hands it over.
    SimState& type(const std::string& line) {
        // Without this, a command that prints nothing would seem to answer with the text of the
        // line before it.
        app.state.line.output_text.clear();
        app.state.line.command_line = line;
        lookup_command_word(app);
        return app.state;
    }

    // What the console would print for the last line: one of its messages,
    // or the reply text.
    std::string answer() const {
        // The checks go from the broadest failure to the narrowest, and the first that applies
        // wins. The reply text is reached only for an accepted command, yet it can still carry a
        // refusal, as for a VLAN that does not exist. Acceptance alone therefore does not prove
        // that a setting changed.
        const auto& st = app.state;
        if (!st.line.cmd_found) return "Command Not Found";
        if (st.line.cmd_ambiguous) return "ambigious command";
        if (st.line.cmd_incomplete) return "incomplete command";
        if (!st.line.cmd_accepted) return "command is disabled";
        return st.line.output_text;
    }

    std::string setting(const std::string& device, const std::string& name) {
        // The marker keeps a setting without a value apart from the stored placeholders nill and
        // UA.
        return get_setting(app, device, name).value_or("<none>");
    }

    // Public so that tests can install handlers, add rows and inspect the state directly.
    App app;
};

}  // namespace velmora::test
