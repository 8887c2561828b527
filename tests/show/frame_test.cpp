/*
 * Checks the frame relay shows, which join frame_map with the interface tables, and then the
 * history, clock and session shows. SetUp gives R1 two serial interfaces and R2 one, with maps for
 * both routers in the same table, so a show has to pick out the rows of the console router. The
 * tests change rows, settings or now_ and run the show again, and the output must follow the new
 * values.
 */
#include "show_fixture.h"

namespace velmora::test {
namespace {

class FrameShows : public ShowFixture {
protected:
    // The second number given to add_interface is the one frame_map.ref holds: ref 2 is R1's
    // serial1 and ref 3 is R2's serial0. The name alone would not do, since both routers have a
    // serial0.
    void SetUp() override {
        add_interface(1, 1, "serial0", "10.1.1.1", "255.255.255.0");
        add_interface(1, 2, "serial1", "10.1.2.1", "255.255.255.0", "down", "down");
        add_interface(2, 3, "serial0", "10.1.1.2", "255.255.255.0");
        // R1 serial0: two maps; R2 serial0: one.
        exec(
            "INSERT INTO frame_map (subint_num, dest_ipadd, dlci_num, broadcast, frame_type, ref) VALUES "
            "('NA', '10.1.1.2', 102, 1, 'NA', 1), ('NA', '10.1.1.3', 103, 0, 'NA', 1), "
            "('NA', '10.1.2.9', 109, 0, 'ietf', 2), ('NA', '10.1.1.1', 201, 0, 'NA', 3)");
    }
};

TEST_F(FrameShows, PvcShowFindsTheDlciOfTheConsoleRouter) {
    // $int_num prints the interface name: DLCI 109 has ref 2, so it comes out as serial1.
    write_templates(
        "show Router frame-relay pvc pvc_num\nPVC Statistics for interface $int_num (Frame Relay DTE)\n"
        "DLCI = $dlci_num , DLCI USAGE = LOCAL, PVC STATUS = ACTIVE, INTERFACE = $int_num\n\n");
    show("show Router frame-relay pvc", "show frame-relay pvc 109", {"show", "frame-relay", "pvc"});
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"PVC Statistics for interface serial1 (Frame Relay DTE)",
                                        "DLCI = 109 , DLCI USAGE = LOCAL, PVC STATUS = ACTIVE, INTERFACE = serial1"}));
    EXPECT_TRUE(app_.state.out.show_output_pending);

    // Without a DLCI: every PVC of the router.
    show("show Router frame-relay pvc", "show frame-relay pvc", {"show", "frame-relay", "pvc"});
    // The section is printed once per map, in the order 102, 103, 109. DLCI 201 is R2's and stays
    // out.
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"PVC Statistics for interface serial0 (Frame Relay DTE)",
                                        "DLCI = 102 , DLCI USAGE = LOCAL, PVC STATUS = ACTIVE, INTERFACE = serial0",
                                        "PVC Statistics for interface serial0 (Frame Relay DTE)",
                                        "DLCI = 103 , DLCI USAGE = LOCAL, PVC STATUS = ACTIVE, INTERFACE = serial0",
                                        "PVC Statistics for interface serial1 (Frame Relay DTE)",
                                        "DLCI = 109 , DLCI USAGE = LOCAL, PVC STATUS = ACTIVE, INTERFACE = serial1"}));

    // A DLCI of another router, an unknown one or not a number: one line, no paging, no pending output.
    for (const char* typed : {"show frame-relay pvc 201", "show frame-relay pvc 999", "sh fr pvc 1x2",
                              "sh fr pvc 102 extra"}) {
        // 201 exists, but on R2, so it is answered like the unknown 999. 1x2 must not be read as
        // 1, nor 102 extra as 102.
        show("show Router frame-relay pvc", typed, {"show", "frame-relay", "pvc"});
        EXPECT_EQ(app_.state.out.page_buffer, "PVC Statistics for interface\r\n") << typed;
        EXPECT_FALSE(app_.state.out.show_output_pending) << typed;
    }
}

TEST_F(FrameShows, MapLinesOfTheConsoleRouter) {
    // Subinterface rows that map nothing yet (no destination, no DLCI) print no line.
    exec(
        "INSERT INTO frame_map (subint_num, dest_ipadd, dlci_num, broadcast, frame_type, ref) VALUES "
        "('1', 'UA', 0, 0, 'NA', 1), ('2', '', NULL, 0, 'NA', 1)");
    show("show Router frame-relay map");
    // The word in brackets is the interface's line status. Broadcast comes from a 1 in that
    // column, as for DLCI 102, and a frame type such as ietf follows static.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           // A typed map is static.
                           "serial0 (up) : ip 10.1.1.2 dlci 102, static, Broadcast, status defined, active",
                           "serial0 (up) : ip 10.1.1.3 dlci 103, static, status defined, active",
                           "serial1 (down) : ip 10.1.2.9 dlci 109, static,ietf status defined, active"}));
    // R3 has no interfaces here, so no map of R1 or R2 may appear.
    app_.state.device.current_device = "R3";
    show("show Router frame-relay map");
    EXPECT_TRUE(lines().empty());
}

TEST_F(FrameShows, LmiBlockPerFrameRelayInterface) {
    // Maps exist already, but no interface is set to frame relay: this show goes by encap_short
    // and not by frame_map.
    show("show Router frame-relay lmi");
    EXPECT_TRUE(lines().empty());
    // There is no WHERE, so R2's serial0 becomes frame relay too; the result must still hold R1's
    // two interfaces alone.
    exec("UPDATE int_det SET encap_short = 'framerelay'");
    exec("UPDATE int_det SET lmi_type = 'ansi' WHERE int_name = 'serial1'");
    show("show Router frame-relay lmi");
    // The counters are fixed text, the same for both interfaces; only the heading differs, in name
    // and LMI type.
    const std::vector<std::string> block = {
        "Invalid Unnumbered info 0     Invalid Prot Disc     0",
        "Invalid dummy call ref  0     Invalid Msg Type      0",
        "Invalid Status Message  0     Invalid Lock Shift    0",
        "Invalid Information ID  0     Invalid Report IE Len 0",
        "Invalid Report Request  0     Invalid Keep IE Len   0",
        "Num Status Enq. Sent    9     Num Status msgs Rcvd  0",
        "Num Update Status Rcvd  0     Num Status Timeouts   9",
    };
    std::vector<std::string> want = {"LMI Statistics for interface serial0 (Frame Relay DTE) LMI TYPE= zelta"};
    want.insert(want.end(), block.begin(), block.end());
    want.push_back("LMI Statistics for interface serial1 (Frame Relay DTE) LMI TYPE= ansi");
    want.insert(want.end(), block.begin(), block.end());
    EXPECT_EQ(lines(), want);
    EXPECT_FALSE(app_.state.out.paging_active);  // 16 lines
}

TEST_F(FrameShows, HistoryAndClock) {
    // Empty entries are skipped and the others keep their order.
    app_.state.out.command_history = {"", "en", "", "conf t", "sh hist"};
    show("show history");
    EXPECT_EQ(lines(), (std::vector<std::string>{"en", "conf t", "sh hist"}));

    // A tm counts months from 0 and years from 1900, so 11 and 126 print as Dec and 2026. Hours,
    // minutes and seconds get no leading zero.
    now_ = {};
    now_.tm_hour = 9;
    now_.tm_min = 5;
    now_.tm_sec = 3;
    now_.tm_mday = 15;
    now_.tm_mon = 11;
    now_.tm_year = 126;
    show("show clock");
    EXPECT_EQ(app_.state.out.page_buffer, "9:5:3 Dec 15 2026\r\n");
    now_.tm_hour = 14;
    now_.tm_min = 7;
    now_.tm_sec = 9;
    now_.tm_mday = 3;
    // Month 0 is the lowest index into the month names and must give Jan.
    now_.tm_mon = 0;
    now_.tm_year = 127;
    show("show clock");
    EXPECT_EQ(app_.state.out.page_buffer, "14:7:9 Jan 3 2027\r\n");
    EXPECT_TRUE(app_.state.out.show_output_pending);
}

TEST_F(FrameShows, SessionsOfTheConsoleRouter) {
    const std::string header = "Conn   Host      Address        Byte  Idle  Conn Name ";
    show("show Router sessions");
    EXPECT_EQ(lines(), std::vector<std::string>{header});

    // In route_ip ref is the device number, unlike in frame_map. R2's row that leads to R1
    // supplies the address listed below, 10.1.1.2.
    exec("UPDATE route_ip SET next_hop_devname = 'R1' WHERE ref = 2");
    set_setting("R1", "telneted_host1", "R2");
    set_setting("R1", "telneted_host2", "Sw1");  // its session number is nill: no row
    set_setting("R1", "telneted_host3", "nill");
    // The session number is read from the far host's settings and not from R1's; R2's 1 becomes
    // the Conn column.
    set_setting("R2", "telnetsession_id", "1");
    set_setting("Sw1", "telnetsession_id", "nill");
    show("show Router sessions");
    EXPECT_EQ(lines(), (std::vector<std::string>{header, "1      R2        10.1.1.2       0     0     R2"}));
}

}  // namespace
}  // namespace velmora::test
