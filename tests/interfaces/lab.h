// The shipped default lab with the interface handlers installed: a private
// copy of the seed database, the console on a device in a mode, and a typed
// line interpreted as the console hands it over.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/devsettings.h"
#include "common/linkverdict.h"
#include "common/paths.h"
#include "interfaces/interfaces.h"
#include "app/areas.h"
#include "interpreter/interpreter.h"
#include "networkfiles/network.h"
#include "support/testenv.h"

namespace velmora::test {

class IfLab : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(env.root() / "db");
        fs::copy_file(program_dir() / kSeedDatabase, env.root() / "db" / "work.db");
        app.db.open((env.root() / "db" / "work.db").string());
        app.state.tables.select_default_lab();
        app.state.random.seed(7);
        install_areas(app.hooks);
        ASSERT_TRUE(set_default(app));
        on("R1", "(config)#");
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
    // The line must be accepted with no message of its own.
    void ok(const std::string& line) {
        std::string a = type(line);
        EXPECT_TRUE(a.empty() || a == "nill" || a == "null") << line << " -> " << a;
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
                     "WHERE d.dev_name = ?1 AND i.int_name = ?2",
                 {device, int_name});
    }
    // The line protocol the snapshot judges an interface's: "1" up, "0" not.
    std::string state(const std::string& device, const std::string& int_name) {
        return link_verdict(app, device, int_name).up ? "1" : "0";
    }
    std::string int_det(const std::string& device, const std::string& int_name, const std::string& column) {
        return q("SELECT t." + column + " FROM int_det t JOIN int_device d ON d.\"index\" = t.ref " +
                     "WHERE d.dev_name = ?1 AND t.int_name = ?2",
                 {device, int_name});
    }
    // Enters an interface of a router from global configuration.
    void interface(const std::string& device, const std::string& name) {
        on(device, "(config)#");
        ok("interface " + name);
    }

    TempEnv env;
    App app;
};

}  // namespace velmora::test
