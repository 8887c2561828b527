// The statements a router keeps, as its configuration texts list them. One
// builder reads each statement from the row its command wrote; show
// running-config, the startup configuration that write memory keeps and the
// TFTP copies all place the same lines in their own frames.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/app.h"

namespace velmora {

struct RouterStatements {
    struct Block {
        std::string name;
        std::vector<std::string> lines;
    };
    // Before the interface blocks: IPv6 routing, the DHCP server.
    std::vector<std::string> head;
    // The statements of each interface's block, after its address lines.
    std::vector<Block> interfaces;
    // Each subinterface's own block: its "interface" line, its address lines
    // and its statements; it follows the block of its interface.
    std::vector<Block> subinterfaces;
    // After "ip classless": static routes and the gateway of last resort.
    std::vector<std::string> routes;
    // After "no ip http server": NAT, access lists, route maps, CDP.
    std::vector<std::string> services;
    // The routing processes, each header followed by its lines.
    std::vector<std::string> routing;

    const std::vector<std::string>& interface_lines(std::string_view name) const;
    // The subinterface blocks of interface `name`, joined ("" for none).
    std::string subinterface_text(std::string_view name) const;
};

// The statements of `device`, a router of the current routing view: the
// console's device (the DHCP server's lines are read for that one).
RouterStatements router_statements(App& app, const std::string& device);

// The routing sections one by one: header and lines, each line ended by CR
// LF; "" when the router does not run the protocol.
std::string rip_section(App& app, const std::string& device);
std::string eigrp_section(App& app, const std::string& device);
std::string ospf_section(App& app, const std::string& device);
std::string bgp_section(App& app, const std::string& device);
std::string ipv6_routing_sections(App& app, const std::string& device);

// Lines each ended by CR LF.
std::string crlf_lines(const std::vector<std::string>& lines);

}  // namespace velmora
