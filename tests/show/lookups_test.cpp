/*
 * Checks the lookups of device settings and of a device's category. A setting is a row and a
 * device a column, and both names match in either letter case. What is missing comes back as empty
 * text.
 */
#include "show/lookups.h"

#include "show_fixture.h"

namespace velmora::test {
namespace {

class Lookups : public ShowFixture {};

TEST_F(Lookups, SettingOfTheConsoleDeviceIgnoresCaseOfColumnAndName) {
    set_setting("R1", "lineconsole_pass", "class");
    app_.state.device.current_device = "r1";
    EXPECT_EQ(line_console_password(app_), "class");
    EXPECT_EQ(config_variable_value(app_, "HostName"), "R1");
    EXPECT_EQ(setting_value(app_, "R2", "hostname"), "R2");
}

TEST_F(Lookups, MissingRowColumnOrValueGivesEmptyText) {
    EXPECT_EQ(line_vty_password(app_), "");                // no such row
    EXPECT_EQ(setting_value(app_, "R9", "hostname"), "");  // no such column
    EXPECT_EQ(line_console_password(app_), "");            // NULL value
    set_setting("R1", "lineconsole_pass", "nill");
    EXPECT_EQ(line_console_password(app_), "nill");  // passed through as stored
    set_setting("Sw1", "cdp_holdtime", "180");
    EXPECT_EQ(cdp_holdtime_value(app_, "sw1"), "180");
}

TEST_F(Lookups, DeviceCategoryIsTheModelOfTheFirstRow) {
    EXPECT_EQ(device_category(app_, "Sw1"), "2950");
    EXPECT_EQ(device_category(app_, "r2"), "2501");
    EXPECT_EQ(device_category(app_, "nobody"), "");
    // The quotes must be taken as part of the name; pasted into the SQL, this condition would
    // match every row.
    EXPECT_EQ(device_category(app_, "R1' OR '1'='1"), "");
}

}  // namespace
}  // namespace velmora::test
