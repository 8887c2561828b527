// The show template file: canned output of the show commands, one section per
// canonical show text, with template fields ("$" and a name) where a value of
// the console device or of an interface belongs.
//
// Layout: a key line (the canonical text, compared whole and with case), the
// body lines (never empty), then one empty line that ends the section. Empty
// lines between sections are allowed. A key line may carry a model list after
// "|" ("show Router version|2501,2503"): such a section answers only devices of
// those models, and when one answers, the sections without a list of the same
// text are left out. Readers that compare key lines whole never see them.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

inline constexpr const char* kShowTemplateFile = "showcommands.txt";

struct TemplateSection {
    std::string key;                  // the canonical text
    std::vector<std::string> models;  // empty: every model
    std::vector<std::string> body;
};

class TemplateFile {
public:
    static TemplateFile parse(std::string_view content);
    // The parsed file. A missing or unreadable file gives an empty template
    // file.
    static std::shared_ptr<const TemplateFile> load(const std::filesystem::path& path);

    // Sections whose key line equals `text`, in file order; the sections for
    // `model` alone when there are any.
    std::vector<const TemplateSection*> sections(std::string_view text, std::string_view model) const;
    // Sections whose key line equals `text` without a model list.
    std::vector<const TemplateSection*> sections(std::string_view text) const;

    const std::vector<TemplateSection>& all() const { return sections_; }

private:
    std::vector<TemplateSection> sections_;
    std::unordered_map<std::string, std::vector<std::size_t>> by_key_;
};

struct App;
// The show template file of the program folder, kept in the application's
// caches and read again only when it changed on disk.
std::shared_ptr<const TemplateFile> show_templates(App& app);

// One template field of a body line: the name (up to the first blank) and the
// tail (the rest up to the next "$", beginning with that blank), with the tail
// column: the 1-based position in the whole line of the first occurrence of
// the tail without its leading blanks (1 when that is empty).
struct TemplateField {
    std::string_view piece;
    std::string_view name;
    std::string_view tail;
    std::size_t tail_column = 1;
};

// Splits a body line at every "$": the text before the first "$" and the fields.
void split_template_line(std::string_view line, std::string_view& lead, std::vector<TemplateField>& fields);

// Whole minutes since the console was loaded at start_hour:start_minute; a
// console left open across midnight keeps counting.
int uptime_minutes(const std::tm& now, int start_hour, int start_minute);

}  // namespace velmora
