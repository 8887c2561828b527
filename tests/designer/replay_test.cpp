// kestrel-replay: the designer's headless driver end to end.
#include "fixture.h"

namespace velmora::test {
namespace {

// Runs the kestrel-replay program as a child process on a short action script and hands back its
// exit status, table dump and messages for the tests to check. Each call makes its own TempEnv,
// and the fixed seed goes ahead of any extra options. The status separates a finished run (0) from
// a malformed script (2) and from a question with no answer left (3).
ProcessResult replay(const std::string& actions, std::vector<std::string> args = {}) {
    TempEnv env;
    args.insert(args.begin(), {"--seed", "5"});
    return run_process(program_dir() / "kestrel-replay", args, actions);
}

TEST(KestrelReplay, PlacesLinksAndPrintsTheTables) {
    auto r = replay(
        "place 2501 100 100 R1\n"
        "place 2501 300 100 R2\n"
        "place 2950 100 300 \"my switch\"\n"
        "place 2621 300 300 R3 \"2 Serial\" -\n"
        "link Serial R1 Serial0 DCE R2 Serial0 DTE\n"
        "link Ethernet R1 Ethernet0 DCE myswitch FastEthernet0/1 DCE\n"
        "link \"Frame Relay\" R2 Serial1 DTE R3 \"WAN Slot 0/Serial0\" DCE\n"
        "move R2 400 120\n"
        "title \"Lab/1 one\"\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // R2 shows 400|120 from the later move, not the place it was created at, and "my switch" has
    // lost its blank. The closing "ip" pins that table directly after the fourth device.
    EXPECT_NE(r.out.find("devicenames\n1|R1|5|100|100\n2|R2|5|400|120\n3|myswitch|13|100|300\n4|R3|9|300|300\nip\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Ethernet0|UA|UA|R1|True|myswitch|FastEthernet0/1|2|Ethernet|"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Serial0|UA|UA|R1|True|R2|Serial0|1|Serial|"), std::string::npos);
    // The fragment spans a row break, so it also pins the unlinked Serial1 directly after a row
    // ending in the DCE text.
    EXPECT_NE(r.out.find("|DCE (Data Circuit-Terminating Equipment)\nSerial1|UA|UA|R1|False|UA|UA|0|Serial|0|0|3|UA\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("FastEthernet1|UA|UA|myswitch|False|NA|NA|0|Ethernet|0|0|19|UA\n"), std::string::npos);
    EXPECT_NE(r.out.find("WAN Slot 0/Serial0|UA|UA|R3|True|UA|UA|0|Serial|"), std::string::npos);
    auto sub = r.out.substr(r.out.find("sub_int_det\n"));
    // Three line ends are the heading plus one row for each end of the single Frame Relay link.
    // The count works only because this table is printed last.
    EXPECT_EQ(std::count(sub.begin(), sub.end(), '\n'), 3) << sub;
    EXPECT_NE(sub.find("1|R2|Serial1|3|"), std::string::npos) << sub;
}

TEST(KestrelReplay, MessagesAndAnswers) {
    // The names differ only in case and still clash. The refusal is a message, not a failure, so
    // the status stays 0.
    auto r = replay("place 2501 100 100 R1\nplace 2501 300 100 r1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("[Network Designer] This hosname is already used,Please choose another name"),
              std::string::npos)
        << r.err;
    // A question without an answer left ends the run with status 3.
    r = replay("place 2501 100 100 R1\nplace 2501 300 100 R2\nlink Serial R1 Serial0 DTE R1 Serial1 DTE\n");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("[Improper Selection]"), std::string::npos);
    // The same script as before, linking R1 to itself, but with a reply supplied for the question,
    // so the run reaches its end.
    r = replay("place 2501 100 100 R1\nplace 2501 300 100 R2\nlink Serial R1 Serial0 DTE R1 Serial1 DTE\n",
               {"--answers", "cancel"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Malformed actions are refused before anything runs.
    r = replay("place 2501 ten 100 R1\n");
    // The three scripts cover a coordinate that is not a number, an unknown action and a quote
    // left open.
    EXPECT_EQ(r.status, 2);
    r = replay("fly away\n");
    EXPECT_EQ(r.status, 2);
    r = replay("title \"open\n");
    EXPECT_EQ(r.status, 2);
    // An interface whose links run over subinterfaces is unlinked one
    // subinterface at a time; asked for whole, nothing changes.
    r = replay("place 2501 100 100 R1\nplace 2501 300 100 R2\nlink \"Frame Relay\" R1 Serial0 DTE R2 Serial0 DTE\n"
               "unlink R1 Serial0\n");
    EXPECT_NE(r.err.find("R1 Serial0 carries subinterface links"), std::string::npos) << r.err;
    // The interface is still marked linked and its subinterface row is still there, so the refused
    // unlink changed neither table.
    EXPECT_NE(r.out.find("\nSerial0|UA|UA|R1|True|"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("sub_int_det\n1|R1|Serial0|"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace velmora::test
