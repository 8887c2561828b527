/*
 * Keeps the console text as one string beside a table of line start offsets, and passes each text
 * edit through splice, which updates both and records the lowest changed line. Line lookups and
 * caret moves read that table instead of scanning the text. splice leaves the caret alone, so the
 * editing methods place it afterwards. Line breaks are two characters, CR LF, and the caret and
 * delete methods step over them as a pair.
 */
#include "console/consolebox.h"

#include <algorithm>

namespace velmora::console {

ConsoleBox::ConsoleBox() : starts_{0} {}

std::size_t ConsoleBox::line_end(std::size_t i) const {
    return i + 1 < starts_.size() ? starts_[i + 1] - 2 : text_.size();
}

std::string_view ConsoleBox::line(std::size_t i) const {
    std::size_t b = starts_[i];
    return std::string_view(text_).substr(b, line_end(i) - b);
}

std::size_t ConsoleBox::line_of(std::size_t offset) const {
    auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<std::size_t>(it - starts_.begin()) - 1;
}

void ConsoleBox::splice(std::size_t pos, std::size_t erase, std::string_view insert) {
    pos = std::min(pos, text_.size());
    std::size_t l = line_of(pos);
    text_.replace(pos, erase, insert);
    // Everything before line l is unchanged, its line break included.
    starts_.resize(l + 1);
    // After a break is found, the two increments together move i past CR and LF, to the start just
    // stored.
    for (std::size_t i = starts_[l]; i + 1 < text_.size(); ++i) {
        i = text_.find("\r\n", i);
        if (i == std::string::npos) break;
        starts_.push_back(i + 2);
        ++i;
    }
    // Marks the start of the edited line, not pos itself, so a view repaints whole lines.
    mark_changed(starts_[l]);
}

void ConsoleBox::mark_changed(std::size_t pos) {
    if (changed_from_ == npos || pos < changed_from_) changed_from_ = pos;
}

std::size_t ConsoleBox::take_changed_from() {
    std::size_t c = changed_from_;
    changed_from_ = npos;
    return c;
}

void ConsoleBox::replace_tail(std::size_t keep, std::string_view s) {
    keep = std::min(keep, text_.size());
    if (s.find_first_of("\r\n") != std::string_view::npos) {
        std::string n = normalize_line_breaks(s);
        splice(keep, text_.size() - keep, n);
    } else {
        splice(keep, text_.size() - keep, s);
    }
    caret_ = text_.size();
}

void ConsoleBox::rewrite(std::string_view s) {
    std::size_t n = std::min(s.size(), text_.size());
    std::size_t same = 0;
    while (same < n && s[same] == text_[same]) ++same;
    // Copied before the edit, since splice changes the text that s may view.
    std::string tail(s.substr(same));  // s may point into the text itself
    replace_tail(same, tail);
}

void ConsoleBox::insert_at_caret(std::string_view s) {
    std::size_t at = caret_;
    splice(at, 0, s);
    caret_ = at + s.size();
}

void ConsoleBox::delete_before_caret() {
    if (caret_ == 0) return;
    std::size_t l = line_of(caret_);
    if (caret_ == starts_[l]) {
        // The caret is not 0 here, so a line start has a CR LF right before it.
        std::size_t at = caret_ - 2;  // the line break before this line
        splice(at, 2, {});
        caret_ = at;
    } else {
        std::size_t at = caret_ - 1;
        splice(at, 1, {});
        caret_ = at;
    }
}

void ConsoleBox::delete_after_caret() {
    if (caret_ >= text_.size()) return;
    std::size_t l = line_of(caret_);
    splice(caret_, caret_ == line_end(l) ? 2 : 1, {});
}

void ConsoleBox::caret_left() {
    if (caret_ == 0) return;
    std::size_t l = line_of(caret_);
    caret_ = caret_ == starts_[l] ? caret_ - 2 : caret_ - 1;
}

void ConsoleBox::caret_right() {
    if (caret_ >= text_.size()) return;
    std::size_t l = line_of(caret_);
    // Below the text's end, a caret at a line end stands before a break, so line l + 1 exists.
    caret_ = caret_ == line_end(l) ? starts_[l + 1] : caret_ + 1;
}

void ConsoleBox::caret_up() {
    std::size_t l = line_of(caret_);
    if (l == 0) return;
    std::size_t col = caret_ - starts_[l];
    // The column is cut to the shorter line: from column 7 onto a line of 3 characters the caret
    // lands at 3.
    caret_ = starts_[l - 1] + std::min(col, line_end(l - 1) - starts_[l - 1]);
}

void ConsoleBox::caret_down() {
    std::size_t l = line_of(caret_);
    if (l + 1 >= starts_.size()) return;
    std::size_t col = caret_ - starts_[l];
    caret_ = starts_[l + 1] + std::min(col, line_end(l + 1) - starts_[l + 1]);
}

void ConsoleBox::caret_to_line_end() { caret_ = line_end(line_of(caret_)); }

void ConsoleBox::set_caret(std::size_t offset) {
    offset = std::min(offset, text_.size());
    std::size_t l = line_of(offset);
    if (offset > line_end(l)) offset = line_end(l);  // never between CR and LF
    caret_ = offset;
}

// The queue must not be empty; ask has_queued first.
Key ConsoleBox::next_queued() {
    Key k = queue_.front();
    queue_.pop_front();
    return k;
}

std::string normalize_line_breaks(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\r') {
            out += "\r\n";
            // Skips the LF of a CR LF pair, which would otherwise become a second break.
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace velmora::console
