// Addresses typed with leading zeros: every command that takes an address or
// a mask keeps it as the device does, without the zeros, so what it stores,
// what the shows print and what the path search finds are those of the
// plain address.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/areas.h"
#include "common/devsettings.h"
#include "common/paths.h"
#include "common/text.h"
#include "interpreter/interpreter.h"
#include "networkfiles/network.h"
#include "support/testenv.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

// The default lab with every area installed, lines typed at a device's console.
class Lab {
public:
    // Each Lab works on its own copy of the seed database in a temporary directory, so typed
    // commands leave the shipped file as it is and two Labs start with equal tables. The random
    // seed is fixed because answers of two Labs are compared word for word. The check is an
    // EXPECT, as the ASSERT macros cannot be used in a constructor.
    Lab() {
        fs::create_directories(env_.root() / "db");
        fs::copy_file(test::program_dir() / kSeedDatabase, env_.root() / "db" / "work.db");
        app.db.open((env_.root() / "db" / "work.db").string());
        app.program_folder = test::program_dir();
        app.state.tables.select_default_lab();
        app.state.random.seed(7);
        install_areas(app.hooks);
        EXPECT_TRUE(set_default(app));
    }
    // Moves the console to a device without a login. The hostname falls back to the device name
    // when no setting is found, and the kind is the device's index in the device table, 0 when
    // there is none. Resetting config_prefix to "nill" drops the interface chosen before.
    void on(const std::string& device, const std::string& prompt) {
        auto& st = app.state;
        st.device.current_device = device;
        st.device.current_hostname = get_setting(app, device, "hostname").value_or(device);
        st.device.device_kind =
            static_cast<int>(app.db.scalar_int("SELECT \"index\" FROM device WHERE Device_Name = ?1", {device}).value_or(0));
        st.mode.current_prompt = prompt;
        st.mode.config_prefix = "nill";
    }
    // The answer to a typed line, with the result flags that word it.
    std::string type(const std::string& line) {
        auto& st = app.state;
        // Both buffers are part of the answer returned below, so text left from the previous line
        // would show up in this one.
        st.line.output_text.clear();
        st.out.page_buffer.clear();
        st.line.command_line = line;
        lookup_command_word(app);
        std::string flags = std::string(st.line.cmd_found ? "F" : "-") + (st.line.cmd_accepted ? "A" : "-") +
                            (st.line.cmd_incomplete ? "I" : "-") + (st.line.cmd_ambiguous ? "M" : "-");
        return flags + " " + st.line.output_text + st.out.page_buffer;
    }
    // Every row of every table, in stored order.
    std::string dump() {
        std::vector<std::string> tables;
        {
            // The names are gathered in a scope of their own, so this statement is finished before
            // the tables themselves are read.
            Stmt s = app.db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
            while (s.next()) tables.push_back(s.text(0));
        }
        std::string out;
        for (const auto& t : tables) {
            out += "[" + t + "]\n";
            Stmt s = app.db.prepare("SELECT * FROM " + Db::ident(t) + " ORDER BY rowid");
            while (s.next()) {
                // A null is written as <null>, which keeps it apart from an empty text; otherwise
                // a command that stores "" in one lab and nothing in the other would go unnoticed.
                for (int i = 0; i < s.column_count(); ++i) out += (s.is_null(i) ? std::string("<null>") : s.text(i)) + "|";
                out += "\n";
            }
        }
        return out;
    }

    App app;

private:
    test::TempEnv env_;
};

// The line with each dotted address written without leading zeros.
std::string plain(const std::string& line) {
    std::vector<std::string> words = split_blank(line);
    for (auto& w : words) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        // Runs one step past the last character, so that the final part is pushed by the same
        // branch as those that end in a dot.
        for (std::size_t i = 0; i <= w.size(); ++i)
            if (i == w.size() || w[i] == '.') {
                parts.push_back(w.substr(start, i - start));
                start = i + 1;
            }
        // Words such as serial0, 101 or serial1.1 are passed over and stay as typed: only four
        // parts made of digits count as an address or a mask.
        if (parts.size() != 4 || w.find_first_not_of("0123456789.") != std::string::npos) continue;
        // stoi reads base ten here, so 010 becomes 10 and not the octal 8, and 000 becomes 0.
        for (auto& p : parts) p = std::to_string(std::stoi(p));
        w = join(parts, ".");
    }
    return join(words, " ");
}

// The rows of `a` that `b` lacks and the other way round, each under its
// table: empty when the two dumps agree.
std::string differences(const std::string& a, const std::string& b) {
    // Puts the table's header in front of each of its rows, so that equal rows of two tables are
    // not taken for each other. A line that opens with a bracket is read as a header.
    auto rows = [](const std::string& dump) {
        std::vector<std::string> out;
        std::string table;
        for (std::size_t start = 0, end; start < dump.size(); start = end + 1) {
            end = dump.find('\n', start);
            std::string row = dump.substr(start, end - start);
            if (!row.empty() && row.front() == '[') table = row;
            else out.push_back(table + " " + row);
        }
        return out;
    };
    const auto ra = rows(a), rb = rows(b);
    std::string out;
    // Rows are looked up by content, so a mere change of position is not reported.
    for (const auto& r : ra)
        if (std::find(rb.begin(), rb.end(), r) == rb.end()) out += "- " + r + "\n";
    for (const auto& r : rb)
        if (std::find(ra.begin(), ra.end(), r) == ra.end()) out += "+ " + r + "\n";
    return out;
}

// One console session. The lines are typed in order in the same lab, since later ones depend on
// the mode opened by earlier ones: network needs the router rip line before it.
struct Entry {
    const char* device;
    const char* prompt;
    std::vector<std::string> lines;
};

}  // namespace

TEST(AddressEntry, LeadingZerosAreKeptAsThePlainAddressByEveryCommand) {
    const Entry entries[] = {
        {"R1", "(config)#", {"interface serial0", "ip address 010.001.001.001 255.255.255.000"}},
        {"R1", "(config)#", {"ip route 192.168.002.0 255.255.255.0 010.1.1.2"}},
        {"R1", "(config)#", {"ip route 0.0.0.0 0.0.0.0 010.1.1.2"}},
        {"R1", "(config)#", {"access-list 1 permit 010.0.0.0 000.0.0.255"}},
        {"R1", "(config)#", {"access-list 101 permit tcp 010.1.1.0 0.0.0.255 host 192.168.001.1 eq telnet"}},
        {"R1", "(config)#", {"router rip", "network 010.0.0.0"}},
        {"R1", "(config)#", {"router ospf 1", "network 010.1.1.0 0.0.0.255 area 0"}},
        {"R1", "(config)#", {"router eigrp 10", "network 010.0.0.0"}},
        {"R1", "(config)#", {"router bgp 100", "neighbor 010.1.1.2 remote-as 200", "network 192.168.001.0"}},
        {"R1", "(config)#",
         {"ip dhcp excluded-address 010.1.1.1 010.1.1.10", "ip dhcp pool LAN", "network 010.1.1.0 255.255.255.0",
          "default-router 010.1.1.1", "dns-server 010.1.1.2"}},
        {"R1", "(config)#",
         {"ip nat inside source static 010.1.1.10 200.001.1.1",
          "ip nat pool POOL 200.1.1.001 200.1.1.010 netmask 255.255.255.000"}},
        {"2950", "(config)#", {"ip default-gateway 010.1.1.254", "interface vlan 1", "ip address 010.1.1.3 255.255.255.0"}},
        {"WS1", ":", {"ip address 010.1.1.10 255.255.255.000", "ip default-gateway 010.1.1.001"}},
        {"R1", "#", {"ping 010.1.1.9", "traceroute 010.1.1.9", "telnet 010.1.1.9"}},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.lines.back());
        // A new pair for each entry. Both start from the same data and the same random seed, so a
        // difference at the end can come only from the way the addresses were typed.
        Lab zeros, typed_plain;
        const std::string before = zeros.dump();
        zeros.on(e.device, e.prompt);
        typed_plain.on(e.device, e.prompt);
        for (const auto& line : e.lines) {
            const std::string answer = zeros.type(line);
            EXPECT_EQ(answer.substr(0, 3), "FA-") << line << ": " << answer;
            EXPECT_EQ(answer, typed_plain.type(plain(line))) << line;
        }
        const std::string after = zeros.dump();
        // Two labs that stored nothing would also agree, hence this check. It leaves out the ping,
        // traceroute and telnet entry, which need not store anything. The std::string makes the
        // comparison one of text and not of pointers.
        if (e.prompt != std::string("#")) EXPECT_NE(after, before) << "nothing was stored";
        EXPECT_EQ(differences(after, typed_plain.dump()), "");
    }
}

TEST(AddressEntry, AnAddressTypedWithZerosIsFoundByPing) {
    Lab lab;
    lab.on("R1", "(config)#");
    lab.type("interface serial0");
    lab.type("ip address 010.1.1.1 255.255.255.0");
    lab.type("no shutdown");
    lab.on("R2", "(config)#");
    lab.type("interface serial0");
    lab.type("ip address 10.1.1.2 255.255.255.0");
    lab.type("no shutdown");
    lab.on("R1", "#");
    EXPECT_NE(lab.type("show ip interface brief").find("serial0                     10.1.1.1 "), std::string::npos);
    lab.on("R2", "#");
    for (const char* target : {"10.1.1.1", "010.1.1.1"}) {
        const std::string answer = lab.type(std::string("ping ") + target);
        // The reply names the plain address for both targets, whichever way it was typed.
        EXPECT_NE(answer.find("Sending 5,100-byte ICMP Echos to  10.1.1.1 ,"), std::string::npos) << target;
        EXPECT_NE(answer.find("Success rate is 100 percent (5/5)"), std::string::npos) << target << ": " << answer;
    }
}
