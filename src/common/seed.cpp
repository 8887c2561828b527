/*
 * Fills database tables from tab-separated row files and records which data they were built from.
 * load_row_files hands the .tsv files under "rows" to load_row_file in sorted order; each file
 * names its table by its stem and its columns by its first significant line, and the later lines
 * become inserts. compute_data_version condenses a data folder into one hash, and write_seed_meta
 * stores a version string with a salt derived from it and a password verifier.
 */
#include "common/seed.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "common/paths.h"
#include "common/session.h"
#include "common/sha256.h"
#include "common/text.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

// Decodes one field; file and line serve only the error messages. A backslash followed by "t"
// becomes a tab, which is how a value can hold the character that separates fields.
std::string unescape(std::string_view v, const fs::path& file, std::size_t line) {
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\') {
            out += v[i];
            continue;
        }
        // Checked before the switch steps past the backslash, which would otherwise read beyond
        // the view.
        if (i + 1 >= v.size())
            throw std::runtime_error(fmt::format("{}:{}: backslash at end of value", file.string(), line));
        switch (v[++i]) {
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default:
                throw std::runtime_error(fmt::format("{}:{}: unknown escape \\{}", file.string(), line, v[i]));
        }
    }
    return out;
}

std::vector<std::string_view> split_tabs(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // Running i up to line.size() inclusive emits the last field, which no tab ends. "a", two tabs
    // and "b" give three fields, the middle one empty; an empty line gives one empty field. The
    // views point into the line's text, which must outlive them.
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == '\t') {
            out.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

}  // namespace

void load_row_file(Db& db, const fs::path& file) {
    std::string table = file.stem().string();
    if (!db.table_exists(table))
        throw std::runtime_error(fmt::format("{}: no table {} in the schema", file.string(), table));
    std::string text = read_file(file);
    std::vector<std::string> columns;
    std::optional<Stmt> insert;
    std::size_t lineno = 0;
    for (std::string_view line : split_lines(text)) {
        ++lineno;
        // Skipped lines still count in lineno, so errors point at the real line. The test also
        // applies after the header, so a data row cannot begin with "#".
        if (line.empty() || line.front() == '#') continue;
        auto fields = split_tabs(line);
        // Until columns is filled, the line is taken as the header. Names match the schema without
        // regard to case, and an unknown one stops the load before anything is inserted.
        if (columns.empty()) {
            auto known = db.column_names(table);
            for (auto f : fields) {
                std::string c(trim(f));
                bool found = std::any_of(known.begin(), known.end(), [&](const std::string& k) { return iequals(k, c); });
                if (!found)
                    throw std::runtime_error(
                        fmt::format("{}:{}: no column {} in table {}", file.string(), lineno, c, table));
                columns.push_back(Db::ident(c));
            }
            std::string placeholders;
            for (std::size_t i = 0; i < columns.size(); ++i) placeholders += i ? ",?" : "?";
            insert.emplace(db.prepare(fmt::format("INSERT INTO {} ({}) VALUES ({})", Db::ident(table),
                                                  join(columns, ","), placeholders)));
            continue;
        }
        // The insert statement exists by now, since it is prepared in the same pass that fills
        // columns. Missing trailing values are not padded: the counts must agree.
        if (fields.size() != columns.size())
            throw std::runtime_error(fmt::format("{}:{}: {} values for {} columns", file.string(), lineno,
                                                 fields.size(), columns.size()));
        // One prepared statement serves all rows, so it is reset before the next values are bound.
        insert->reset();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // Null is recognised on the raw field, because unescape would reject "\N" as an
            // unknown escape. An empty field is stored as empty text, not null; a literal "\N" is
            // written with its backslash doubled.
            if (fields[i] == "\\N")
                insert->bind(static_cast<int>(i + 1), Null{});
            else
                insert->bind(static_cast<int>(i + 1), unescape(fields[i], file, lineno));
        }
        try {
            insert->run();
        } catch (const DbError& e) {
            throw std::runtime_error(fmt::format("{}:{}: {}", file.string(), lineno, e.what()));
        }
    }
}

void load_row_files(SeedContext& ctx) {
    fs::path dir = ctx.data_dir / "rows";
    if (!fs::is_directory(dir)) return;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".tsv") files.push_back(e.path());
    // Directory iteration has no specified order; sorting makes the load order repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) load_row_file(ctx.db, f);
}

std::string compute_data_version(const fs::path& data_dir, const std::string& extra) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(data_dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::string all;
    for (const auto& f : files) {
        std::string rel = fs::relative(f, data_dir).generic_string();
        std::string content = read_file(f);
        // Each file adds its relative path, size and content hash, so a rename changes the version
        // as an edit does. Paths use forward slashes and are relative, which keeps the folder's
        // own location out of the result.
        all += fmt::format("{}\n{}\n{}\n", rel, content.size(), sha256_hex(content));
    }
    all += sha256_hex(extra);
    return sha256_hex(all);
}

void write_seed_meta(Db& db, const std::string& data_version, const std::string& password) {
    // The salt follows the data so that the same sources build the same seed.
    std::string salt = sha256_hex("velmora-salt:" + data_version).substr(0, 32);
    // Clears every row of db_meta, not just the three names written next.
    db.exec("DELETE FROM db_meta");
    db.exec("INSERT INTO db_meta (name, value) VALUES ('data_version', ?1)", {data_version});
    db.exec("INSERT INTO db_meta (name, value) VALUES ('password_salt', ?1)", {salt});
    db.exec("INSERT INTO db_meta (name, value) VALUES ('password_verifier', ?1)",
            {password_verifier(salt, password)});
}

}  // namespace velmora
