/*
 * Splits action lines into words and renders a database table as plain text. The two functions
 * share no state: one works on the string alone, the other reads through the open database it is
 * given.
 */
#include "designer/replaytext.h"

#include <fmt/format.h>

#include <cmath>

#include "common/text.h"

namespace velmora::designer {

// A quote counts only at the start of a word: `a"b c"` gives `a"b` and `c"`, while `"a b"c` gives
// `a b` and `c`.
std::optional<std::vector<std::string>> split_action(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Trailing blanks end here; without this check line[i] would be read past the end.
        if (i >= line.size()) break;
        std::string w;
        if (line[i] == '"') {
            auto close = line.find('"', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            w = std::string(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
        }
        words.push_back(std::move(w));
    }
    return words;
}

std::string dump_table(Db& db, const std::string& table) {
    std::string out = table + "\n";
    Stmt s = db.prepare(fmt::format("SELECT * FROM {} ORDER BY rowid", Db::ident(table)));
    while (s.next()) {
        for (int i = 0; i < s.column_count(); ++i) {
            if (i) out += '|';
            Value v = s.value(i);
            // The separator is already written, so a null leaves an empty field: 1, null, 3 prints
            // as "1||3".
            if (std::holds_alternative<Null>(v)) continue;
            if (s.column_name(i) == "connected") {
                out += s.integer(i) ? "True" : "False";
            } else if (auto* n = std::get_if<std::int64_t>(&v)) {
                out += std::to_string(*n);
            } else if (auto* d = std::get_if<double>(&v)) {
                // Under the default rounding mode halves go to the even neighbour: 2.5 prints as
                // 2, 3.5 as 4.
                out += std::to_string(static_cast<long long>(std::nearbyint(*d)));
            } else {
                out += std::get<std::string>(v);
            }
        }
        out += '\n';
    }
    return out;
}

}  // namespace velmora::designer
