// Login and enable passwords at the console, and the reload question.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/secret.h"
#include "fakes.h"

using namespace velmora;
using namespace velmora::test;

namespace {

const char* kTooLong = "sorry!Number of Characters are more than the actual password length ";

TEST(Password, NoneGivesTheUserPrompt) {
    ConsoleRig rig;
    rig.keys("\n");
    EXPECT_EQ(rig.tail(2), "R1>\n");
    EXPECT_FALSE(rig.app.state.pw.login_password_pending);
}

TEST(Password, LoginPasswordIsAskedMaskedAndChecked) {
    ConsoleRig rig;
    // The setting comes before the start Enter, because that is when the console reads the login
    // password.
    rig.setting("R1", "lineconsole_pass", "class");
    rig.keys("\n");
    EXPECT_EQ(rig.tail(2), "password:\n");
    rig.keys("class");
    EXPECT_EQ(rig.tail(2), "password:*****\n");
    rig.keys("x");  // one more than the password has
    ASSERT_EQ(rig.ui.shown.size(), 1u);
    EXPECT_EQ(rig.ui.shown[0], kTooLong);
    EXPECT_EQ(rig.tail(2), "password:*****\n");
    rig.keys("\n");
    // The sixth character was refused and not stored, so Enter compares the five typed before it
    // and lets the user in.
    EXPECT_EQ(rig.tail(3), "password:*****\nR1>\n");
    rig.keys("hello\n");
    EXPECT_EQ(rig.tail(4), "R1>hello\nHello there\nR1>\n");
}

TEST(Password, WrongLoginAsksAgain) {
    ConsoleRig rig;
    rig.setting("R1", "lineconsole_pass", "class");
    // "Class" has the right length, so no character is refused and the comparison itself, which
    // minds case, turns it down.
    rig.keys("\nClass\n");
    EXPECT_EQ(rig.tail(4), "password:*****\nwrong Password\npassword:\n");
    EXPECT_TRUE(rig.app.state.pw.login_password_pending);
    rig.keys("\n");  // nothing typed: the empty text is compared
    EXPECT_EQ(rig.tail(3), "wrong Password\npassword:\n");
    // Two answers were wrong by now; a third wrong one would end the session, as
    // ThirdWrongLoginEndsTheSession shows.
    rig.keys("class\n");
    EXPECT_EQ(rig.tail(3), "password:*****\nR1>\n");
}

TEST(Password, BackspaceRemovesOneMaskButNeverThePrompt) {
    ConsoleRig rig;
    rig.setting("R1", "lineconsole_pass", "class");
    rig.keys("\n{Backspace}");
    EXPECT_EQ(rig.app.state.pw.typed_password_count, 0);
    EXPECT_EQ(rig.tail(2), "password:\n");
    // The "x" takes the fourth place and must go from the stored characters as well as from the
    // mask, or "ss" would not complete the password.
    rig.keys("clax{Backspace}");
    EXPECT_EQ(rig.tail(2), "password:***\n");
    rig.keys("ss\n");
    EXPECT_EQ(rig.tail(2), "R1>\n");
}

TEST(Password, QuestionMarkAndXAreHiddenAtThePrompt) {
    ConsoleRig rig;
    rig.setting("R1", "lineconsole_pass", "a?x");
    rig.keys("\n{Ctrl+^}a?x");
    EXPECT_EQ(rig.tail(2), "password:**\n");  // "?" is refused, "x" is a password character
    // typed_password holds one character per element, counted from 0. The refused "?" leaves no
    // gap, so "x" follows "a" directly.
    EXPECT_EQ(rig.app.state.pw.typed_password[1], "x");
}

// enable from user level asks for the secret (or without one the password)
// each time one is set; nothing else asks for it.
TEST(Password, EnableAsksWheneverAPasswordIsSet) {
    // In the rows after exit and after disable the secret was already given once and is asked for
    // again. An exit typed at R1# falls back to R1>, so no start Enter stands before the second
    // enable.
    struct Case {
        const char* name;
        const char* password;  // enable password, "nill" for none
        const char* secret;    // enable secret, "nill" for none
        const char* keys;      // typed after the start Enter
        const char* tail;      // the last lines of the console
    } cases[] = {
        {"none", "nill", "nill", "enable\n", "R1>enable\nR1#\n"},
        {"password", "en1", "nill", "enable\n", "R1>enable\npassword:\n"},
        {"password given", "en1", "nill", "enable\nen1\n", "password:***\nR1#\n"},
        {"secret", "nill", "sec", "enable\nsec\n", "password:***\nR1#\n"},
        {"both: the secret", "en1", "sec", "enable\nen1\n", "password:***\nwrong Password\npassword:\n"},
        {"after exit", "nill", "sec", "enable\nsec\nexit\nenable\n", "R1>enable\npassword:\n"},
        {"after disable", "nill", "sec", "enable\nsec\ndisable\nenable\n", "R1>enable\npassword:\n"},
        {"again after exit", "en1", "nill", "enable\nen1\nexit\nenable\nen1\n", "password:***\nR1#\n"},
        {"other lines never ask", "en1", "sec", "hello\n\n", "Hello there\nR1>\nR1>\n"},
        {"not found never asks", "en1", "sec", "foo\n", "R1>foo\nCommand Not Found\nR1>\n"},
    };
    for (const Case& c : cases) {
        ConsoleRig rig;
        rig.setting("R1", "enable_password", c.password);
        rig.setting("R1", "secret_password", c.secret);
        rig.keys("\n");
        rig.keys(c.keys);
        const std::string want = c.tail;
        // tail also counts the empty piece after the last line break, hence one more than the
        // breaks: "R1>enable\nR1#\n" has two breaks and needs tail(3).
        const std::size_t lines = static_cast<std::size_t>(std::count(want.begin(), want.end(), '\n')) + 1;
        EXPECT_EQ(rig.tail(lines), want) << c.name;
    }
}

// The console stays at user level while the enable password is asked.
TEST(Password, UserLevelUntilTheEnablePasswordIsGiven) {
    ConsoleRig rig;
    rig.setting("R1", "secret_password", "sec");
    rig.keys("\nenable\n");
    EXPECT_TRUE(rig.app.state.pw.enable_password_pending);
    // The fake interpreter sets "#" as soon as it sees enable, so the console has to hold that
    // back until the password is right.
    EXPECT_EQ(rig.app.state.mode.current_prompt, ">");
    rig.keys("se{Ctrl+^}x");  // no escape at the prompt: "x" is a password character
    EXPECT_EQ(rig.app.state.mode.current_prompt, ">");
    rig.keys("{Backspace}c\n");
    EXPECT_EQ(rig.tail(3), "password:***\nR1#\n");
}

// A secret set or removed while privileged counts at the next enable.
TEST(Password, SecretChangedDuringTheSessionCountsAtTheNextEnable) {
    ConsoleRig rig;
    rig.keys("\nenable\n");
    EXPECT_EQ(rig.tail(2), "R1#\n");
    // Written straight to the table while the console is at R1#, and nothing tells the console, so
    // the next enable must read it anew.
    rig.setting("R1", "secret_password", "class1");
    rig.keys("disable\nenable\n");
    EXPECT_EQ(rig.tail(3), "R1>enable\npassword:\n");
    // The secret goes while its prompt is still open. That prompt still takes class1, and the
    // enable after disable finds neither secret nor password and asks for nothing.
    rig.setting("R1", "secret_password", "nill");
    rig.keys("class1\ndisable\nenable\n");
    EXPECT_EQ(rig.tail(3), "R1>enable\nR1#\n");
}

// A secret kept as its digest is checked by digest; its length is not kept,
// so the prompt takes a longer answer without complaint.
TEST(Password, SecretKeptAsItsDigest) {
    // The wrong rows differ in their reason: one character more, one fewer, another case, or the
    // enable password, which does not count while a secret is set.
    struct Case {
        const char* name;
        const char* keys;
        const char* tail;
    } cases[] = {
        {"right", "\nenable\nclass1\n", "password:******\nR1#\n"},
        {"longer", "\nenable\nclass12\n", "password:*******\nwrong Password\npassword:\n"},
        {"shorter", "\nenable\nclass\n", "password:*****\nwrong Password\npassword:\n"},
        {"case", "\nenable\nClass1\n", "password:******\nwrong Password\npassword:\n"},
        {"the digest itself", "\nenable\n$1$\n", "password:***\nwrong Password\npassword:\n"},
        {"then right", "\nenable\nx\nclass1\n", "password:******\nR1#\n"},
        {"over the enable password", "\nenable\nen1\n", "password:***\nwrong Password\npassword:\n"},
    };
    for (const Case& c : cases) {
        ConsoleRig rig;
        rig.setting("R1", "enable_password", "en1");
        rig.setting("R1", "secret_password", secret_digest("class1"));
        rig.keys(c.keys);
        const std::string want = c.tail;
        const std::size_t lines = static_cast<std::size_t>(std::count(want.begin(), want.end(), '\n')) + 1;
        EXPECT_EQ(rig.tail(lines), want) << c.name;
        // A plain password brings the kTooLong message at the first character too many; here even
        // the seven characters of class12 must bring none.
        EXPECT_TRUE(rig.ui.shown.empty()) << c.name;
    }
}

TEST(Password, SecretTakesThePlaceOfThePassword) {
    ConsoleRig rig;
    rig.setting("R1", "enable_password", "en1");
    rig.setting("R1", "secret_password", "sec");
    // en1 is as long as sec, so its refusal comes from the comparison and not from the length.
    rig.keys("\nenable\nen1\n");
    EXPECT_EQ(rig.tail(4), "password:***\nwrong Password\npassword:\n");
    rig.keys("sec\n");
    EXPECT_EQ(rig.tail(2), "R1#\n");
}

TEST(Password, DeviceColumnIsFoundWithoutRegardToCase) {
    ConsoleRig rig;
    rig.setting("R1", "lineconsole_pass", "pw");
    // Loading comes first because it resets the lab, which puts "R1" into current_device and would
    // undo the next line.
    rig.load();
    rig.app.state.device.current_device = "r1";
    rig.keys("\n");
    EXPECT_EQ(rig.tail(2), "password:\n");
}

TEST(Password, EmptyStoredPasswordAcceptsNoCharacterAndEnterSucceeds) {
    ConsoleRig rig;
    rig.setting("R1", "lineconsole_pass", "");
    rig.keys("\na");
    EXPECT_EQ(rig.ui.shown.size(), 1u);
    EXPECT_EQ(rig.tail(2), "password:\n");
    rig.keys("\n");
    EXPECT_EQ(rig.tail(3), "password:\nR1>\n");
}

TEST(Password, ExitStartsOverAndReadsThePasswordsAgain) {
    ConsoleRig rig;
    rig.keys("\nexit\n");
    // Set after the exit: the start Enter reads the table again, so the new password counts
    // without a new load.
    rig.setting("R1", "lineconsole_pass", "pw");
    rig.keys("\n");
    EXPECT_EQ(rig.tail(2), "password:\n");
}

TEST(Password, NoRecallOntoThePromptOrTheStartText) {
    ConsoleRig rig;
    rig.setting("R1", "lineconsole_pass", "pw");
    rig.keys("\n");
    rig.keys("{Up}{Down}");  // nothing recalled onto "password:"
    // Enter with nothing typed is a wrong login, and Up and Down must stay idle at the prompt that
    // follows it too.
    rig.keys("\n{Up}{Down}");
    EXPECT_EQ(rig.tail(2), "password:\n");
    rig.keys("pw\nhello\nexit\n");
    // The exit at user level brought back the start text. Whole screens are compared, so a
    // recalled line anywhere would show.
    const std::string start = rig.screen();
    rig.keys("{Up}{Down}");
    EXPECT_EQ(rig.screen(), start);
    rig.keys("\n{Up}{Up}");
    EXPECT_EQ(rig.tail(2), "password:\n");
    // hello is the first line to come back, although the exit and the password were typed after
    // it; neither of them is recalled here.
    rig.keys("pw\n{Up}");
    EXPECT_EQ(rig.tail(2), "R1>hello\n");
}

// enable over a telnet session asks for the far device's password like the
// console does; a device without one refuses and stays at user level, where
// its console would enable.
TEST(Password, EnableOverTelnetNeedsAPassword) {
    // R1 has no password in any row. That is why the rows that get back to R1, by Ctrl+^ and x or
    // by exit, enable at once, while R2 without a password refuses. The row with the privileged
    // origin shows that the level reached on R1 does not carry over into the session.
    struct Case {
        const char* name;
        const char* r2_password;
        const char* r2_secret;
        const char* keys;
        const char* tail;
        const char* prompt;
    } cases[] = {
        {"none set", "nill", "nill", "\ntelnet R2\nenable\n", "R2>enable\n% No password set\nR2>\n", ">"},
        {"asked again", "nill", "nill", "\ntelnet R2\nenable\nenable\n", "% No password set\nR2>enable\n% No password set\nR2>\n",
         ">"},
        {"from a privileged origin", "nill", "nill", "\nenable\ntelnet R2\nenable\n", "R2>enable\n% No password set\nR2>\n",
         ">"},
        {"password set", "en", "nill", "\ntelnet R2\nenable\nen\n", "R2>enable\n\npassword:**\nR2#\n", "#"},
        {"secret set", "nill", "sec", "\ntelnet R2\nenable\nsec\n", "R2>enable\n\npassword:***\nR2#\n", "#"},
        {"the console enables", "nill", "nill", "\ntelnet R2\n{Ctrl+^}xenable\n", "R1>enable\n\nR1#\n", "#"},
        {"after the session closed", "nill", "nill", "\ntelnet R2\nexit\nenable\n", "R1>enable\nR1#\n", "#"},
    };
    for (const Case& c : cases) {
        ConsoleRig rig;
        rig.setting("R2", "enable_password", c.r2_password);
        rig.setting("R2", "secret_password", c.r2_secret);
        rig.keys(c.keys);
        const std::string want = c.tail;
        const std::size_t lines = static_cast<std::size_t>(std::count(want.begin(), want.end(), '\n')) + 1;
        EXPECT_EQ(rig.tail(lines), want) << c.name;
        EXPECT_EQ(rig.app.state.mode.current_prompt, c.prompt) << c.name;
    }
}

TEST(Password, TelnetLoginAfterTheReply) {
    ConsoleRig rig;
    // FakeInterpreter supplies the vty password itself; the settings table has no column for R3.
    rig.keys("\nenable\ntelnet R3\n");
    EXPECT_EQ(rig.tail(4), "R1#telnet R3\nTrying 10.0.0.3 ... Open\npassword:\n");
    rig.keys("vtx\n");
    EXPECT_EQ(rig.tail(4), "password:***\nwrong Password\npassword:\n");
    rig.keys("vty\n");
    EXPECT_EQ(rig.tail(3), "password:***\nR3>\n");
}

// A wrong login is asked again twice; the third ends the session as devices
// end it: a telnet session closes, the console's own starts over.
TEST(Password, ThirdWrongLoginEndsTheSession) {
    // "counted afresh" fails twice, logs in, exits and fails twice again: four wrong answers, but
    // not three in one login, so the console still asks. "vty after a console login" mixes one
    // wrong answer at the console with two at R3 and is still asked for the same reason.
    struct Case {
        const char* name;
        const char* console_password;  // "nill" for none
        const char* keys;
        const char* tail;
        const char* device;
    } cases[] = {
        {"console", "pw", "\na\nb\nc\n", "password:*\n% Bad passwords\n\nPress \"Enter\" to start\n", "R1"},
        {"console, asked again after", "pw", "\na\nb\nc\n\n", "Press \"Enter\" to start\n\npassword:\n", "R1"},
        {"console, then right", "pw", "\na\nb\nc\n\npw\n", "password:**\nR1>\n", "R1"},
        {"console, right at the third", "pw", "\na\nb\npw\n", "wrong Password\npassword:**\nR1>\n", "R1"},
        {"console, counted afresh", "pw", "\na\nb\npw\nexit\n\na\nb\n", "password:*\nwrong Password\npassword:\n",
         "R1"},
        {"vty", "nill", "\nenable\ntelnet R3\na\nb\nc\n",
         "password:*\n% Bad passwords\n\n[Connection to R3 closed by foreign host]\nR1#\n", "R1"},
        {"vty, right at the third", "nill", "\nenable\ntelnet R3\na\nb\nvty\n", "password:***\nR3>\n", "R3"},
        {"vty after a console login", "pw", "\nx\npw\nenable\ntelnet R3\na\nb\n", "wrong Password\npassword:\n", "R3"},
    };
    for (const Case& c : cases) {
        ConsoleRig rig;
        // Rows that test the vty login alone give "nill", so their first Enter goes right to R1>.
        rig.setting("R1", "lineconsole_pass", c.console_password);
        rig.keys(c.keys);
        const std::string want = c.tail;
        const std::size_t lines = static_cast<std::size_t>(std::count(want.begin(), want.end(), '\n')) + 1;
        EXPECT_EQ(rig.tail(lines), want) << c.name;
        // current_device is R3 as soon as the telnet command has run, even while the password is
        // asked, and R1 again once the session is closed.
        EXPECT_EQ(rig.app.state.device.current_device, c.device) << c.name;
    }
}

TEST(Reload, CancelYesNo) {
    {
        ConsoleRig rig;
        rig.ui.answers = {UiPort::Answer::No};
        rig.keys("\nenable\nreload\n");
        EXPECT_EQ(rig.ui.shown.back(), "Do you like to save the changes to the configuration");
        EXPECT_FALSE(rig.ui.during_transaction.back());  // the question holds no lock on the database
        EXPECT_EQ(rig.tail(7), "R1#reload\n\n\n\nSimulated Bootstrap, Version 5.0, RELEASE SOF\nR1>\n");
        EXPECT_EQ(rig.calls.reset_default_lab, 2);  // load, then the reset of the default lab
    }
    {
        ConsoleRig rig;
        // A password is set so that the enable at the end has something to ask for; the reload
        // itself must bring the console back to user level.
        rig.setting("R1", "enable_password", "en1");
        rig.ui.answers = {UiPort::Answer::Yes};
        rig.keys("\nenable\nen1\nreload\n");
        EXPECT_EQ(rig.tail(8),
                  "R1#reload\n\nBuilding configuration\n\n\nSimulated Bootstrap, Version 5.0, RELEASE SOF \nR1>\n");
        EXPECT_EQ(rig.calls.reset_default_lab, 1);  // the configuration stays
        rig.keys("hello\n");
        EXPECT_EQ(rig.tail(3), "Hello there\nR1>\n");
        rig.keys("enable\n");  // after the reload enable asks again
        EXPECT_EQ(rig.tail(3), "R1>enable\npassword:\n");
    }
}

TEST(Reload, NoOnALoadedNetworkReadsItsFileBack) {
    ConsoleRig rig;
    rig.load();
    // load has to come before this: it creates the Console whose form takes the path, and it
    // resets the default lab, which accounts for the one call counted below.
    rig.app.state.tables.select_loaded_network();
    rig.con->form().loaded_file_path = "/labs/ospf.con";
    rig.ui.answers = {UiPort::Answer::No};
    rig.keys("\nreload\n");
    ASSERT_EQ(rig.calls.reloads.size(), 1u);
    EXPECT_EQ(rig.calls.reloads[0], "/labs/ospf.con");
    EXPECT_EQ(rig.calls.reset_default_lab, 1);
}

TEST(Reload, AFailedReadBackLeavesTheNetworkAsItWas) {
    ConsoleRig rig;
    rig.app.db.exec("CREATE TABLE scratch (v TEXT)");
    rig.app.db.exec("INSERT INTO scratch VALUES ('configured')");
    rig.services.reload_network = [](App& a, const std::string&) {
        // Deletes first and throws after, so the reading fails halfway with a change already made.
        a.db.exec("DELETE FROM scratch");
        throw std::runtime_error("/labs/gone.con: the file cannot be read");
    };
    rig.load();
    rig.app.state.tables.select_loaded_network();
    rig.ui.answers = {UiPort::Answer::No};
    rig.keys("\nreload\n");
    // One row left means that the delete was undone with the failed call.
    EXPECT_EQ(rig.app.db.scalar_int("SELECT count(*) FROM scratch"), 1);
    EXPECT_EQ(rig.ui.shown.back(), "/labs/gone.con: the file cannot be read");
    EXPECT_EQ(rig.tail(2), "R1>\n");
}

}  // namespace
