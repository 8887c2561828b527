/*
 * Turns the template text into sections and answers lookups by show text and model. The text is
 * cut into lines, the lines are grouped under their keys, and an index from key to section
 * positions serves the lookups. The application's caches keep one parsed copy, replaced when the
 * file's time or size differs, while earlier holders keep theirs through the shared pointer. A
 * file that cannot be read is reported on stderr and gives no sections. Body lines are split into
 * fields separately, as views into the line.
 */
#include "show/template.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "common/app.h"
#include "common/text.h"

namespace velmora {

namespace {

// Lines of an 8-bit text file: CR LF ends a line; a lone LF or CR too.
std::vector<std::string_view> file_lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out.push_back(text.substr(start, i - start));
            // CR LF must count as one ending: a second, empty line here would end a template
            // section after its key.
            if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // Keeps a last line that has no ending; text that ends with CR LF gets no extra empty line.
    if (start < n) out.push_back(text.substr(start));
    return out;
}

}  // namespace

TemplateFile TemplateFile::parse(std::string_view content) {
    TemplateFile f;
    // These are views into `content`, so the key, models and body are copied into strings.
    const auto lines = file_lines(content);
    std::size_t i = 0;
    while (i < lines.size()) {
        std::string_view key = lines[i++];
        if (key.empty()) continue;  // an empty line between sections
        TemplateSection s;
        const std::size_t bar = key.find('|');
        if (bar == std::string_view::npos) {
            s.key = std::string(key);
        } else {
            s.key = std::string(key.substr(0, bar));
            const std::string_view list = key.substr(bar + 1);
            std::size_t start = 0;
            // Runs one step past the end so that the last name is stored without a closing comma:
            // "2501,,2503" gives 2501 and 2503, the empty piece being dropped.
            for (std::size_t j = 0; j <= list.size(); ++j)
                if (j == list.size() || list[j] == ',') {
                    std::string_view m = trim(list.substr(start, j - start));
                    if (!m.empty()) s.models.emplace_back(m);
                    start = j + 1;
                }
            if (s.models.empty()) s.key = std::string(key);  // a bare "|" is part of the key
        }
        // The section ends at the first empty line as read (or the end of the file).
        while (i < lines.size() && !lines[i].empty()) s.body.emplace_back(lines[i++]);
        // The size before the push is the index this section is about to get, so the two lines
        // must stay in this order.
        f.by_key_[s.key].push_back(f.sections_.size());
        f.sections_.push_back(std::move(s));
    }
    return f;
}

std::shared_ptr<const TemplateFile> TemplateFile::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    // An empty file sets the fail bit on `buf`, not on `in`, so it passes here and parses to no
    // sections.
    if (!in) {
        fmt::print(stderr, "velmora: show template file {} cannot be read\n", path.string());
        return std::make_shared<const TemplateFile>();
    }
    return std::make_shared<const TemplateFile>(parse(buf.str()));
}

namespace {

// The parsed template file in the application's caches, with the time and
// size the file had when it was read.
struct KeptTemplates {
    std::shared_ptr<const TemplateFile> show_templates;
    std::filesystem::file_time_type show_templates_mtime{};
    std::uintmax_t show_templates_size = 0;
};

}  // namespace

std::shared_ptr<const TemplateFile> show_templates(App& app) {
    // The template file is read-only data: it is parsed once and read again
    // only when it changed on disk.
    KeptTemplates& c = app.caches.get<KeptTemplates>();
    const auto path = app.program_folder / kShowTemplateFile;
    std::error_code ec;
    const auto mtime = std::filesystem::last_write_time(path, ec);
    // Skipped after a failed time query, because a successful size query would clear `ec` and hide
    // that failure.
    const auto size = ec ? 0 : std::filesystem::file_size(path, ec);
    if (ec) {
        fmt::print(stderr, "velmora: show template file {} cannot be read\n", path.string());
        c.show_templates.reset();
        return std::make_shared<const TemplateFile>();
    }
    if (c.show_templates && c.show_templates_mtime == mtime && c.show_templates_size == size) return c.show_templates;
    c.show_templates = TemplateFile::load(path);
    c.show_templates_mtime = mtime;
    c.show_templates_size = size;
    return c.show_templates;
}

// The pointers lead into `sections_`, so the caller must keep the TemplateFile alive while using
// them.
std::vector<const TemplateSection*> TemplateFile::sections(std::string_view text, std::string_view model) const {
    std::vector<const TemplateSection*> any, own;
    auto it = by_key_.find(std::string(text));
    if (it == by_key_.end()) return any;
    for (std::size_t idx : it->second) {
        const TemplateSection& s = sections_[idx];
        if (s.models.empty()) {
            any.push_back(&s);
        } else {
            for (const auto& m : s.models)
                if (iequals(m, model)) {
                    own.push_back(&s);
                    // A model listed twice still returns the section once.
                    break;
                }
        }
    }
    return own.empty() ? any : own;
}

std::vector<const TemplateSection*> TemplateFile::sections(std::string_view text) const {
    std::vector<const TemplateSection*> out;
    auto it = by_key_.find(std::string(text));
    if (it == by_key_.end()) return out;
    for (std::size_t idx : it->second)
        if (sections_[idx].models.empty()) out.push_back(&sections_[idx]);
    return out;
}

void split_template_line(std::string_view line, std::string_view& lead, std::vector<TemplateField>& fields) {
    fields.clear();
    std::size_t dollar = line.find('$');
    // Without a "$" the lead is the whole line and the loop does not run.
    lead = line.substr(0, dollar);
    while (dollar != std::string_view::npos) {
        const std::size_t start = dollar + 1;
        const std::size_t next = line.find('$', start);
        TemplateField f;
        f.piece = line.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
        const std::size_t blank = f.piece.find(' ');
        f.name = f.piece.substr(0, blank);
        f.tail = blank == std::string_view::npos ? std::string_view() : f.piece.substr(blank);
        std::string_view t = f.tail;
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        // In "Up $a min" the tail without its blank is "min", found at index 6, so the column is
        // 7.
        f.tail_column = t.empty() ? 1 : line.find(t) + 1;
        fields.push_back(f);
        dollar = next;
    }
}

int uptime_minutes(const std::tm& now, int start_hour, int start_minute) {
    int m = 60 * (now.tm_hour - start_hour) + (now.tm_min - start_minute);
    // Loaded at 23:50 and asked at 00:10, the difference is -1420, and adding 1440 gives 20
    // minutes.
    if (m < 0) m += 24 * 60;
    return m;
}

}  // namespace velmora
