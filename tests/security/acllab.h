// The shipped default lab (R1 serial0 - R2 serial0, R2 serial1 - R3
// serial0, R1 ethernet0 and WS1 on the switch 2950) with every area
// installed, on a private copy of the seed: typed lines as the console hands
// them over, and queries of the tables.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/areas.h"
#include "common/devsettings.h"
#include "common/paths.h"
#include "interpreter/interpreter.h"
#include "networkfiles/network.h"
#include "support/testenv.h"

namespace velmora::test {

inline std::string ping_ok(const std::string& address) {
    return "\r\nType escape sequence to abort.\r\nSending 5,100-byte ICMP Echos to  " + address +
           " ,\r\nTimeout is 2 seconds:\r\n !!!!! \r\nSuccess rate is 100 percent (5/5), round-trip min/avg/max = "
           "6/6/6 ms";
}
inline std::string ping_failed(const std::string& word) {
    return "Trying " + word + "\r\n% Destination unreachable; gateway or host down";
}

class AclLab : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(env.root() / "db");
        fs::copy_file(program_dir() / kSeedDatabase, env.root() / "db" / "work.db");
        app.db.open((env.root() / "db" / "work.db").string());
        app.program_folder = program_dir();
        app.data_folder = env.data_home() / "velmora";
        fs::create_directories(app.data_folder);
        app.state.tables.select_default_lab();
        app.state.random.seed(5);
        install_areas(app.hooks);
        ASSERT_TRUE(set_default(app));
    }

    void on(const std::string& device, const std::string& prompt) {
        auto& st = app.state;
        st.device.current_device = device;
        st.device.current_hostname = get_setting(app, device, "hostname").value_or(device);
        st.device.device_kind = static_cast<int>(
            app.db.scalar_int("SELECT \"index\" FROM device WHERE Device_Name = ?1", {device}).value_or(0));
        st.mode.current_prompt = prompt;
        st.mode.config_prefix = "nill";
        st.mode.current_interface.clear();
    }
    // Types a line; the reply the console prints ("" for none).
    std::string type(const std::string& line) {
        auto& st = app.state;
        st.line.output_text.clear();
        st.line.command_line = line;
        lookup_command_word(app);
        if (!st.line.cmd_found) return "Command Not Found";
        if (st.line.cmd_incomplete) return "incomplete command";
        return st.line.output_text == "nill" ? std::string() : st.line.output_text;
    }
    // Lines typed in global configuration of a router.
    void config(const std::string& device, std::initializer_list<std::string> lines) {
        on(device, "(config)#");
        for (const auto& l : lines) type(l);
        on(device, "#");
    }
    // Lines typed in an interface mode of a router.
    void iface(const std::string& device, const std::string& name, std::initializer_list<std::string> lines) {
        on(device, "(config)#");
        type("interface " + name);
        for (const auto& l : lines) type(l);
        on(device, "#");
    }
    void address(const std::string& device, const std::string& name, const std::string& ip,
                 const std::string& mask = "255.255.255.0") {
        iface(device, name, {"ip address " + ip + " " + mask, "no shutdown"});
    }
    // R1 serial0 10.0.0.1 - 10.0.0.2 R2 serial0; R2 serial1 20.0.0.1 - 20.0.0.2 R3 serial0.
    void wan() {
        address("R1", "serial0", "10.0.0.1");
        address("R2", "serial0", "10.0.0.2");
        address("R2", "serial1", "20.0.0.1");
        address("R3", "serial0", "20.0.0.2");
    }
    // WS1 192.168.1.10 behind R1's ethernet0 192.168.1.1.
    void lan() {
        address("R1", "ethernet0", "192.168.1.1");
        on("WS1", ":");
        type("ip address 192.168.1.10 255.255.255.0");
        type("ip default-gateway 192.168.1.1");
    }
    std::string ping(const std::string& device, const std::string& target) {
        on(device, device == "WS1" ? ":" : "#");
        return type("ping " + target);
    }

    // The rows of a query, columns joined by "|", rows by "\n".
    std::string rows(const std::string& sql, std::initializer_list<Value> values = {}) {
        Stmt s = app.db.prepare(sql);
        s.bind_all(values);
        std::string out;
        while (s.next()) {
            for (int i = 0; i < s.column_count(); ++i) out += (i ? "|" : "") + (s.is_null(i) ? "\\N" : s.text(i));
            out += "\n";
        }
        return out;
    }

    TempEnv env;
    App app;
};

}  // namespace velmora::test
