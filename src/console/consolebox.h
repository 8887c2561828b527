// The console's text box without a window: the text (lines joined by CR LF),
// the caret, the lock that refuses one key's edit, and the queue of keys that
// handlers send, delivered after the current key in the order sent.
//
// Writers replace the tail of the text (the part after a kept prefix); the box
// keeps the start of every line and remembers the lowest changed offset, so
// that a view repaints only the tail and a key costs no more than the lines it
// touches, however long the console has grown.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::console {

enum class KeyCode { Char, Enter, Backspace, Tab, CtrlZ, CtrlCaret, Up, Down, Left, Right, Delete, End };

struct Key {
    KeyCode code = KeyCode::Char;
    char ch = 0;  // the character of a Char key
    static Key character(char c) { return {KeyCode::Char, c}; }
    static Key of(KeyCode k) { return {k, 0}; }
    bool operator==(const Key&) const = default;
};

class ConsoleBox {
public:
    static constexpr std::size_t npos = std::string::npos;

    ConsoleBox();

    const std::string& text() const { return text_; }
    std::size_t size() const { return text_.size(); }
    std::size_t caret() const { return caret_; }

    // Lines split at CR LF: count, start offset and text of line i.
    std::size_t line_count() const { return starts_.size(); }
    std::size_t last_line() const { return starts_.size() - 1; }
    std::size_t line_start(std::size_t i) const { return starts_[i]; }
    std::size_t line_end(std::size_t i) const;  // offset of the line's CR LF, or the text's end
    std::string_view line(std::size_t i) const;
    std::size_t line_of(std::size_t offset) const;

    // Rewriting: the whole text, the text plus s, the first `keep` characters plus s.
    // The caret goes to the end of the text.
    void set_text(std::string_view s) { replace_tail(0, s); }
    void append(std::string_view s) { replace_tail(text_.size(), s); }
    void replace_tail(std::size_t keep, std::string_view s);
    // The whole text replaced by s; only the part after what they share changes.
    void rewrite(std::string_view s);

    // The box's own editing at the caret.
    void insert_at_caret(std::string_view s);
    void delete_before_caret();
    void delete_after_caret();
    void caret_left();
    void caret_right();
    void caret_up();
    void caret_down();
    void caret_to_line_end();
    void set_caret(std::size_t offset);

    // The lock lasts for one key: the key-down handler clears it.
    void lock() { locked_ = true; }
    void unlock() { locked_ = false; }
    bool locked() const { return locked_; }

    // Keys sent by the handlers.
    void send(KeyCode k) { queue_.push_back(Key::of(k)); }
    bool has_queued() const { return !queue_.empty(); }
    Key next_queued();
    void clear_queue() { queue_.clear(); }

    // Lowest offset changed since the last call (npos when nothing changed).
    std::size_t take_changed_from();
    // Position in a view that writes each line break as one character.
    std::size_t view_position(std::size_t offset) const { return offset - line_of(offset); }

private:
    void splice(std::size_t pos, std::size_t erase, std::string_view insert);
    void mark_changed(std::size_t pos);
    std::size_t column() const { return caret_ - starts_[line_of(caret_)]; }

    std::string text_;
    std::vector<std::size_t> starts_;
    std::size_t caret_ = 0;
    bool locked_ = false;
    std::deque<Key> queue_;
    std::size_t changed_from_ = npos;
};

// Line breaks other than CR LF in text that goes into the console become CR LF.
std::string normalize_line_breaks(std::string_view s);

}  // namespace velmora::console
