// Checks of the shipped show template file, and that every show command the
// command-word tree accepts has either a builder or a template section.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "common/db.h"
#include "common/paths.h"
#include "common/text.h"
#include "show/show.h"
#include "show/template.h"
#include "support/testenv.h"

namespace velmora::test {
namespace {

// Eleven routers and five switches. Sections may name only these models, and the tree walk tries
// each path on all models of its kind, so a model added here also changes the count expected at
// the end of TreeWalkFindsShowsWithoutOutput.
const std::set<std::string> kModels = {"805",  "806",        "1710",        "1720",     "2501", "2503",
                                       "2610", "2620",       "2621",        "3620",     "3640", "1912",
                                       "2950", "2960-8TC-L", "2960-24TT-L", "2970G-24T"};

// Compares plain ASCII ranges, so the result does not depend on the locale. The slash is allowed
// because port names such as FastEthernet0/3 occur within field names.
bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '/';
}

TEST(ShippedTemplates, FileIsWellFormed) {
    const std::string raw = read_file(program_dir() / kShowTemplateFile);
    ASSERT_FALSE(raw.empty());
    // CR LF throughout, and the last section is closed by an empty line.
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (raw[i] == '\n') ASSERT_TRUE(i > 0 && raw[i - 1] == '\r') << "bare LF at byte " << i;
    EXPECT_EQ(raw.substr(raw.size() - 4), "\r\n\r\n");

    const TemplateFile f = TemplateFile::parse(raw);
    std::set<std::string> seen;
    for (const TemplateSection& s : f.all()) {
        SCOPED_TRACE(s.key);
        // Apart from "write terminal", a key has to carry the device word right after "show",
        // which is also how unanswered_shows builds its texts.
        EXPECT_TRUE(s.key == "write terminal" || s.key.rfind("show Router ", 0) == 0 ||
                    s.key.rfind("show Switch ", 0) == 0);
        EXPECT_EQ(trim(s.key), s.key);
        EXPECT_FALSE(s.body.empty());
        for (const auto& m : s.models) EXPECT_TRUE(kModels.count(m)) << m;
        // The same key may occur more than once as long as the model lists differ. A section "show
        // Switch flash" for the 2950 gets the id "show Switch flash|2950", which does not clash
        // with one for the 1912. insert reports false for an id already in the set.
        std::string id = s.key;
        for (const auto& m : s.models) id += "|" + m;
        EXPECT_TRUE(seen.insert(id).second) << "twice";
        for (const std::string& line : s.body) {
            std::string_view lead;
            // Declared inside the loop, so each line starts with an empty list and the position
            // test for uptime counts the fields of that line alone.
            std::vector<TemplateField> fields;
            split_template_line(line, lead, fields);
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const auto& fd = fields[i];
                // uptime has to be the last field on its line; its name needs no further check.
                if (fd.name == "uptime") {
                    EXPECT_EQ(i + 1, fields.size()) << line;
                    continue;
                }
                // A name that ran into punctuation names nothing.
                for (char c : fd.name) EXPECT_TRUE(name_char(c)) << "field in: " << line;
                // The loop above passes an empty name without looking at anything, so a lone field
                // mark has to be caught here. Only the switchport section may have one.
                if (fd.name.empty())
                    EXPECT_EQ(s.key, "show Switch interfaces FastEthernet port_num switchport") << line;
            }
        }
    }
    // Show version and flash answer every model.
    for (const auto& m : kModels) {
        // A switch is the 1912 or any model that starts with "29"; no router in kModels does.
        // unanswered_shows repeats this rule, and the two have to stay alike.
        const bool sw = m == "1912" || m.rfind("29", 0) == 0;
        for (const char* what : {"version", "flash"}) {
            const std::string key = std::string(sw ? "show Switch " : "show Router ") + what;
            EXPECT_FALSE(f.sections(key, m).empty()) << key << " " << m;
        }
    }
}

// Walks the command-word tree of the seed database: every path under "show"
// that may end gives a canonical show text.
struct TreeRow {
    // The rows one level deeper point back to this value with their ref column.
    std::int64_t index = 0;
    std::string command;
    bool hasnext = false;
};

// Reads the words that may follow one word of the tree. Each level has its own table, and a table
// name cannot be a bound parameter, so the level is joined into the SQL text while the parent is
// bound. Parameters count from 1, result columns from 0.
std::vector<TreeRow> children(Db& db, int level, std::int64_t parent) {
    std::vector<TreeRow> out;
    Stmt s = db.prepare("SELECT \"index\", command, hasnext FROM tblsublabcmds" + std::to_string(level) +
                        " WHERE ref = ?1 ORDER BY rowid");
    s.bind(1, parent);
    while (s.next()) out.push_back({s.integer(0), s.text(1), s.integer(2) != 0});
    return out;
}

// The canonical texts of the tree's show commands (as the dispatcher
// rewrites them) that neither a builder nor a template section answers, for
// each model of the device kind.
std::set<std::string> unanswered_shows(Db& db, const TemplateFile& f, int& checked) {
    // The number is the ref that the root "show" row of that kind carries; the word goes into the
    // text after "show".
    const std::vector<std::pair<int, std::string>> kinds = {{1, "Router"}, {2, "Switch"}};
    std::set<std::string> missing;
    for (const auto& [kind, word] : kinds) {
        std::vector<std::string> models;
        // Keeps a model when both sides agree: a switch model for kind 2, a router model for kind
        // 1.
        for (const auto& m : kModels)
            if ((kind == 2) == (m == "1912" || m.rfind("29", 0) == 0)) models.push_back(m);
        Stmt roots = db.prepare(
            "SELECT \"index\", hasnext FROM tblsublabcmds WHERE command = 'show' AND ref = ?1 ORDER BY rowid");
        roots.bind(1, kind);
        while (roots.next()) {
            if (roots.integer(1) == 0) continue;  // "show" alone
            // The path walked so far. walk adds a word before it descends and removes it
            // afterwards, so siblings start from the same path.
            std::vector<std::string> words = {"show"};
            // A std::function, since the lambda has to call itself by name.
            std::function<void(int, std::int64_t)> walk = [&](int level, std::int64_t parent) {
                // The numbered tables end at 9, so a deeper call would ask for a table that does
                // not exist.
                if (level > 9) return;
                const auto rows = children(db, level, parent);
                // A command may end where nothing follows, or where end_cmd is among the possible
                // next words.
                bool may_end = rows.empty();
                for (const auto& r : rows)
                    if (r.command == "end_cmd") may_end = true;
                if (may_end) {
                    std::vector<std::string> w = words;
                    // The path holds one word per level, nine at most, so this only pads with
                    // empty strings and makes the fixed positions up to w[4] readable.
                    w.resize(11);
                    std::string text = (w[1] == "clock" || w[1] == "history") ? "show" : "show " + word;
                    for (std::size_t i = 1; i < w.size(); ++i)
                        if (!w[i].empty()) text += " " + w[i];
                    // The rewrites of the dispatcher.
                    if (w[1] == "interfaces" && w[2] == "FastEthernet" &&
                        (w[4] == "switchport" || w[3] == "switchport"))
                        text = "show Switch interfaces FastEthernet port_num switchport";
                    if (w[1] == "controller" || w[1] == "controllers") text = "show Router controller serial 0";
                    if (w[1] == "spanning-tree" && w[2] == "interface")
                        text = "show Switch spanning-tree interface FastEhernet port_num";
                    if (w[1] == "spanning-tree" && w[2] == "vlan") text = "show Switch spanning-tree vlan vln_num";
                    if (w[1] == "ipv6" && w[2] == "interface") text = "show Router ipv6 interface serial0";
                    // A placeholder adds no text, so the command with and without a number both
                    // arrive here as "show Router frame-relay pvc" and both get the same ending.
                    if (text == "show Router frame-relay pvc") text += " pvc_num";
                    for (const auto& m : models) {
                        // Counts each path for each model, even when two paths give the same text,
                        // whereas the missing set holds such a text once per model.
                        ++checked;
                        if (!show_text_has_builder(text, m) && f.sections(text, m).empty())
                            missing.insert(text + " (" + m + ")");
                    }
                }
                for (const auto& r : rows) {
                    if (r.command == "end_cmd") continue;
                    // A placeholder such as <DLCI> becomes an empty word. It keeps its place, so
                    // that "switchport" after a port number is found at w[4], but it is left out
                    // of the text.
                    words.push_back(r.command.rfind('<', 0) == 0 ? std::string() : r.command);
                    walk(level + 1, r.index);
                    words.pop_back();
                }
            };
            walk(1, roots.integer(0));
        }
    }
    return missing;
}

TEST(ShippedTemplates, EveryShowOfTheTreeHasABuilderOrASection) {
    Db db((program_dir() / kSeedDatabase).string(), Db::Mode::ReadOnly);
    ASSERT_TRUE(db.table_exists("tblsublabcmds"));
    // With an empty tree nothing would be walked and nothing reported missing, so the test would
    // pass without having checked a single command.
    ASSERT_GT(db.scalar_int("SELECT count(*) FROM tblsublabcmds").value_or(0), 0) << "the seed holds no command-word tree";
    const TemplateFile f = TemplateFile::parse(read_file(program_dir() / kShowTemplateFile));
    int checked = 0;
    const auto missing = unanswered_shows(db, f, checked);
    EXPECT_GT(checked, 0);
    std::string list;
    for (const auto& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "show commands without output:" << list;
}

TEST(ShippedTemplates, TreeWalkFindsShowsWithoutOutput) {
    // A small tree with known gaps, to prove that the walk reports them. The other test cannot
    // show this, since it expects an empty result.
    Db db(":memory:", Db::Mode::ReadWriteCreate);
    for (int level = 5; level <= 9; ++level)
        db.exec("CREATE TABLE tblsublabcmds" + std::to_string(level) +
                " (\"index\" INTEGER, command TEXT, hasnext INTEGER, ref INTEGER)");
    db.exec_script(R"SQL(
CREATE TABLE tblsublabcmds ("index" INTEGER, ref INTEGER, command TEXT, hasnext INTEGER);
CREATE TABLE tblsublabcmds1 ("index" INTEGER, command TEXT, hasnext INTEGER, ref INTEGER);
CREATE TABLE tblsublabcmds2 ("index" INTEGER, command TEXT, hasnext INTEGER, ref INTEGER);
CREATE TABLE tblsublabcmds3 ("index" INTEGER, command TEXT, hasnext INTEGER, ref INTEGER);
CREATE TABLE tblsublabcmds4 ("index" INTEGER, command TEXT, hasnext INTEGER, ref INTEGER);
INSERT INTO tblsublabcmds VALUES (1, 1, 'show', 1), (2, 2, 'show', 1);
INSERT INTO tblsublabcmds1 VALUES (1, 'version', 0, 1), (2, 'ip', 1, 1), (3, 'gadgets', 0, 1),
  (4, 'frame-relay', 1, 1), (5, 'clock', 0, 1), (6, 'flash', 0, 2), (7, 'widgets', 1, 2);
INSERT INTO tblsublabcmds2 VALUES (1, 'interface', 1, 2), (2, 'pvc', 1, 4), (3, '<WORD>', 0, 7), (4, 'end_cmd', 0, 7);
INSERT INTO tblsublabcmds3 VALUES (1, 'brief', 0, 1), (2, 'end_cmd', 0, 1), (3, '<DLCI>', 0, 2), (4, 'end_cmd', 0, 2);
)SQL");
    // The version section names no model and serves all routers; the flash section serves only the
    // 2950, so flash must be reported for the 1912. The interface shows and clock have no section
    // here, so they stay off the list only if a builder answers them.
    const TemplateFile f = TemplateFile::parse(
        "show Router version\nv\n\nshow Router frame-relay pvc pvc_num\np\n\nshow Switch flash|2950\nf\n\n");
    int checked = 0;
    const auto missing = unanswered_shows(db, f, checked);
    const std::set<std::string> want = {"show Router gadgets (805)", "show Router gadgets (3640)",
                                        "show Switch flash (1912)", "show Switch widgets (2950)",
                                        "show Switch widgets (2970G-24T)"};
    for (const auto& w : want) EXPECT_TRUE(missing.count(w)) << w;
    // The set above is a sample of the expected gaps; this loop makes sure that no other command
    // is reported.
    for (const auto& m : missing)
        EXPECT_TRUE(m.rfind("show Router gadgets", 0) == 0 || m.rfind("show Switch flash", 0) == 0 ||
                    m.rfind("show Switch widgets", 0) == 0)
            << m;
    // Router paths: version, ip interface, ip interface brief, gadgets, clock, and frame-relay pvc
    // with and without a number, 7 in all. Switch paths: flash, and widgets with and without a
    // word, 3 in all. That makes 77 + 15 = 92.
    EXPECT_EQ(checked, 7 * 11 + 3 * 5);  // paths times models of the kind
}

}  // namespace
}  // namespace velmora::test
