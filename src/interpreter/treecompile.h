// Compiler of the authored command-word tree (data/tree/*.tree).
//
// The outline holds one tree row per line, indented by two blanks per level:
//
//   # comment
//   @block NAME              a reusable subtree, written from indent 0,
//     ...                    up to the next line that starts with "@"
//   @mode KINDS PROMPT...    a section: the rows below are valid for each
//                            listed device kind (router, switch, host; several
//                            joined by ",") in each listed mode suffix
//   configure ->(config)# "Enter configuration mode"
//     terminal msg="Enter configuration commands, one per line.  End with CNTL/Z." "..."
//   hostname "Set system's network name"
//     <WORD> exec=hostname "This system's network name"
//   reload off              (a first word whose one-word form is disabled)
//   interface ->(config-if)#
//     @use interface-types   the block's rows, indented to this place
//
// A row: the word (keyword, "<placeholder>" or end_cmd), then attributes:
//   ->PROMPT      level 0: mode suffix after the command (default: the section's)
//   exec=A,B      the executor runs with these arguments (setting or column names)
//   msg="TEXT"    the reply ("\n" is a line break); default "nill" / "null"
//   off           level 0: the one-word command is disabled
//   nodo          level 0 of "#": not offered after "do"
//   "TEXT"        the help description
// A row needs more words when it has children other than end_cmd; an end_cmd
// child makes them optional and carries the executor of the shorter command.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "interpreter/tree.h"

namespace velmora {

class Db;
struct SeedContext;

struct CompiledTree {
    std::vector<TreeRowData> rows;
    std::vector<std::string> placeholders;               // tblevalsyntax, in first-use order
    std::vector<std::pair<std::string, int>> do_commands;  // prevmodecmds
};

class TreeCompiler {
public:
    // Adds one outline text; `name` names it in error messages. Blocks stay
    // defined for the texts added later.
    void add(const std::string& text, const std::string& name);
    CompiledTree finish();

private:
    void emit_section(const std::vector<std::pair<std::size_t, std::string>>& lines, const std::string& name,
                      const std::vector<int>& kinds, const std::vector<std::string>& prompts);

    std::vector<std::pair<std::string, std::vector<std::string>>> blocks_;
    std::vector<TreeRowData> rows_;
    std::vector<std::string> placeholders_;
    std::vector<std::pair<std::string, int>> do_commands_;
    std::vector<int> next_index_ = std::vector<int>(kTreeLevels, 1);
};

// Compiles outline texts into rows (throws std::runtime_error naming the
// text and line of a fault).
CompiledTree compile_tree_texts(const std::vector<std::pair<std::string, std::string>>& named_texts);
CompiledTree compile_tree_dir(const std::filesystem::path& dir);
// Writes the rows into the ten tree tables, tblevalsyntax and prevmodecmds.
void write_compiled_tree(Db& db, const CompiledTree& tree);
// The seed tool's step: data/tree/*.tree into the database.
void compile_command_tree(SeedContext& ctx);
// The in-memory tree of compiled rows (tests build it straight from text).
std::shared_ptr<const CommandTree> build_tree(const CompiledTree& tree);

}  // namespace velmora
