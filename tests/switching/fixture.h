// The shipped default lab with every area installed, the console on the
// switch 2950, and lines typed as the console hands them over.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/areas.h"
#include "common/devsettings.h"
#include "common/paths.h"
#include "interfaces/interfaces.h"
#include "interpreter/interpreter.h"
#include "networkfiles/network.h"
#include "support/testenv.h"

namespace velmora::test {

// Each test gets its own folder, database copy and App, so nothing carries over from one test to
// the next. on() places the console, type() and show() run lines there, and q() and setting() read
// back what was stored.
class SwitchLab : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(env.root() / "db");
        // A copy, because the tests write to the database and even add columns to it.
        fs::copy_file(program_dir() / kSeedDatabase, env.root() / "db" / "work.db");
        app.db.open((env.root() / "db" / "work.db").string());
        app.state.tables.select_default_lab();
        // A fixed seed and the fixed clock below make the output repeatable.
        app.state.random.seed(7);
        install_areas(app.hooks);
        app.hooks.shows.local_time = [] {
            std::tm t{};
            // tm_mon counts from 0, so 4 is May, and tm_year counts from 1900. The weekday stays
            // 0; it is not worked out from the date.
            t.tm_mday = 3, t.tm_mon = 4, t.tm_year = 107, t.tm_hour = 9, t.tm_min = 5, t.tm_sec = 7;
            return t;
        };
        // A fatal failure here keeps the test body from running.
        ASSERT_TRUE(set_default(app));
        on("2950", "#");
    }

    // Sets the state directly and runs no command, so the prompt is not checked against the
    // device. The current interface is dropped: a test must enter it again after each call.
    void on(const std::string& device, const std::string& prompt) {
        auto& st = app.state;
        st.device.current_device = device;
        st.device.current_hostname = get_setting(app, device, "hostname").value_or(device);
        // "index" is quoted because it is an SQL keyword. An unknown device gets kind 0.
        st.device.device_kind = static_cast<int>(
            app.db.scalar_int("SELECT \"index\" FROM device WHERE Device_Name = ?1", {device}).value_or(0));
        st.mode.current_prompt = prompt;
        st.mode.config_prefix = "nill";
        st.mode.current_interface.clear();
        st.mode.current_port.clear();
    }

    // Types a line; returns the reply the console would print ("" for none).
    std::string type(const std::string& line) {
        auto& st = app.state;
        // Without this a line that prints nothing would return the reply of the line before.
        st.line.output_text.clear();
        st.out.page_buffer.clear();
        st.line.command_line = line;
        // Finds the command and runs it too; the flags and the reply are read from the state
        // afterwards.
        lookup_command_word(app);
        if (!st.line.cmd_found) return "Command Not Found";
        if (st.line.cmd_ambiguous) return "ambigious command";
        if (st.line.cmd_incomplete) return "incomplete command";
        if (!st.line.cmd_accepted) return "command is disabled";
        if (st.line.output_text == "nill" || st.line.output_text == "null") return "";
        return st.line.output_text;
    }
    // A show: its page text with LF line ends.
    std::string show(const std::string& line) {
        // The reply is dropped, so a refused line shows up as missing page text and not as an
        // error.
        type(line);
        std::string out;
        for (char c : app.state.out.page_buffer)
            if (c != '\r') out += c;
        return out;
    }

    std::string q(const std::string& sql, std::initializer_list<Value> values = {}) {
        auto v = app.db.scalar(sql, values);
        if (!v) return "<none>";
        if (auto* s = std::get_if<std::string>(&*v)) return *s;
        if (auto* i = std::get_if<std::int64_t>(&*v)) return std::to_string(*i);
        return "<null>";
    }
    std::string setting(const std::string& device, const std::string& name) {
        return get_setting(app, device, name).value_or("<none>");
    }

    // A further switch of the default lab, numbered `dev_no`, with its
    // settings column taken from the 2950's.
    void add_switch(const std::string& name, int dev_no) {
        app.db.exec("INSERT INTO device (\"index\", Dev_cat, Device_Name) VALUES (2, '2950', ?1)", {name});
        app.db.exec("INSERT INTO rout_dev_def (dev_no, dev_name) VALUES (?1, ?2)", {std::int64_t{dev_no}, name});
        // The settings table has one column per device. A column name cannot be bound as a
        // parameter, so it is quoted into the text.
        app.db.exec("ALTER TABLE routervariables_def ADD COLUMN " + Db::ident(name) + " TEXT COLLATE NOCASE");
        // Copies the 2950's settings as they are at this moment, including what the test has
        // changed so far.
        app.db.exec("UPDATE routervariables_def SET " + Db::ident(name) + " = \"2950\"");
        // Otherwise on() would pick up the 2950's hostname for the new switch.
        app.db.exec("UPDATE routervariables_def SET " + Db::ident(name) + " = ?1 WHERE Config_Variable = 'hostname'",
                    {name});
        app.db.clear_cache();
    }
    // A link between two devices, written from both ends.
    void link(const std::string& a, const std::string& a_if, const std::string& b, const std::string& b_if) {
        // Writes one direction: updates the interface's row, or inserts one if there is none. A
        // failed ASSERT leaves just this lambda, so the other end is still tried.
        auto one = [&](const std::string& d, const std::string& i, const std::string& n, const std::string& ni) {
            auto no = app.db.scalar_int("SELECT dev_no FROM rout_dev_def WHERE dev_name = ?1", {d});
            ASSERT_TRUE(no) << d;
            auto changed = app.db.exec(
                "UPDATE route_ip_def SET next_hop_devname = ?1, next_hop_intname = ?2 WHERE ref = ?3 AND int_name = ?4",
                {n, ni, *no, i});
            if (changed == 0)
                app.db.exec("INSERT INTO route_ip_def (int_name, ref, next_hop_devname, next_hop_intname, int_status) "
                            "VALUES (?1, ?2, ?3, ?4, 1)",
                            {i, *no, n, ni});
        };
        one(a, a_if, b, b_if);
        one(b, b_if, a, a_if);
    }

    // Declared before `app` so that it is destroyed after it: the App, with its open database,
    // goes before the folder's owner does.
    TempEnv env;
    App app;
};

}  // namespace velmora::test

namespace velmora::test {
inline std::string pad_text(const std::string& s, std::size_t n) {
    // Longer text comes back whole, not cut; the test also keeps the unsigned n - s.size() from
    // wrapping. "ab" with 4 gets two spaces.
    return s.size() >= n ? s : s + std::string(n - s.size(), ' ');
}
}  // namespace velmora::test
