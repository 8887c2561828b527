/*
 * Checks how show templates are parsed and how a show turns them into console lines. The first
 * tests call the parser, the line splitter and the uptime arithmetic directly, without a database.
 * The Engine tests go the whole way: they write a template file, set console state and table rows,
 * run a show and compare the page buffer line by line. State and rows last through one test, so a
 * later show in the same test sees what the earlier steps changed.
 */
#include "show/template.h"

#include "show_fixture.h"

namespace velmora::test {
namespace {

// Blank lines before a header or between sections add nothing, and the last section counts
// although no empty line closes it. Sections with the same key stay separate and come back in file
// order.
TEST(TemplateFileFormat, SectionsEndAtEmptyLinesAndKeysCompareWhole) {
    const auto f = TemplateFile::parse(
        "\r\n\r\nshow Router a\r\none\r\ntwo\r\n\r\n\r\nshow Router a \r\nnever\r\n\r\n"
        "show Router b\r\nb1\r\n\r\nshow Router a\r\nthree\r\n\r\nshow Router c\r\nat the end");
    auto a = f.sections("show Router a");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0]->body, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(a[1]->body, (std::vector<std::string>{"three"}));
    EXPECT_EQ(f.sections("show Router b").size(), 1u);
    EXPECT_TRUE(f.sections("show router b").empty());
    EXPECT_EQ(f.sections("show Router c").at(0)->body, (std::vector<std::string>{"at the end"}));
    // Five headers: a, "a " with a trailing blank, b, a again, and c. The trailing blank makes a
    // key of its own, which is why "never" is missing from the sections of a.
    EXPECT_EQ(f.all().size(), 5u);
}

TEST(TemplateFileFormat, ModelSectionsReplaceTheCommonOnes) {
    // This text uses bare LF where the test above uses CR LF, so the parser has to take both. The
    // models after the bar are a comma list, and the blank before 2503 is not part of the model.
    const auto f = TemplateFile::parse(
        "show Router version\nany\n\nshow Router version|2501, 2503\nsmall\n\nshow Router version|3640\nbig\n\n");
    auto body = [&](std::string_view model) {
        std::vector<std::string> out;
        for (auto* s : f.sections("show Router version", model)) out.insert(out.end(), s->body.begin(), s->body.end());
        return out;
    };
    // A section that lists the model hides the common one instead of adding to it: "small" comes
    // back without "any". A model that no section lists, or an empty one, gets the common text.
    EXPECT_EQ(body("2503"), std::vector<std::string>{"small"});
    EXPECT_EQ(body("3640"), std::vector<std::string>{"big"});
    EXPECT_EQ(body("2620"), std::vector<std::string>{"any"});
    EXPECT_EQ(body(""), std::vector<std::string>{"any"});
    EXPECT_EQ(f.sections("show Router version").size(), 1u);  // readers without models see the common one
}

TEST(TemplateFileFormat, FieldsNamesTailsAndTailColumns) {
    std::string_view lead;
    std::vector<TemplateField> f;
    // The tail column counts from 1 in the template line: 9 characters of lead, the dollar sign,
    // 12 of name and 3 blanks make 25, so the text after the blanks starts at 26. A tail runs up
    // to the next dollar sign.
    split_template_line("Holdtime $cdp_holdtime   seconds, $a$b, c $", lead, f);
    EXPECT_EQ(lead, "Holdtime ");
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0].name, "cdp_holdtime");
    EXPECT_EQ(f[0].tail, "   seconds, ");
    EXPECT_EQ(f[0].tail_column, 26u);  // "seconds, " starts at column 26
    EXPECT_EQ(f[1].name, "a");
    EXPECT_EQ(f[1].tail, "");
    // Nothing stands between $a and $b, and an empty tail gives column 1 instead of a place in the
    // line.
    EXPECT_EQ(f[1].tail_column, 1u);
    EXPECT_EQ(f[2].name, "b,");  // punctuation after a name belongs to it
    EXPECT_EQ(f[2].tail, " c ");
    // A dollar sign at the end of the line still makes a field, with an empty name; the switch
    // port sections rely on such a field for the port itself.
    EXPECT_EQ(f[3].name, "");
}

TEST(Uptime, MinutesSinceConsoleLoad) {
    std::tm t{};
    t.tm_hour = 12;
    t.tm_min = 10;
    // 12:10 is minute 730 and 10:50 is minute 650, which leaves 80.
    EXPECT_EQ(uptime_minutes(t, 10, 50), 80);
    EXPECT_EQ(uptime_minutes(t, 12, 10), 0);
    t.tm_hour = 0;
    t.tm_min = 5;
    // 5 minus 1435 is negative, so a day of 1440 minutes is added: 10. The start is given as hour
    // and minute alone, so whole days cannot be counted.
    EXPECT_EQ(uptime_minutes(t, 23, 55), 10);  // across midnight
}

class Engine : public ShowFixture {
protected:
    void SetUp() override {
        // The row starts with null for every device; the switch port test fills in the Sw1 column.
        exec("INSERT INTO routervariables (Config_Variable) VALUES ('FastEthernet0/1_vlan')");
        set_setting("R1", "cdp_holdtime", "180");
        // ethernet0 keeps the address 'UA' and serial0 gets a real one, so the tests below have
        // both cases at hand.
        add_interface(1, 1, "ethernet0");
        add_interface(1, 2, "serial0", "10.1.1.1", "255.255.255.0");
    }
};

// The number of blanks after the name in the template does not reach the output: six blanks and
// one blank both give "180  seconds".
TEST_F(Engine, CdpSectionLaysSettingsOutByTheirTailColumn) {
    write_templates(
        "show Router cdp\n"
        "Global CDP information:\n"
        "$cdp_holdtime      seconds\n"
        "$cdp_holdtime seconds\n"
        "Sending a holdtime value of $cdp_holdtime seconds\n"
        "\n");
    show("show Router cdp");
    EXPECT_EQ(lines(), (std::vector<std::string>{"Global CDP information:", "180  seconds", "180  seconds",
                                                 "Sending a holdtime value of 180  seconds"}));
    // A value fits up to three characters more than the name: 15 with cdp_holdtime.
    set_setting("R1", "cdp_holdtime", std::string(15, '9'));
    show("show Router cdp");
    EXPECT_EQ(lines()[2], std::string(15, '9') + "  seconds");
    // The name has 12 characters, so 15 is the widest value that keeps two blanks behind it. At 16
    // the value is still printed whole and the gap shrinks to one blank.
    set_setting("R1", "cdp_holdtime", std::string(16, '9'));
    show("show Router cdp");
    EXPECT_EQ(lines()[2], std::string(16, '9') + " seconds");
    EXPECT_TRUE(app_.state.out.show_output_pending);
}

TEST_F(Engine, InterfaceColumnsUptimeAndDroppedFields) {
    write_templates(
        "show Router interfaces serial\n"
        "$int_name is $line , line protocol is $prot\n"
        "  Internet address is $ip_address\n"
        "  Mask $mask_address\n"
        "$nothing_here\n"
        "  Encapsulation $encap_short , loopback not set\n"
        "  was up for $uptime\n"
        "\n");
    // The $ names of this section are read from the row of the current interface, so it has to be
    // set before the show.
    app_.state.mode.current_interface = "serial0";
    app_.state.session.console_start_hour = 10;
    app_.state.session.console_start_minute = 50;
    show("show Router interfaces serial");
    // A column value is followed by three blanks where the template has one, and by none at the
    // end of a line. The $nothing_here line is left out entirely. 80 minutes after 10:50 puts the
    // fixture's clock at 12:10.
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"serial0   is up   , line protocol is up", "  Internet address is 10.1.1.1",
                                        "  Mask 255.255.255.0", "  Encapsulation Not Set   , loopback not set",
                                        "  was up for 80"}));
}

TEST_F(Engine, EthernetAddressFallsBackToTheDhcpLease) {
    write_templates("show Router interfaces ethernet\nInternet address $ip_address\nmask $mask_address\n\n");
    app_.state.mode.current_interface = "ethernet0";
    show("show Router interfaces ethernet");
    EXPECT_EQ(lines(), (std::vector<std::string>{"Internet address Not Set", "mask Not Set"}));

    // The lease is given for ethernet0 of R1 alone, so the expected address also proves that the
    // interface and device names arrive in this order.
    hooks_.dhcp_interface_address = [](App&, const std::string& i, const std::string& d) {
        return i == "ethernet0" && d == "R1" ? std::string("192.168.1.5") : std::string("UA");
    };
    // 'UA' from a hook means no lease, and the mask stays "Not Set" although the address was
    // found.
    hooks_.dhcp_interface_mask = [](App&, const std::string&, const std::string&) { return std::string("UA"); };
    show("show Router interfaces ethernet");
    EXPECT_EQ(lines(), (std::vector<std::string>{"Internet address 192.168.1.5", "mask Not Set"}));

    // A serial interface without an address keeps the marker.
    write_templates("show Router interfaces ethernet\nInternet address $ip_address\n\n");
    exec("UPDATE int_det SET ip_address = '' WHERE int_name = 'serial0'");
    // The section is still the ethernet one: the interface decides between "Not Set" and the 'UA'
    // marker, not the section name.
    app_.state.mode.current_interface = "serial0";
    show("show Router interfaces ethernet");
    EXPECT_EQ(lines(), std::vector<std::string>{"Internet address UA"});
}

TEST_F(Engine, SwitchPortSectionKeysSettingsByPort) {
    app_.state.device.current_device = "Sw1";
    app_.state.device.device_kind = kSwitch;
    set_setting("Sw1", "FastEthernet0/1_vlan", "10");
    write_templates(
        "show Switch interfaces FastEthernet port_num switchport\n"
        "Name: $\n"
        "Access Mode VLAN: $_vlan (VLAN$_vlan )\n"
        "Trunking VLANs: $_allowed ALL\n"
        "\n");
    // The fourth word is empty, so the port number 0/1 can come only from the typed line.
    show("show Switch interfaces FastEthernet port_num switchport", "show interfaces fastethernet 0/1 switchport",
         {"show", "interfaces", "FastEthernet", "", "switchport"});
    // A bare dollar sign prints the short port name, and $_vlan reads the setting
    // "FastEthernet0/1_vlan". $_allowed has no row: the port name stands in its place and the rest
    // of the line, " ALL", is dropped.
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"Name: Fa0/1", "Access Mode VLAN: 10 (VLAN10 )", "Trunking VLANs: Fa0/1"}));
}

TEST_F(Engine, SettingWithoutDeviceColumnIsDroppedAndEmptiedLinesDoNotEndTheSection) {
    // Without the R2 column $hostname has no value, which cuts its line down to nothing. The line
    // is skipped, yet "after" must still print.
    exec("ALTER TABLE routervariables DROP COLUMN R2");
    app_.state.device.current_device = "R2";
    write_templates("show Router version\n$hostname uptime\nafter\n\nshow Router other\nnever\n\n");
    show("show Router version");
    EXPECT_EQ(lines(), std::vector<std::string>{"after"});
}

TEST_F(Engine, ManySettingsInOneShowReadTheSameValues) {
    // Past a few names the device's whole settings column is read at once;
    // the values, the missing rows and the empty values stay the same.
    std::string t = "show Router many\n";
    std::vector<std::string> want;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "many_" + std::to_string(i);
        // Of every five names three have a value, one has a row holding null and one has no row at
        // all.
        if (i % 5 != 4)
            exec("INSERT INTO routervariables (Config_Variable, R1) VALUES (?1, ?2)",
                 {name, i % 5 == 3 ? Value{Null{}} : Value{"v" + std::to_string(i)}});
        t += "x $" + name + " y\n";
        // A missing row drops the field and the rest of the line, while a null counts as an empty
        // value and keeps the tail: many_0 gives "x v0 y", many_3 "x  y" and many_4 "x ".
        want.push_back(i % 5 == 4 ? "x " : i % 5 == 3 ? "x  y" : "x v" + std::to_string(i) + " y");
    }
    write_templates(t + "\n");
    show("show Router many");
    EXPECT_EQ(lines(), want);
}

TEST_F(Engine, MissingTemplateFileOrSectionPrintsNothing) {
    show("show Router nothing");
    EXPECT_TRUE(lines().empty());
    // The pending flag is set even when the show printed nothing, both for an unknown section and
    // for a missing file.
    EXPECT_TRUE(app_.state.out.show_output_pending);
    std::filesystem::remove(env_.root() / "showcommands.txt");
    show("show Router cdp");
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(app_.state.out.show_output_pending);
}

TEST_F(Engine, SectionsForTheConsoleModel) {
    // The common section stands last, so the result shows that a model section wins by its model
    // and not by its place in the file.
    write_templates(
        "show Router version|2501\nsmall router\n\nshow Router version|3640\nbig router\n\n"
        "show Router version\nsome router\n\n");
    show("show Router version");
    EXPECT_EQ(lines(), std::vector<std::string>{"small router"});
    // The model is read from the device table again for the next show; the template file is not
    // written anew.
    exec("UPDATE device SET Dev_cat = '2620' WHERE Device_Name = 'R1'");
    show("show Router version");
    EXPECT_EQ(lines(), std::vector<std::string>{"some router"});
}

}  // namespace
}  // namespace velmora::test
