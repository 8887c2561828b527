/*
 * Builds a small in-memory network for testing show commands and captures what they print. The
 * constructor loads the schema, adds two routers and a switch, fixes the clock and writes a
 * template file into a temporary folder. A test then adds interfaces, settings or templates, calls
 * show() and reads the result with lines(). These steps share app_, whose database and page buffer
 * carry the data from one to the next.
 */
#include "show_fixture.h"

#include <fstream>

#include "common/paths.h"
#include "common/text.h"

namespace velmora::test {

ShowFixture::ShowFixture() {
    app_.db.open(":memory:", Db::Mode::ReadWriteCreate);
    app_.db.exec_script(read_file(data_source_dir() / "schema.sql"));
    // routervariables has one row per setting and one column per device. Both must exist before
    // set_setting runs, since it only updates cells and never adds rows or columns.
    for (const char* device : {"R1", "R2", "Sw1"})
        exec(std::string("ALTER TABLE routervariables ADD COLUMN ") + device + " TEXT");
    app_.program_folder = env_.root();
    app_.state.tables.select_loaded_network();
    for (const char* name : {"hostname", "cdp_holdtime", "telneted_host1", "telneted_host2", "telneted_host3",
                             "telnetsession_id", "lineconsole_pass"})
        exec("INSERT INTO routervariables (Config_Variable) VALUES (?1)", {std::string(name)});
    add_device(1, "2501", "R1");
    add_device(1, "2501", "R2");
    add_device(2, "2950", "Sw1");
    set_setting("R1", "hostname", "R1");
    set_setting("R2", "hostname", "R2");
    set_setting("Sw1", "hostname", "Sw1");
    app_.state.device.current_device = "R1";
    app_.state.device.device_kind = kRouter;
    now_.tm_hour = 12;
    now_.tm_min = 10;
    now_.tm_sec = 3;
    now_.tm_mday = 15;
    // tm_mon counts from 0 and tm_year from 1900, so 11 is December and 126 is 2026.
    now_.tm_mon = 11;
    now_.tm_year = 126;
    // Reads now_ at each call, so a test can change the time after construction.
    hooks_.local_time = [this] { return now_; };
    write_templates("");
}

void ShowFixture::exec(const std::string& sql, std::initializer_list<Value> values) { app_.db.exec(sql, values); }

void ShowFixture::write_templates(const std::string& content) {
    std::string crlf;
    for (auto line : split_lines(content)) {
        crlf += line;
        crlf += "\r\n";
    }
    // Another size or time stamp than the file before, so that the cached
    // copy is read again.
    std::ofstream(env_.root() / "showcommands.txt", std::ios::binary | std::ios::trunc) << crlf;
    // Static, so the offset keeps growing across fixtures in one process and two quick writes
    // still get different stamps. The stream above is a temporary, already closed here, so its
    // final flush cannot overwrite the stamp.
    static int bump = 0;
    std::filesystem::last_write_time(env_.root() / "showcommands.txt",
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++bump));
}

// Calls the show code without the interpreter, so typed and words are given separately and must
// agree. Surplus words are dropped, and unused places stay empty.
void ShowFixture::show(const std::string& text, const std::string& typed, std::vector<std::string> words) {
    auto& st = app_.state;
    st.line.command_line = typed;
    st.line.command_words = {};
    for (std::size_t i = 0; i < words.size() && i < st.line.command_words.size(); ++i) st.line.command_words[i] = words[i];
    // Cleared so that lines() and the flags reflect this call alone.
    st.out.page_buffer.clear();
    st.out.show_output_pending = false;
    st.out.paging_active = false;
    show_commands(app_, text, hooks_);
}

std::vector<std::string> ShowFixture::lines() const {
    std::vector<std::string> out;
    const std::string& b = app_.state.out.page_buffer;
    std::size_t start = 0;
    for (std::size_t pos = b.find("\r\n"); pos != std::string::npos; pos = b.find("\r\n", start)) {
        out.push_back(b.substr(start, pos - start));
        start = pos + 2;
    }
    // An unterminated last line is kept: "a\r\nb" gives two lines, while "a\r\n" gives one.
    if (start < b.size()) out.push_back(b.substr(start));
    return out;
}

void ShowFixture::add_device(int kind, const std::string& model, const std::string& name) {
    exec("INSERT INTO device VALUES (?1, ?2, ?3)", {std::int64_t{kind}, model, name});
    // The next number is the row count plus one, so numbers follow the order of the calls. Kind 1
    // also gets interface and frame tables entries under the same number.
    const auto n = app_.db.scalar_int("SELECT count(*) FROM rout_dev").value_or(0) + 1;
    exec("INSERT INTO rout_dev VALUES (?1, ?2)", {n, name});
    exec("INSERT INTO ospf_dev (dev_no, dev_name) VALUES (?1, ?2)", {n, name});
    if (kind == 1) {
        exec("INSERT INTO int_device VALUES (?1, ?2)", {n, name});
        exec("INSERT INTO frame_device VALUES (?1, ?2)", {n, name});
    }
}

void ShowFixture::add_interface(int dev_no, int index, const std::string& name, const std::string& ip,
                                const std::string& mask, const std::string& line, const std::string& prot) {
    // The same index and dev_no go into all four tables, which keeps their rows for one interface
    // matched. dev_no should be the number add_device gave the device.
    exec(
        "INSERT INTO int_det (\"index\", int_name, ip_address, mask_address, line, prot, ref) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        {std::int64_t{index}, name, ip, mask, line, prot, std::int64_t{dev_no}});
    exec("INSERT INTO route_ip (int_name, ip, mask, ref, \"index\") VALUES (?1, ?2, ?3, ?4, ?5)",
         {name, ip, mask, std::int64_t{dev_no}, std::int64_t{index}});
    exec("INSERT INTO ospf_ip (int_name, ip, mask, ref, \"index\") VALUES (?1, ?2, ?3, ?4, ?5)",
         {name, ip, mask, std::int64_t{dev_no}, std::int64_t{index}});
    exec("INSERT INTO frame_ip VALUES (?1, ?2, ?3)", {std::int64_t{index}, name, std::int64_t{dev_no}});
}

void ShowFixture::set_setting(const std::string& device, const std::string& name, const std::string& value) {
    // A column name cannot be a bound parameter, so the device goes in as a quoted identifier. An
    // unknown setting name matches no row and stores nothing.
    app_.db.exec("UPDATE routervariables SET " + Db::ident(device) + " = ?1 WHERE Config_Variable = ?2", {value, name});
}

}  // namespace velmora::test
