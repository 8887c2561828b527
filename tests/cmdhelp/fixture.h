// A small lab for the help and completion tests: an in-memory database with
// the few tables the argument checks read (interfaces of R1 and the switch),
// and a command-word tree, the authored one or one written for a test.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cmdhelp/cmdhelp.h"
#include "console/console.h"
#include "common/app.h"
#include "common/text.h"
#include "interpreter/tree.h"
#include "interpreter/treecompile.h"
#include "support/testenv.h"

namespace velmora::test {

inline const char* kHelpTables = R"sql(
CREATE TABLE routervariables_def (Config_Variable TEXT COLLATE NOCASE, def_R1 TEXT COLLATE NOCASE,
  R1 TEXT COLLATE NOCASE, def_2950 TEXT COLLATE NOCASE, "2950" TEXT COLLATE NOCASE);
INSERT INTO routervariables_def VALUES ('hostname', 'R1', 'R1', '2950', '2950'),
  ('telnetsession_id', 'nill', 'nill', 'nill', 'nill'), ('accesslist_num', 'UA', 'UA', 'UA', 'UA');
CREATE TABLE device ("index" INTEGER, Dev_cat TEXT COLLATE NOCASE, Device_Name TEXT COLLATE NOCASE);
INSERT INTO device VALUES (1, '2501', 'R1'), (2, '2950', '2950');
CREATE TABLE int_device ("index" INTEGER, dev_name TEXT COLLATE NOCASE);
CREATE TABLE int_det ("index" INTEGER, int_name TEXT COLLATE NOCASE, ref INTEGER);
INSERT INTO int_device VALUES (1, 'R1');
INSERT INTO int_det VALUES (1, 'ethernet0', 1), (2, 'serial0', 1), (3, 'serial1', 1);
CREATE TABLE port_rows (device TEXT COLLATE NOCASE, port TEXT COLLATE NOCASE);
)sql";

// The authored tree, compiled once per test program.
inline std::shared_ptr<const CommandTree> authored_tree() {
    static auto tree = build_tree(compile_tree_dir(data_source_dir() / "tree"));
    return tree;
}

inline std::shared_ptr<const CommandTree> tree_of(const std::string& outline) {
    return build_tree(compile_tree_texts({{"test.tree", outline}}));
}

// The console on that lab with its own help and completion hooks: the tests
// type "?", Space and Tab on a command line and read what the console shows.
class HelpLab {
public:
    explicit HelpLab(std::shared_ptr<const CommandTree> tree = authored_tree()) : con(app) {
        app.db.open(":memory:", Db::Mode::ReadWriteCreate);
        app.db.exec_script(kHelpTables);
        install_command_tree(app, std::move(tree));
        console::install_console(app.hooks);
        app.state.tables.select_default_lab();
        // A switch port check adds the port's spanning-tree row, as the
        // switching handler does.
        app.hooks.handlers.stp_add_port = [](App& a) {
            a.db.exec("INSERT INTO port_rows VALUES (?1, ?2)", {a.state.device.current_device, a.state.mode.current_interface});
        };
        on("R1", kRouter, "#");
    }

    void on(const std::string& device, int kind, const std::string& prompt) {
        auto& st = app.state;
        st.device.current_device = device;
        st.device.current_hostname = device;
        st.device.device_kind = kind;
        st.mode.current_prompt = prompt;
    }

    // The console holding `before`, then the prompt and `typed` (the text
    // after the prompt) as the line the learner types into.
    void put_line(const std::string& typed, const std::string& before = "") {
        auto& st = app.state;
        con.form() = console::ConsoleState{};
        st.out.paging_active = false;
        st.out.line_already_written = false;
        con.box().set_text(before + st.device.current_hostname + st.mode.current_prompt + typed);
    }

    // The console after "?" was typed at the end of `typed`, line ends as
    // '\n', without the empty line the console ends with.
    std::string help(const std::string& typed, std::string before = "") {
        put_line(typed, before);
        // The box ends with the typed line: a list of commands starts on a
        // line of its own.
        app.state.out.newline_pending = true;
        con.press(console::Key::character('?'));
        app.state.out.newline_pending = false;
        return shown();
    }

    // The help text alone: what "?" listed between the typed line and the
    // line typed again.
    std::string entries(const std::string& typed) {
        std::string s = help(typed);
        std::size_t first = s.find('\n');
        std::size_t last = s.rfind('\n');
        if (first == std::string::npos || first == last) return "(no listing)";
        return s.substr(first + 1, last - first - 1);
    }

    // Space or Tab at the end of `typed`.
    struct Keyed {
        std::string line;  // the line typed into, after the prompt
        std::string list;  // what was printed below the typed line ("" when nothing)
    };
    Keyed key(const std::string& typed, char k = '\t') {
        put_line(typed);
        con.press(k == '\t' ? console::Key::of(console::KeyCode::Tab) : console::Key::character(k));
        std::string s = shown();
        std::size_t last = s.rfind('\n');
        Keyed out;
        const std::size_t prompt = app.state.device.current_hostname.size() + app.state.mode.current_prompt.size();
        std::string line = last == std::string::npos ? s : s.substr(last + 1);
        out.line = line.size() >= prompt ? line.substr(prompt) : line;
        if (last != std::string::npos) {
            std::size_t first = s.find('\n');
            out.list = s.substr(first + 1, last - first - 1);
        }
        return out;
    }

    // The console text with line ends as '\n' and no empty last line.
    std::string shown() const {
        std::string out = con.screen();
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    App app;
    console::Console con;
};

// The list lines with CR LF as '\n'.
inline std::string unix_lines(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

}  // namespace velmora::test
