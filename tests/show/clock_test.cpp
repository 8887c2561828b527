// clock set at the console: the month by name or number, show clock and the
// other time stamps of the device follow the clock set from then on.
#include "routing/lab.h"

namespace velmora::test {
namespace {

class Clock : public RoutingLab {
protected:
    void SetUp() override {
        RoutingLab::SetUp();
        app.program_folder = program_dir();
        // The host's clock: 15 December 2026, 9:05:03, moved by the tests.
        now_.tm_year = 126;
        now_.tm_mon = 11;
        now_.tm_mday = 15;
        now_.tm_hour = 9;
        now_.tm_min = 5;
        now_.tm_sec = 3;
        now_.tm_isdst = -1;
        app.hooks.shows.local_time = [this] { return now_; };
    }
    std::string clock(const std::string& device) {
        on(device, "#");
        app.state.out.page_buffer.clear();
        type("show clock");
        return app.state.out.page_buffer;
    }
    std::string set(const std::string& device, const std::string& line) {
        on(device, "#");
        const std::string a = type(line);
        return a == "nill" || a == "null" ? std::string() : a;
    }
    std::tm now_{};
};

TEST_F(Clock, ClockSetTakesTheMonthByNameOrNumber) {
    struct Case {
        const char* line;
        const char* answer;  // "" when accepted
        const char* shown;
    } cases[] = {
        {"clock set 10:00:00 1 March 2026", "", "10:0:0 Mar 1 2026\r\n"},
        {"clock set 10:00:00 1 mar 2026", "", "10:0:0 Mar 1 2026\r\n"},
        {"clock set 23:59:59 31 DECEMBER 2030", "", "23:59:59 Dec 31 2030\r\n"},
        {"clock set 8:05:09 15 7 2027", "", "8:5:9 Jul 15 2027\r\n"},
        {"clock set 0:00:00 29 feb 2028", "", "0:0:0 Feb 29 2028\r\n"},
        // Refused words leave the clock as it was.
        {"clock set 10:00:00 1 Ma 2026", "Command Not Found", "9:5:3 Dec 15 2026\r\n"},
        {"clock set 10:00:00 1 13 2026", "Command Not Found", "9:5:3 Dec 15 2026\r\n"},
        {"clock set 10:00:00 1 Marchx 2026", "Command Not Found", "9:5:3 Dec 15 2026\r\n"},
        {"clock set 24:00:00 1 March 2026", "Command Not Found", "9:5:3 Dec 15 2026\r\n"},
        // A day the month does not have in that year.
        {"clock set 10:00:00 30 Feb 2024", "Command Not Found", "9:5:3 Dec 15 2026\r\n"},
        {"clock set 10:00:00 31 Apr 2026", "Command Not Found", "9:5:3 Dec 15 2026\r\n"},
        {"clock set 10:00:00 29 Feb 2023", "Command Not Found", "9:5:3 Dec 15 2026\r\n"},
        {"clock set 10:00:00 31 11 2026", "Command Not Found", "9:5:3 Dec 15 2026\r\n"},
        {"clock set 10:00:00 29 Feb 2024", "", "10:0:0 Feb 29 2024\r\n"},
        {"clock set 10:00:00 30 Apr 2026", "", "10:0:0 Apr 30 2026\r\n"},
    };
    for (const auto& c : cases) {
        app.state.device.clock_offsets.clear();
        EXPECT_EQ(set("R1", c.line), c.answer) << c.line;
        EXPECT_EQ(clock("R1"), c.shown) << c.line;
    }
}

TEST_F(Clock, TheSetClockRunsOnAndIsTheDevicesOwn) {
    ASSERT_EQ(set("R1", "clock set 10:00:00 1 March 2026"), "");
    now_.tm_min += 1;
    now_.tm_sec += 30;  // 90 seconds later
    EXPECT_EQ(clock("R1"), "10:1:30 Mar 1 2026\r\n");
    EXPECT_EQ(set("R1", "clock set 10:00:00 31 Apr 2026"), "Command Not Found");
    EXPECT_EQ(clock("R1"), "10:1:30 Mar 1 2026\r\n") << "an impossible date leaves the set clock as it was";
    EXPECT_EQ(clock("R2"), "9:6:33 Dec 15 2026\r\n") << "another device keeps the host's clock";

    // The switch's VTP time stamp reads its clock too.
    ASSERT_EQ(set("2950", "clock set 12:30:00 2 April 2026"), "");
    on("2950", "#");
    app.state.out.page_buffer.clear();
    type("show vtp status");
    EXPECT_NE(app.state.out.page_buffer.find("Configuration last modified by 0.0.0.0 at 02-04-26 12:30:00"),
              std::string::npos)
        << app.state.out.page_buffer;
}

}  // namespace
}  // namespace velmora::test
