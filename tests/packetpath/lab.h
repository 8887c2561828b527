// The shipped default lab in a private database, with the addresses the
// reachability tests type: R1 serial0 10.1.1.1 - 10.1.1.2 R2 serial1
// 10.2.2.1 - 10.2.2.2 R3; R1 ethernet0 and WS1 on the switch 2950.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "app/areas.h"
#include "common/devsettings.h"
#include "common/paths.h"
#include "interpreter/interpreter.h"
#include "networkfiles/network.h"
#include "support/testenv.h"

namespace velmora::test {

// Fixture that types console commands straight into the interpreter, with no process started.
// SetUp builds a fresh App on a copied database and addresses three routers; on() picks the device
// and prompt, and type() then runs a line against that shared state, so on() has to come first
// whenever a test changes device.
class DefaultLab : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(env.root() / "db");
        // Each test works on its own copy, so its writes don't reach the seed database. The db
        // directory must already exist, as copy_file does not create it.
        fs::copy_file(program_dir() / kSeedDatabase, env.root() / "db" / "work.db");
        app.db.open((env.root() / "db" / "work.db").string());
        app.program_folder = program_dir();
        app.data_folder = env.data_home() / "velmora";
        fs::create_directories(app.data_folder);
        app.state.tables.select_default_lab();
        app.state.random.seed(3);
        install_areas(app.hooks);
        // A fatal failure here leaves SetUp at once, and gtest then skips the test body.
        ASSERT_TRUE(set_default(app));
        // R1 serial0 10.1.1.1 - 10.1.1.2 R2 serial1 10.2.2.1 - 10.2.2.2 R3.
        addresses("R1", {{"serial0", "10.1.1.1"}});
        addresses("R2", {{"serial0", "10.1.1.2"}, {"serial1", "10.2.2.1"}});
        addresses("R3", {{"serial0", "10.2.2.2"}});
        on("R1", "#");
    }

    void on(const std::string& device, const std::string& prompt) {
        auto& st = app.state;
        st.device.current_device = device;
        st.device.current_hostname = get_setting(app, device, "hostname").value_or(device);
        // A device without a row gets kind 0.
        st.device.device_kind = static_cast<int>(
            app.db.scalar_int("SELECT \"index\" FROM device WHERE Device_Name = ?1", {device}).value_or(0));
        st.mode.current_prompt = prompt;
        st.mode.config_prefix = "nill";
    }
    // Types a line; the reply the console prints.
    std::string type(const std::string& line) {
        auto& st = app.state;
        // Cleared first so the reply holds this line's output alone.
        st.line.output_text.clear();
        st.line.command_line = line;
        lookup_command_word(app);
        if (!st.line.cmd_found) return "Command Not Found";
        return st.line.output_text;
    }
    void addresses(const std::string& device, std::vector<std::pair<std::string, std::string>> ifs) {
        on(device, "(config)#");
        for (auto& [name, ip] : ifs) {
            type("interface " + name);
            type("ip address " + ip + " 255.255.255.0");
            type("no shutdown");
            // Each interface line starts from the global configuration prompt, whatever mode the
            // previous commands left.
            app.state.mode.current_prompt = "(config)#";
        }
    }
    void config(const std::string& device, const std::string& line) {
        on(device, "(config)#");
        type(line);
    }
    std::int64_t count(const std::string& sql, std::initializer_list<Value> v = {}) {
        // -1 marks a query that gave no value, distinct from a real count of 0.
        return app.db.scalar_int(sql, v).value_or(-1);
    }
    // WS1 192.168.1.10 with gateway 192.168.1.1 on R1's ethernet0.
    void lan() {
        addresses("R1", {{"ethernet0", "192.168.1.1"}});
        on("WS1", ":");
        type("ip address 192.168.1.10 255.255.255.0");
        type("ip default-gateway 192.168.1.1");
        on("R1", "#");
    }

    // Declared before app, so it is destroyed after it: the database object goes before the
    // directory's owner.
    TempEnv env;
    App app;
};

}  // namespace velmora::test
