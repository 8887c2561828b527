// The text box under the console: line bookkeeping, the changed tail that a
// view repaints, and caret moves across line breaks.
#include <gtest/gtest.h>

#include "console/consolebox.h"
#include "console/keyscript.h"

using namespace velmora::console;

TEST(ConsoleBox, LinesFollowEveryEdit) {
    ConsoleBox b;
    b.set_text("ab\r\ncd\r\n");
    ASSERT_EQ(b.line_count(), 3u);
    EXPECT_EQ(b.line(1), "cd");
    EXPECT_EQ(b.line(2), "");
    b.take_changed_from();
    b.append("ef\r\ngh");
    EXPECT_EQ(b.take_changed_from(), 8u);  // the start of the line that changed
    EXPECT_EQ(b.line_count(), 4u);
    EXPECT_EQ(b.line(3), "gh");
    b.replace_tail(2, "X");
    EXPECT_EQ(b.text(), "abX");
    EXPECT_EQ(b.line_count(), 1u);
    EXPECT_EQ(b.take_changed_from(), 0u);
    EXPECT_EQ(b.take_changed_from(), ConsoleBox::npos);
    // a cut that splits a line break leaves no half break behind in the lines
    b.set_text("a\r\nb");
    b.replace_tail(2, "c");
    EXPECT_EQ(b.line_count(), 1u);
    EXPECT_EQ(b.line(0), "a\rc");
}

TEST(ConsoleBox, OtherLineBreaksBecomeCrLf) {
    ConsoleBox b;
    b.set_text("a\nb\rc\r\nd");
    EXPECT_EQ(b.text(), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(b.line_count(), 4u);
}

TEST(ConsoleBox, CaretMovesTreatALineBreakAsOnePlace) {
    ConsoleBox b;
    b.set_text("abc\r\nde\r\n");
    EXPECT_EQ(b.caret(), b.size());
    b.caret_up();
    EXPECT_EQ(b.caret(), 5u);  // start of "de"
    b.caret_to_line_end();
    EXPECT_EQ(b.caret(), 7u);
    b.caret_up();
    EXPECT_EQ(b.caret(), 2u);  // same column on "abc"
    b.caret_right();
    b.caret_right();
    EXPECT_EQ(b.caret(), 5u);
    b.caret_left();
    EXPECT_EQ(b.caret(), 3u);
    b.set_caret(4);  // between CR and LF: end of the line instead
    EXPECT_EQ(b.caret(), 3u);
    b.set_caret(5);
    b.delete_before_caret();  // deletes the whole line break
    EXPECT_EQ(b.text(), "abcde\r\n");
    b.insert_at_caret("X");
    EXPECT_EQ(b.text(), "abcXde\r\n");
    EXPECT_EQ(b.view_position(b.size()), b.size() - 1);
}

TEST(KeyScript, NamesAndLiterals) {
    auto keys = parse_key_script("a{Tab}\n{Up}{Down}{Left}{Right}{Delete}{Backspace}{End}{Ctrl+Z}{Ctrl+^}{Enter}{{}}\r\n");
    std::vector<Key> want = {Key::character('a'), Key::of(KeyCode::Tab),       Key::of(KeyCode::Enter),
                             Key::of(KeyCode::Up), Key::of(KeyCode::Down),     Key::of(KeyCode::Left),
                             Key::of(KeyCode::Right), Key::of(KeyCode::Delete), Key::of(KeyCode::Backspace),
                             Key::of(KeyCode::End), Key::of(KeyCode::CtrlZ),    Key::of(KeyCode::CtrlCaret),
                             Key::of(KeyCode::Enter), Key::character('{'),      Key::character('}'),
                             Key::of(KeyCode::Enter)};
    EXPECT_EQ(keys, want);
    EXPECT_THROW(parse_key_script("{Home}"), KeyScriptError);
    EXPECT_THROW(parse_key_script("abc{Tab"), KeyScriptError);
}
