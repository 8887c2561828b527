// The shipped default lab with every area installed: a private copy of the
// seed database, the console on a router in a mode, typed lines interpreted
// as the console hands them over, and the routers addressed as the routing
// lessons set them up.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/lanhost.h"
#include "app/areas.h"
#include "common/devsettings.h"
#include "common/paths.h"
#include "common/text.h"
#include "interpreter/interpreter.h"
#include "networkfiles/network.h"
#include "routing/routing.h"
#include "routing/rtcommon.h"
#include "support/testenv.h"

namespace velmora::test {

class RoutingLab : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(env.root() / "db");
        fs::copy_file(program_dir() / kSeedDatabase, env.root() / "db" / "work.db");
        app.db.open((env.root() / "db" / "work.db").string());
        app.state.tables.select_default_lab();
        app.state.random.seed(7);
        app.state.routing.redistribute_list.assign(1, std::string());
        app.state.routing.pending_virtual_links.assign(1, std::string());
        install_areas(app.hooks);
        ASSERT_TRUE(set_default(app));
        on("R1", "(config)#");
    }

    // The console on a device, in a mode; the router mode is left.
    void on(const std::string& device, const std::string& prompt) {
        auto& st = app.state;
        st.device.current_device = device;
        st.device.current_hostname = get_setting(app, device, "hostname").value_or(device);
        st.device.device_kind = static_cast<int>(
            app.db.scalar_int("SELECT \"index\" FROM device WHERE Device_Name = ?1", {device}).value_or(0));
        st.mode.current_prompt = prompt;
        st.mode.config_prefix = "nill";
        st.mode.current_interface.clear();
        st.mode.subinterface_number.clear();
    }

    // Types a line; returns what the console would print as the answer.
    std::string type(const std::string& line) {
        auto& st = app.state;
        st.line.output_text.clear();
        st.line.command_line = line;
        lookup_command_word(app);
        if (!st.line.cmd_found) return "Command Not Found";
        if (st.line.cmd_ambiguous) return "ambigious command";
        if (st.line.cmd_incomplete) return "incomplete command";
        if (!st.line.cmd_accepted) return "command is disabled";
        return st.line.output_text;
    }
    // Lines that must be accepted with no message of their own.
    void ok(std::initializer_list<std::string> lines) {
        for (const auto& line : lines) {
            std::string a = type(line);
            EXPECT_TRUE(a.empty() || a == "nill" || a == "null") << line << " -> " << a;
        }
    }

    // A host on the ethernet0 of R2 and of R3, so that their LANs come up.
    void lan_hosts() {
        test::add_lan_host(app, "R2", "ethernet0", "PC2");
        test::add_lan_host(app, "R3", "ethernet0", "PC3");
    }

    // Addresses an interface and brings it up.
    void address(const std::string& device, const std::string& interface_name, const std::string& ip,
                 const std::string& mask = "255.255.255.0") {
        on(device, "(config)#");
        ok({"interface " + interface_name, "ip address " + ip + " " + mask, "no shutdown", "exit"});
    }
    // R1 - R2 - R3 with 10.1.1.0/24 and 10.2.2.0/24 on the serial links and
    // R1's Ethernet on 192.168.1.0/24.
    void three_routers() {
        address("R1", "serial0", "10.1.1.1");
        address("R1", "ethernet0", "192.168.1.1");
        address("R2", "serial0", "10.1.1.2");
        address("R2", "serial1", "10.2.2.1");
        address("R3", "serial0", "10.2.2.2");
    }
    // Enters a router mode on a device and types its lines.
    void router(const std::string& device, const std::string& process, std::initializer_list<std::string> lines) {
        on(device, "(config)#");
        ok({"router " + process});
        ok(lines);
        ok({"exit"});
    }

    // A show as the console prints it: the page buffer's lines.
    std::vector<std::string> show(const std::string& line) {
        auto& st = app.state;
        st.out.page_buffer.clear();
        on(st.device.current_device, "#");
        type(line);
        std::vector<std::string> out;
        for (auto l : split_lines(st.out.page_buffer)) out.emplace_back(l);
        return out;
    }

    // One value of a query on the database.
    std::string q(const std::string& sql, std::initializer_list<Value> values = {}) {
        auto v = app.db.scalar(sql, values);
        if (!v) return "<none>";
        if (auto* s = std::get_if<std::string>(&*v)) return *s;
        if (auto* i = std::get_if<std::int64_t>(&*v)) return std::to_string(*i);
        return "<null>";
    }
    // A column of an interface row of a routing view of the default lab.
    std::string view(const std::string& table, const std::string& device, const std::string& int_name,
                     const std::string& column) {
        return q("SELECT i." + column + " FROM " + table + "_def i JOIN rout_dev_def d ON d.dev_no = i.ref " +
                     "WHERE d.dev_name = ?1 AND i.int_name = ?2 ORDER BY i.rowid",
                 {device, int_name});
    }

    TempEnv env;
    App app;
};

// The last `n` lines of a listing.
inline std::vector<std::string> tail(const std::vector<std::string>& lines, std::size_t n) {
    return std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(std::min(n, lines.size())), lines.end());
}

}  // namespace velmora::test
