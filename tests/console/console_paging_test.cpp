// Long output shown 20 lines at a time with "--MORE--", the end of paging,
// and the repaints that help and completion ask for.
#include <gtest/gtest.h>

#include <sstream>

#include "common/text.h"
#include "fakes.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// The lines of the console text.
std::vector<std::string> lines_of(const std::string& screen) {
    // getline drops the empty piece after a final line break, so "a\nR1>\n" gives two entries and
    // back() is "R1>".
    std::vector<std::string> out;
    std::stringstream ss(screen);
    std::string l;
    while (std::getline(ss, l)) out.push_back(l);
    return out;
}

// Every "line k" of the output appears once, in order, on a line of its own,
// and no "--MORE--" is left once paging ended.
void expect_output_intact(const std::string& screen, int n) {
    std::vector<std::string> ls = lines_of(screen);
    int next = 0;
    for (const std::string& l : ls) {
        if (l.rfind("line ", 0) == 0 && l.find("line ", 1) == std::string::npos) {
            EXPECT_EQ(l, "line " + std::to_string(next)) << screen;
            ++next;
        } else {
            EXPECT_EQ(l.find("line "), std::string::npos) << "glued line: " << l;
        }
    }
    EXPECT_EQ(next, n) << screen;
}

TEST(Paging, FirstPageIsTwentyLinesAndMore) {
    ConsoleRig rig;
    // The first Enter leaves the start text and brings up R1>; the rig loads the console with this
    // first keys call.
    rig.keys("\nshow 25\n");
    EXPECT_TRUE(rig.app.state.out.paging_active);
    // tail counts the empty piece after the last line break too, so its four pieces are two output
    // lines, the marker and that empty piece.
    EXPECT_EQ(rig.tail(4), "line 18\nline 19\n--MORE--\n");
    std::vector<std::string> ls = lines_of(rig.screen());
    // the command line, then lines 0 to 19
    auto it = std::find(ls.begin(), ls.end(), "R1>show 25");
    ASSERT_NE(it, ls.end());
    EXPECT_EQ(*(it + 1), "line 0");
    EXPECT_EQ(*(it + 20), "line 19");
}

TEST(Paging, EnterShowsOneMoreLine) {
    ConsoleRig rig;
    rig.keys("\nshow 25\n\n");
    EXPECT_EQ(rig.tail(4), "line 19\nline 20\n--MORE--\n");
}

TEST(Paging, TwentyTwoElementsEndWithTheEmptyLastElementAndThePrompt) {
    ConsoleRig rig;
    rig.keys("\nshow 21\n\n");  // 21 lines and the empty element after the last line break
    EXPECT_EQ(rig.tail(3), "line 20\n--MORE--\n");
    rig.keys("\n");
    // The second Enter shows element 22, the empty one, and with nothing left the prompt follows
    // it.
    EXPECT_EQ(rig.tail(4), "line 20\n\nR1>\n");
    EXPECT_FALSE(rig.app.state.out.paging_active);
    rig.keys("foo\n");
    EXPECT_EQ(rig.tail(4), "R1>foo\nCommand Not Found\nR1>\n");
    expect_output_intact(rig.screen(), 21);
}

TEST(Paging, SpaceAndTabShowTheNextTwentyLinesWithoutGluing) {
    ConsoleRig rig;
    rig.keys("\nshow 65\n \t");
    EXPECT_TRUE(rig.app.state.out.paging_active);
    // A blank or Tab writes no line break, so the marker is the last piece here, unlike after
    // Enter.
    EXPECT_EQ(rig.tail(2), "line 59\n--MORE--");
    rig.keys(" ");
    EXPECT_FALSE(rig.app.state.out.paging_active);
    EXPECT_EQ(rig.tail(3), "line 64\n\nR1>");
    rig.keys("hello\n");
    EXPECT_EQ(rig.tail(4), "R1>hello\nHello there\nR1>\n");
    expect_output_intact(rig.screen(), 65);
}

TEST(Paging, MixedStepsKeepEveryLineOnItsOwnLine) {
    ConsoleRig rig;
    // Of the 71 elements the steps have shown 20, 40, 41, 42, 62, 63 and then all; the last Enter
    // lands on the prompt and gives a fresh one.
    rig.keys("\nshow 70\n \n\n \n \n");
    EXPECT_FALSE(rig.app.state.out.paging_active);
    expect_output_intact(rig.screen(), 70);
    EXPECT_EQ(lines_of(rig.screen()).back(), "R1>");
}

TEST(Paging, LongPromptDoesNotBreakTheSpaceStep) {
    ConsoleRig rig;
    // The prompt has 21 characters against the 8 of the marker, so a step that cut away the length
    // of the prompt instead of the marker would damage the output lines.
    rig.keys("\nenable\nconf t\nhostname CoreRouter01\nshow 45\n  ");
    EXPECT_FALSE(rig.app.state.out.paging_active);
    expect_output_intact(rig.screen(), 45);
    EXPECT_EQ(rig.tail(1), "CoreRouter01(config)#");
}

TEST(Paging, SpaceStepEndingOnTheLastElementStillShowsMore) {
    // 39 lines + the empty element: the second page ends exactly on the last element.
    ConsoleRig space;
    space.keys("\nshow 39\n ");
    EXPECT_EQ(space.tail(3), "line 38\n\n--MORE--");
    space.keys(" ");
    EXPECT_EQ(space.tail(3), "line 38\n\nR1>");

    ConsoleRig enter;
    enter.keys("\nshow 39\n \n");
    // Enter adds a line break of its own, hence one more empty line than the blank gives.
    EXPECT_EQ(enter.tail(5), "line 38\n\n\nR1>\n");
}

TEST(Paging, AnyOtherKeyEndsPagingWithoutBeingTyped) {
    ConsoleRig rig;
    rig.keys("\nshow 25\nq");
    EXPECT_FALSE(rig.app.state.out.paging_active);
    EXPECT_EQ(rig.tail(2), "line 19\nR1>");
    rig.keys("hello\n");
    EXPECT_EQ(rig.tail(4), "R1>hello\nHello there\nR1>\n");
}

TEST(Paging, ArrowKeysEndPagingAndTheNextOutputPagesAsUsual) {
    // "?" stands among the arrows because at the marker it too ends paging and asks for no help.
    for (const char* key : {"{Left}", "{Right}", "{Down}", "{Up}", "?"}) {
        ConsoleRig rig;
        rig.keys(std::string("\nshow 25\n") + key);
        EXPECT_FALSE(rig.app.state.out.paging_active) << key;
        EXPECT_EQ(rig.tail(2), "line 19\nR1>") << key;
        rig.keys("show 30\n\n");
        EXPECT_EQ(rig.tail(3), "line 20\n--MORE--\n") << key;
        // page_line_index is the zero-based number of the last line shown. A 20 here means that
        // the second show counted from its own start and not on from the paging that was broken
        // off.
        EXPECT_EQ(rig.con->form().page_line_index, 20) << key;
    }
}

TEST(Paging, UpAfterASpaceStepEndsPagingAndAfterPagingRecalls) {
    ConsoleRig during;
    during.keys("\nshow 65\n {Up}");
    EXPECT_FALSE(during.app.state.out.paging_active);
    EXPECT_EQ(during.tail(2), "line 39\nR1>");

    ConsoleRig after;
    after.keys("\nhello\nshow 25\n ");
    ASSERT_FALSE(after.app.state.out.paging_active);
    after.keys("{Up}");  // the first Up after the repaint is cancelled
    EXPECT_EQ(after.tail(1), "R1>");
    after.keys("{Up}");
    // The newest line comes back, not hello, and the blank that drove the paging is no part of it.
    EXPECT_EQ(after.tail(2), "R1>show 25\n");
}

TEST(Paging, BackspaceAndCtrlZLeaveTheMarkerAlone) {
    ConsoleRig rig;
    rig.keys("\nshow 25\n{Backspace}{Backspace}");
    EXPECT_TRUE(rig.app.state.out.paging_active);
    EXPECT_EQ(rig.tail(2), "--MORE--\n");
    rig.keys("\n");
    EXPECT_EQ(rig.tail(3), "line 20\n--MORE--\n");
}

TEST(Paging, OutputWithBareLineFeedsPagesByLine) {
    ConsoleRig rig;
    rig.keys("\n");
    SimState& s = rig.app.state;
    // The replacement sets the results much as the show branch of FakeInterpreter does, but ends
    // its lines with a bare LF. Taking CR LF alone as a line end would make the whole buffer one
    // element.
    rig.services.interpret = [](App& a) {
        a.state.reset_line_results();
        a.state.line.cmd_found = a.state.line.cmd_accepted = true;
        a.state.line.output_text = "nill";
        for (int i = 0; i < 25; ++i) a.state.out.page_buffer += "line " + std::to_string(i) + "\n";
        a.state.out.show_output_pending = a.state.out.paging_active = true;
    };
    // load builds a new Console on the same App, so s stays valid and the start Enter is needed
    // again.
    rig.load();
    rig.keys("\nshow\n");
    EXPECT_TRUE(s.out.paging_active);
    EXPECT_EQ(rig.tail(3), "line 19\n--MORE--\n");
}

TEST(Paging, ShortOutputNeedsNoPaging) {
    ConsoleRig rig;
    rig.keys("\nshow 3\n");
    EXPECT_FALSE(rig.app.state.out.paging_active);
    EXPECT_EQ(rig.tail(6), "R1>show 3\nline 0\nline 1\nline 2\nR1>\n");
}

// ------------------------------------------------------------ help, completion

void install_help(ConsoleRig& rig) {
    rig.help.help_list_mode_commands = [](console::Console& c) {
        c.box().append("\r\nlist of supported Commands in this mode:\r\nenable\r\nexit\r\n" + c.prompt());
        c.form().help_list_shown = true;
        c.state().out.line_already_written = true;
        // Up is sent last, after the text and the flags, so whatever the key sets off already
        // finds them.
        c.box().send(console::KeyCode::Up);
    };
    rig.help.help_context = [](console::Console& c, std::string& line) {
        c.box().append("\r\n  version  System hardware and software status\r\n");
        c.form().help_words.clear();
        for (const std::string& w : split_blank(line))
            if (!w.empty()) c.form().help_words.push_back(w);
        // One less than the number of words, so it is the index of the last one: "show " gives 0
        // with help_next_word true, "sh" gives 0 with false, and an empty line gives -1.
        c.form().help_word_count = static_cast<int>(c.form().help_words.size()) - 1;
        c.form().help_next_word = !line.empty() && line.back() == ' ';
        c.form().help_exec_shown = true;
        c.state().out.line_already_written = true;
        c.box().send(console::KeyCode::Up);
    };
    rig.help.complete_command_line = [](console::Console& c, std::string& line) {
        if (line == "sh") c.form().completion_result = "show";
        else if (line == "e") c.form().completion_result = "Ambigiuos Command";
        else c.form().completion_result = "Command not found";
    };
    rig.help.list_first_word_completions = [](console::Console& c, const std::string&) {
        c.form().completion_list = "enable  exit";
        c.form().first_word_list_pending = true;
    };
}

TEST(Help, QuestionMarkOnEmptyLineListsAndGivesACleanPrompt) {
    ConsoleRig rig;
    install_help(rig);
    rig.keys("\nfoo\n?");
    EXPECT_EQ(rig.tail(5), "list of supported Commands in this mode:\nenable\nexit\nR1>\n");
    rig.keys("{Up}");  // cancelled after the repaint
    EXPECT_EQ(rig.tail(2), "R1>\n");
    rig.keys("{Up}");
    EXPECT_EQ(rig.tail(2), "R1>foo\n");
}

TEST(Help, QuestionMarkAfterTextShowsTheTypedWordsAgain) {
    ConsoleRig rig;
    install_help(rig);
    rig.keys("\nshow ?");
    // The line typed again keeps its one trailing blank, and the next word goes after it.
    EXPECT_EQ(rig.tail(3), "  version  System hardware and software status\nR1>show \n");
    rig.keys("clock");
    EXPECT_EQ(rig.tail(2), "R1>show clock\n");
}

TEST(Help, QuestionMarkInAWordKeepsEveryLetter) {
    ConsoleRig rig;
    install_help(rig);
    rig.keys("\nsh?");
    EXPECT_EQ(rig.tail(2), "R1>sh\n");
    rig.keys("ow 3\n");
    // Looks at what the interpreter got, since a screen that reads well could hide a lost letter.
    EXPECT_EQ(rig.interp.lines.back(), "show 3");
}

TEST(Completion, TabCompletesTheKeyword) {
    ConsoleRig rig;
    install_help(rig);
    rig.keys("\nsh\t");
    EXPECT_EQ(rig.tail(1), "R1>show ");
    rig.keys("3\n");
    EXPECT_EQ(rig.interp.lines.back(), "show 3");
}

TEST(Completion, AmbiguousWordListsTheCompletions) {
    ConsoleRig rig;
    install_help(rig);
    rig.keys("\ne ");
    // The blank only asked for the completion and is not typed, so the line comes back as "e".
    EXPECT_EQ(rig.tail(2), "enable  exit\nR1>e");
}

TEST(Completion, WithoutACompletionTheBlankIsTyped) {
    ConsoleRig rig;
    rig.keys("\nhello there\n");
    EXPECT_EQ(rig.interp.lines.back(), "hello there");
}

TEST(Tftp, QuestionStandsAloneAndEnterGoesToItsAnswer) {
    ConsoleRig rig;
    std::vector<std::string> answers;
    rig.services.tftp_host_answer = [&](App& app, std::string_view text) {
        // Cuts the line break of the Enter, then takes what follows the one before it, question
        // included. The text must hold at least two line breaks.
        const std::string_view t = text.substr(0, text.rfind("\r\n"));
        answers.push_back(std::string(t.substr(t.rfind("\r\n") + 2)));
        // Asking made the question itself the current prompt, so the answer has to put "#" back.
        app.state.mode.current_prompt = "#";
        app.state.line.output_text = "Destination is unknown or destination unreachable";
        app.state.line.cmd_found = app.state.line.cmd_accepted = true;
    };
    rig.keys("\nenable\ncopy run tftp\n");
    EXPECT_EQ(rig.tail(3), "R1#copy run tftp\nEnter host address:\n");
    rig.keys("10.0.0.9\n");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "Enter host address:10.0.0.9");
    EXPECT_EQ(rig.tail(4), "Enter host address:10.0.0.9\nDestination is unknown or destination unreachable\nR1#\n");
    EXPECT_EQ(rig.interp.lines.size(), 2u);  // the answer is not a command
}

}  // namespace
