// Generated exported network files of any size, for tests and benchmarks: a
// chain of routers linked serial0 to serial1, every tenth device a switch on
// the ethernet0 of the router before it.
#pragma once

#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/db.h"

namespace velmora::test {

// Builds the text of a network file in memory: first a block of settings per device, filled from
// the seed's config_template, then three interface sections, then closing markers with no records
// behind them. The interface list is made once and written three times, so the routing, OSPF and
// EIGRP sections describe the same cabling with the same indexes. A device's model, name and
// addresses follow from its number alone, so both ends of a link can be written without looking
// the other one up.
inline std::string generated_network_file(Db& seed, int devices) {
    std::vector<std::string> names;
    {
        Stmt s = seed.prepare(R"(SELECT Config_Variable, "default" FROM config_template ORDER BY rowid)");
        while (s.next()) names.push_back(s.text(0) + ":" + (s.is_null(1) ? std::string() : s.text(1)));
    }
    auto is_switch = [](int d) { return d % 10 == 0; };
    auto name = [&](int d) { return is_switch(d) ? fmt::format("SW{}", d) : fmt::format("R{}", d); };
    std::string out;
    for (int d = 1; d <= devices; ++d) {
        out += is_switch(d) ? "<2950>\r\n" : "<2501>\r\n";
        out += "[" + name(d) + "]\r\n";
        for (const auto& n : names) {
            // Two settings must differ between devices and are replaced here. The colon in the
            // search text stops a longer name with the same beginning from matching.
            if (n.rfind("hostname:", 0) == 0)
                out += "hostname:" + name(d) + "\r\n";
            else if (n.rfind("Serial0_ip_address:", 0) == 0 && !is_switch(d))
                out += fmt::format("Serial0_ip_address:10.{}.{}.1\r\n", d / 200, d % 200);
            else
                out += n + "\r\n";
        }
    }
    struct If {
        int dev;
        std::string name, ip, mask, far_dev, far_if;
    };
    std::vector<If> ifs;
    for (int d = 1; d <= devices; ++d) {
        if (is_switch(d)) {
            ifs.push_back({d, "fastethernet0/1", "NA", "NA", name(d - 1), "ethernet0"});
            continue;
        }
        bool lan = d + 1 <= devices && is_switch(d + 1);
        ifs.push_back({d, "ethernet0", fmt::format("192.168.{}.1", d % 250), "255.255.255.0",
                       lan ? name(d + 1) : "UA", lan ? "fastethernet0/1" : "UA"});
        // The serial chain steps over switches: with 12 devices R9 has SW10 next, so its serial0
        // leads to R11, and R11's serial1 leads back to R9. Zero stands for no neighbour and gives
        // UA.
        int next = d + 1 <= devices && !is_switch(d + 1) ? d + 1 : (d + 2 <= devices ? d + 2 : 0);
        int prev = d - 1 >= 1 && !is_switch(d - 1) ? d - 1 : (d - 2 >= 1 ? d - 2 : 0);
        ifs.push_back({d, "serial0", fmt::format("10.{}.{}.1", d / 200, d % 200), "255.255.255.0",
                       next ? name(next) : "UA", next ? "serial1" : "UA"});
        ifs.push_back({d, "serial1", prev ? fmt::format("10.{}.{}.2", prev / 200, prev % 200) : "UA",
                       prev ? "255.255.255.0" : "UA", prev ? name(prev) : "UA", prev ? "serial0" : "UA"});
    }
    auto section = [&](const char* marker, int extra_kind) {
        out += marker;
        out += "\r\n";
        int index = 0;
        for (const If& i : ifs) {
            ++index;
            out += fmt::format("<{}>\r\n<{}>\r\n", i.dev, name(i.dev));
            out += "d\r\nUA\r\n" + i.name + "\r\n" + i.ip + "\r\n" + i.mask + "\r\n" + i.far_dev + "\r\n" + i.far_if +
                   "\r\nUA\r\nUA\r\n 0 \r\nTrue\r\n" + fmt::format(" {} ", i.dev) + "\r\nFalse\r\nFalse\r\n" +
                   fmt::format(" {} ", index) + "\r\n";
            if (extra_kind == 1) out += "-1 \r\nN\r\nFalse\r\n-1 \r\nN\r\nFalse\r\n";
            out += "False\r\n-1 \r\n-1 \r\nFalse\r\n";
            if (extra_kind == 0) out += "UA\r\n";
        }
    };
    section("<routing information>", 0);
    section("<ospf information>", 1);
    section("<eigrp information>", 2);
    out += "<description>\r\n \r\n<bgp information>\r\n<switchmacaddress>\r\n<dev_coordinates>\r\n<dev_conntype>\r\n"
           "<subint information>\r\n";
    return out;
}

}  // namespace velmora::test
