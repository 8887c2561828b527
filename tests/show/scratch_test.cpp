/*
 * Checks how printed lines survive in a ScratchOutput and how they reach the pager. Lines go in
 * through print, then come out either appended to a string by read_back or appended to the app's
 * page buffer by load_output_to_pager. Neither the buffer nor an already raised paging flag is
 * reset by a load.
 */
#include "show/scratch.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(ScratchOutput, ReadBackDropsEmptyLinesKeepsBlankLinesAndSplitsPrintedBreaks) {
    ScratchOutput s;
    s.open();
    s.print("first");
    s.print("");
    s.print("   ");
    s.print("two\r\nlines");
    s.print("lone\nbreak");
    std::string out = "kept\r\n";
    s.read_back(out);
    EXPECT_EQ(out, "kept\r\nfirst\r\n   \r\ntwo\r\nlines\r\nlone\r\nbreak\r\n");
    s.open();
    EXPECT_TRUE(s.empty());
}

TEST(ScratchOutput, PagingStartsAtTwentyLines) {
    // 19 and 20 sit on either side of the limit; with 0 lines the output is still marked pending.
    for (int n : {0, 1, 19, 20, 21, 45}) {
        App app;
        ScratchOutput s;
        for (int i = 0; i < n; ++i) s.print("line " + std::to_string(i));
        load_output_to_pager(app, s);
        EXPECT_TRUE(app.state.out.show_output_pending) << n;
        EXPECT_EQ(app.state.out.paging_active, n >= 20) << n;
    }
}

TEST(ScratchOutput, LoaderAppendsWithoutEmptyingEither) {
    App app;
    ScratchOutput s;
    s.print("debug one");
    s.print("");
    load_output_to_pager(app, s);
    load_output_to_pager(app, s);
    EXPECT_EQ(app.state.out.page_buffer, "debug one\r\ndebug one\r\n");
    EXPECT_FALSE(s.empty());
    EXPECT_FALSE(app.state.out.paging_active);

    // A paging flag already raised stays raised.
    App other;
    other.state.out.paging_active = true;
    load_output_to_pager(other, ScratchOutput{});
    EXPECT_TRUE(other.state.out.paging_active);
    EXPECT_TRUE(other.state.out.show_output_pending);
    EXPECT_EQ(other.state.out.page_buffer, "");
}
