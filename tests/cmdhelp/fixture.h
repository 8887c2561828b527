// A small lab for the help and completion tests: an in-memory database with
// the few tables the argument checks read (interfaces of R1 and the switch),
// and a command-word tree, the authored one or one written for a test.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cmdhelp/cmdhelp.h"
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

class HelpLab {
public:
    explicit HelpLab(std::shared_ptr<const CommandTree> tree = authored_tree()) {
        app.db.open(":memory:", Db::Mode::ReadWriteCreate);
        app.db.exec_script(kHelpTables);
        install_command_tree(app, std::move(tree));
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

    // The console after "?" was typed at the end of `typed` (the text after
    // the prompt) and the console finished the display: the help's new text
    // with its last line replaced by the prompt line the repaint types again
    // (dropped while paging). Line ends as '\n'.
    std::string help(const std::string& typed, std::string before = "") {
        auto& st = app.state;
        std::string shown = before + st.device.current_hostname + st.mode.current_prompt + typed;
        std::string line = typed;
        // The box ends with the typed line: a list of commands starts on a
        // line of its own.
        st.out.newline_pending = true;
        cmdhelp::HelpDisplay d = typed.empty() ? cmdhelp::help_list_mode_commands(app, shown)
                                               : cmdhelp::help_context(app, line, shown);
        st.out.newline_pending = false;
        if (!d.written) return "(nothing written)";
        std::string text = d.text;
        text.erase(text.rfind("\r\n"));
        if (!st.out.paging_active) text += "\r\n" + st.device.current_hostname + st.mode.current_prompt + cmdhelp::retyped_line(d);
        std::string out;
        for (char c : text)
            if (c != '\r') out += c;
        return out;
    }

    // The help text alone.
    std::string entries(const std::string& typed) {
        std::string out;
        for (char c : cmdhelp::context_help_text(app, typed))
            if (c != '\r') out += c;
        return out;
    }

    App app;
};

// The list lines with CR LF as '\n'.
inline std::string unix_lines(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

}  // namespace velmora::test
