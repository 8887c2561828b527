/*
 * Turns indented outline text into flat rows that name their parent by index, and stores those
 * rows in the database or hands them to CommandTree::build. TreeCompiler::add reads line by line,
 * keeping block lines and collecting a mode section until a directive or the end of the text
 * closes it; emit_section then expands the blocks and makes rows for each pair of device kind and
 * mode suffix. Rows, placeholders, "do" words, blocks and index counters build up across add
 * calls, so the order of texts matters. finish comes last and checks the end_cmd rows before
 * anything is written.
 */
#include "interpreter/treecompile.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include <fmt/format.h>

#include "common/db.h"
#include "common/paths.h"
#include "common/seed.h"
#include "common/text.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& name, std::size_t line, const std::string& what) {
    throw std::runtime_error(fmt::format("{}:{}: {}", name, line, what));
}

// Counts blanks alone; add refuses tabs before it measures a line, so half of this number is the
// level of a row.
std::size_t indent_of(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && line[n] == ' ') ++n;
    return n;
}

// Splits a row line into tokens; a double quote starts a quoted part that may
// hold blanks ("\"" and "\\" inside it stand for the character, "\n" for a
// line break).
std::vector<std::string> tokenize(std::string_view line, const std::string& name, std::size_t lineno) {
    // The quotes stay in the token, because parse_row knows a description by its leading quote. A
    // quoted part may also begin inside a token: msg="a b" off gives the two tokens msg="a b" and
    // off.
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) break;
        std::string tok;
        while (i < line.size() && line[i] != ' ') {
            if (line[i] == '"') {
                tok += '"';
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    char c = line[i++];
                    // A backslash at the very end of the line has nothing to escape; it is kept as
                    // a plain character and the quote stays open, so the line is refused below.
                    if (c == '\\' && i < line.size()) {
                        char e = line[i++];
                        if (e == 'n') tok += "\r\n";
                        else tok += e;
                    } else if (c == '"') {
                        closed = true;
                        break;
                    } else {
                        tok += c;
                    }
                }
                if (!closed) fail(name, lineno, "unclosed quote");
                tok += '"';
            } else {
                tok += line[i++];
            }
        }
        out.push_back(std::move(tok));
    }
    return out;
}

std::string unquote(const std::string& t, const std::string& name, std::size_t lineno) {
    // Strips just the outer pair, so escaped quotes inside the text survive. Text after the
    // closing quote, as in "abc"x, is refused because the last character is no quote.
    if (t.size() < 2 || t.front() != '"' || t.back() != '"') fail(name, lineno, "expected a quoted text: " + t);
    return t.substr(1, t.size() - 2);
}

int kind_number(std::string_view k, const std::string& name, std::size_t lineno) {
    if (k == "router") return 1;
    if (k == "switch") return 2;
    if (k == "host") return 3;
    fail(name, lineno, fmt::format("unknown device kind {}", k));
}

struct ParsedRow {
    std::string word;
    std::string nextprompt;
    bool has_nextprompt = false;
    std::vector<std::string> exec;
    std::string message;
    bool has_message = false;
    bool off = false;
    bool nodo = false;
    std::string description;
};

ParsedRow parse_row(std::string_view text, const std::string& name, std::size_t lineno) {
    auto toks = tokenize(text, name, lineno);
    ParsedRow r;
    // There is a first token because emit_section passes text that starts with a non-blank
    // character.
    r.word = toks.at(0);
    if (r.word.find('"') != std::string::npos) fail(name, lineno, "a word cannot hold a quote");
    // When an attribute is repeated the last one wins, except exec=, whose names add up.
    for (std::size_t i = 1; i < toks.size(); ++i) {
        const std::string& t = toks[i];
        // The suffix may be attached or follow as its own token: ->(config)# and -> (config)# give
        // the same result, the second by stepping i over one more token.
        if (t.rfind("->", 0) == 0) {
            r.has_nextprompt = true;
            if (t.size() > 2) r.nextprompt = t.substr(2);
            else if (i + 1 < toks.size()) r.nextprompt = toks[++i];
            else fail(name, lineno, "-> without a mode suffix");
        } else if (t.rfind("exec=", 0) == 0) {
            std::string list = t.substr(5);
            std::size_t start = 0;
            // Runs one step past the end so that the last name is stored too. For "A,B", j = 1
            // stores "A" and sets start to 2, then j = 3 stores "B". An empty list or a doubled
            // comma leaves an empty name, which is refused below.
            for (std::size_t j = 0; j <= list.size(); ++j)
                if (j == list.size() || list[j] == ',') {
                    r.exec.push_back(list.substr(start, j - start));
                    start = j + 1;
                }
            // Four is the size of execparam; emit_section copies the names there without a bounds
            // check of its own.
            if (r.exec.empty() || r.exec.size() > 4 ||
                std::any_of(r.exec.begin(), r.exec.end(), [](const std::string& e) { return e.empty(); }))
                fail(name, lineno, "exec= needs one to four names");
        } else if (t.rfind("msg=", 0) == 0) {
            r.has_message = true;
            r.message = unquote(t.substr(4), name, lineno);
        } else if (t == "off") {
            r.off = true;
        } else if (t == "nodo") {
            r.nodo = true;
        } else if (!t.empty() && t.front() == '"') {
            r.description = unquote(t, name, lineno);
        } else {
            fail(name, lineno, "unknown attribute " + t);
        }
    }
    return r;
}

}  // namespace

void TreeCompiler::add(const std::string& text, const std::string& name) {
    enum class In { Nothing, Block, Section } in = In::Nothing;
    std::vector<std::pair<std::size_t, std::string>> section;
    std::vector<int> kinds;
    std::vector<std::string> prompts;
    std::string section_name;
    auto close = [&] {
        if (in == In::Section) emit_section(section, name, kinds, prompts);
        section.clear();
        in = In::Nothing;
    };
    std::size_t lineno = 0;
    for (std::string_view raw : split_lines(text)) {
        ++lineno;
        std::string line(raw);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.find('\t') != std::string::npos) fail(name, lineno, "tab in the outline; indent with blanks");
        std::string_view body = std::string_view(line).substr(indent_of(line));
        if (body.empty() || body.front() == '#') continue;
        if (line.front() == '@' && line.rfind("@use ", 0) != 0) {
            // Closing comes first because the pending section still needs the old kinds and
            // prompts. Its @use lines are resolved at this moment, so a block must stand above the
            // section that uses it; a block may use one defined further down, as long as both
            // precede the section.
            close();
            auto toks = tokenize(line, name, lineno);
            if (toks[0] == "@block") {
                if (toks.size() != 2) fail(name, lineno, "@block needs one name");
                // Blocks outlive the text that defines them, so a name has to be unique over all
                // texts added to this compiler.
                for (auto& b : blocks_)
                    if (b.first == toks[1]) fail(name, lineno, "block defined twice: " + toks[1]);
                blocks_.emplace_back(toks[1], std::vector<std::string>{});
                in = In::Block;
            } else if (toks[0] == "@mode") {
                if (toks.size() < 3) fail(name, lineno, "@mode needs device kinds and mode suffixes");
                kinds.clear();
                prompts.clear();
                for (auto k : split_blank(toks[1])) {
                    // Goes one past the end to take the last kind as well: "router,switch" yields
                    // 1 and 2. An empty part reaches kind_number and is refused there.
                    for (std::size_t s = 0, j = 0; j <= k.size(); ++j)
                        if (j == k.size() || k[j] == ',') {
                            kinds.push_back(kind_number(k.substr(s, j - s), name, lineno));
                            s = j + 1;
                        }
                }
                prompts.assign(toks.begin() + 2, toks.end());
                in = In::Section;
            } else {
                fail(name, lineno, "unknown directive " + toks[0]);
            }
            continue;
        }
        // Block lines are kept without their line numbers; a fault in one is reported at the line
        // of the section's @use that brought it in.
        if (in == In::Block) blocks_.back().second.push_back(line);
        else if (in == In::Section) section.emplace_back(lineno, line);
        else fail(name, lineno, "row outside a @mode section");
    }
    // The last section has no directive after it, so it would be lost without this call.
    close();
}

void TreeCompiler::emit_section(const std::vector<std::pair<std::size_t, std::string>>& lines,
                                const std::string& name, const std::vector<int>& kinds,
                                const std::vector<std::string>& prompts) {
    // Expand @use lines (blocks may use blocks).
    std::vector<std::pair<std::size_t, std::string>> expanded;
    // `extra` adds up the indents of the enclosing @use lines: a row indented by 2 in a block used
    // at indent 4 ends up at indent 6, which is level 3.
    std::function<void(std::size_t, const std::string&, std::size_t, int)> put =
        [&](std::size_t lineno, const std::string& line, std::size_t extra, int depth) {
            std::size_t ind = indent_of(line);
            std::string_view body = std::string_view(line).substr(ind);
            if (body.empty() || body.front() == '#') return;
            if (body.rfind("@use ", 0) == 0) {
                // Section lines have depth 0 and block lines one more than the @use that names the
                // block. The limit turns a block that uses itself, directly or through others,
                // into an error instead of endless recursion.
                if (depth > 8) fail(name, lineno, "blocks nested too deep");
                std::string bname(trim(body.substr(5)));
                auto it = std::find_if(blocks_.begin(), blocks_.end(), [&](auto& b) { return b.first == bname; });
                if (it == blocks_.end()) fail(name, lineno, "unknown block " + bname);
                for (const auto& bl : it->second) put(lineno, bl, extra + ind, depth + 1);
                return;
            }
            expanded.emplace_back(lineno, std::string(extra, ' ') + line);
        };
    for (const auto& [lineno, line] : lines) put(lineno, line, 0, 0);

    // Rows are built afresh for each pair, with their own indexes and parent links: two kinds and
    // two suffixes give four copies of the section.
    for (int kind : kinds) {
        for (const std::string& prompt : prompts) {
            // Stack of the open rows: position in rows_ by level.
            std::vector<std::size_t> open;
            std::vector<std::string> level0_seen;
            for (const auto& [lineno, line] : expanded) {
                std::size_t ind = indent_of(line);
                if (ind % 2) fail(name, lineno, "indent must be a multiple of two blanks");
                std::size_t level = ind / 2;
                // The size of `open` is the deepest level allowed here. It is 0 at the start, so
                // the first row must be a first word.
                if (level > open.size()) fail(name, lineno, "indented deeper than one level below its parent");
                // Has to come before next_index_[level] below, which has just kTreeLevels
                // counters.
                if (level >= static_cast<std::size_t>(kTreeLevels)) fail(name, lineno, "a command has at most ten words");
                // Drops the previous row of this level and whatever was open below it, which
                // leaves the parent last. After rows at levels 0, 1 and 2, a new row at level 1
                // cuts the stack to one entry and gets open[0] as its parent.
                open.resize(level);
                ParsedRow p = parse_row(std::string_view(line).substr(ind), name, lineno);
                TreeRowData d;
                d.level = static_cast<int>(level);
                // The counters start at 1 and run on through sections and texts, so an index is
                // unique within its level and index order is outline order.
                d.index = next_index_[level]++;
                d.command = p.word;
                d.executable = !p.exec.empty();
                d.paramcount = static_cast<int>(p.exec.size());
                for (std::size_t i = 0; i < p.exec.size(); ++i) d.execparam[i] = p.exec[i];
                d.description = p.description;
                if (level == 0) {
                    if (p.word.front() == '<' || p.word == "end_cmd")
                        fail(name, lineno, "a first word must be a keyword");
                    // The list starts empty for each kind and suffix, so the same word may be a
                    // first word in several modes.
                    for (auto& s : level0_seen)
                        if (iequals(s, p.word)) fail(name, lineno, "first word twice in one mode: " + p.word);
                    level0_seen.push_back(p.word);
                    if (d.index > 32767) fail(name, lineno, "too many first-word rows");
                    d.ref = kind;
                    d.prompt = prompt;
                    d.nextprompt = p.has_nextprompt ? p.nextprompt : prompt;
                    d.enabled = !p.off;
                    d.message = p.has_message ? p.message : "nill";
                    // Keeps one entry per word and kind even if several sections supply it, since
                    // count_do_commands decides by number whether a word is ambiguous. A row
                    // marked off is still listed; nodo is what keeps it out.
                    if (prompt == "#" && !p.nodo) {
                        bool dup = std::any_of(do_commands_.begin(), do_commands_.end(), [&](auto& dc) {
                            return dc.second == kind && iequals(dc.first, p.word);
                        });
                        if (!dup) do_commands_.emplace_back(p.word, kind);
                    }
                } else {
                    if (p.has_nextprompt || p.off || p.nodo)
                        fail(name, lineno, "->, off and nodo belong to first words only");
                    // This reference is used before the push_back below, which may move the rows
                    // in memory. For the same reason `open` holds positions and not pointers.
                    const TreeRowData& parent = rows_[open.back()];
                    if (parent.command == "end_cmd") fail(name, lineno, "end_cmd cannot have children");
                    d.ref = parent.index;
                    d.message = p.has_message ? p.message : "null";
                    // An end_cmd child leaves hasnext as it is; finish relies on that to find a
                    // parent whose children are all end_cmd.
                    if (p.word != "end_cmd") rows_[open.back()].hasnext = true;
                    if (p.word.front() == '<' &&
                        std::find(placeholders_.begin(), placeholders_.end(), p.word) == placeholders_.end())
                        placeholders_.push_back(p.word);
                }
                rows_.push_back(std::move(d));
                open.push_back(rows_.size() - 1);
            }
        }
    }
}

CompiledTree TreeCompiler::finish() {
    // A row whose only child is end_cmd needs no more words: the end_cmd row
    // would never be reached. Refuse it rather than compile a dead row.
    CompiledTree out;
    // The lists are moved out of the compiler, so finish is a one-time call after the last add.
    out.rows = std::move(rows_);
    out.placeholders = std::move(placeholders_);
    out.do_commands = std::move(do_commands_);
    // This check waits until all rows are read because an end_cmd row may stand before its
    // siblings, and hasnext is settled only after the last child. Indexes repeat between levels,
    // so the parent is looked up by level and index together.
    for (const auto& r : out.rows)
        if (r.command == "end_cmd" && r.level > 0) {
            auto parent = std::find_if(out.rows.begin(), out.rows.end(), [&](const TreeRowData& p) {
                return p.level == r.level - 1 && p.index == r.ref;
            });
            if (parent != out.rows.end() && !parent->hasnext)
                throw std::runtime_error(fmt::format("{} has end_cmd but no further words", parent->command));
        }
    return out;
}

CompiledTree compile_tree_texts(const std::vector<std::pair<std::string, std::string>>& named_texts) {
    // One compiler serves all the texts, so indexes run on and later texts can use the blocks of
    // earlier ones.
    TreeCompiler c;
    for (const auto& [name, text] : named_texts) c.add(text, name);
    return c.finish();
}

CompiledTree compile_tree_dir(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".tree") files.push_back(e.path());
    // Directory iteration has no fixed order. Sorting makes the row indexes repeatable, and it
    // means that a file with shared blocks must sort before the files that use them.
    std::sort(files.begin(), files.end());
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& f : files) texts.emplace_back(f.filename().string(), read_file(f));
    return compile_tree_texts(texts);
}

void write_compiled_tree(Db& db, const CompiledTree& tree) {
    // Adds rows without clearing the tables first. The placeholders below match the bind order,
    // which differs between level 0 and the others: ref is second here and eleventh there.
    Stmt l0 = db.prepare(
        "INSERT INTO tblsublabcmds (\"index\", ref, commandprompt, command, nextprompt, enabled, executable, "
        "paramcount, execparam1, execparam2, execparam3, hasnext, message, commanddesc, execparam4) "
        "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15)");
    std::vector<Stmt> ln;
    // ln[0] belongs to level 1, hence the r.level - 1 when a row picks its statement.
    for (int level = 1; level < kTreeLevels; ++level)
        ln.push_back(db.prepare(fmt::format(
            "INSERT INTO tblsublabcmds{} (\"index\", command, executable, paramcount, execparam1, execparam2, "
            "execparam3, hasnext, message, commanddesc, ref, execparam4) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)",
            level)));
    // Empty arguments and descriptions are stored as NULL; prompts, commands and messages are
    // bound as they are.
    auto opt = [](const std::string& s) -> Value { return s.empty() ? Value(Null{}) : Value(s); };
    for (const auto& r : tree.rows) {
        if (r.level == 0) {
            l0.reset();
            l0.bind_all({std::int64_t(r.index), std::int64_t(r.ref), r.prompt, r.command, r.nextprompt,
                         std::int64_t(r.enabled), std::int64_t(r.executable), std::int64_t(r.paramcount),
                         opt(r.execparam[0]), opt(r.execparam[1]), opt(r.execparam[2]), std::int64_t(r.hasnext),
                         r.message, opt(r.description), opt(r.execparam[3])});
            l0.run();
        } else {
            Stmt& s = ln[static_cast<std::size_t>(r.level - 1)];
            s.reset();
            s.bind_all({std::int64_t(r.index), r.command, std::int64_t(r.executable), std::int64_t(r.paramcount),
                        opt(r.execparam[0]), opt(r.execparam[1]), opt(r.execparam[2]), std::int64_t(r.hasnext),
                        r.message, opt(r.description), std::int64_t(r.ref), opt(r.execparam[3])});
            s.run();
        }
    }
    Stmt syn = db.prepare("INSERT INTO tblevalsyntax (syntax_id, syntax) VALUES (?1, ?2)");
    // Incremented before use, so the first placeholder gets syntax_id 1 and the ids follow
    // first-use order.
    std::int64_t id = 0;
    for (const auto& p : tree.placeholders) {
        syn.reset();
        syn.bind_all({++id, p});
        syn.run();
    }
    Stmt dos = db.prepare("INSERT INTO prevmodecmds (command, devindex) VALUES (?1, ?2)");
    for (const auto& [cmd, kind] : tree.do_commands) {
        dos.reset();
        dos.bind_all({cmd, std::int64_t(kind)});
        dos.run();
    }
}

void compile_command_tree(SeedContext& ctx) {
    fs::path dir = ctx.data_dir / "tree";
    // A data directory without a tree folder is not an error; the database is then left as it was.
    if (!fs::is_directory(dir)) return;
    write_compiled_tree(ctx.db, compile_tree_dir(dir));
}

std::shared_ptr<const CommandTree> build_tree(const CompiledTree& tree) {
    // build takes its arguments by value, so the rows are copied and the compiled tree stays
    // usable.
    return CommandTree::build(tree.rows, tree.placeholders, tree.do_commands);
}

}  // namespace velmora
