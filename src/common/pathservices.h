// What the IPv4 path search asks other areas: the access-list checks and the
// NAT lookups of the security area, and port security of the switching
// area. The registry holds one instance (`app.hooks.path`); each
// area fills its members from its own installer, and the packet path calls
// them without knowing the areas behind them.
//
// Every service gets the application, the network of the command (the
// snapshot the search reads, rib/snapshot.h, seen here only as the
// PathNetwork it is made from) and what it judges; it answers with its
// verdict. A service may read the database; it must not write it.
//
// An empty member answers as the owning area does on empty tables: the
// access lists permit, no device translates, every switch port admits.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velmora {

struct App;

// The network a command's search runs on. The snapshot (rib/snapshot.h) is
// one; the services that read it take it back from this with snapshot_of.
struct PathNetwork {};

// What a test sends: the command's packets, or the TFTP host test's.
enum class PacketKind { ping, traceroute, telnet, transfer };

// One packet as the services judge it.
struct Packet {
    std::string source;       // its source address
    std::string destination;  // the address it is sent to
    PacketKind kind = PacketKind::ping;
};

struct PathServices {
    using Net = const PathNetwork&;
    using Text = const std::string&;

    // -------------------------------------------------------------- the tables
    // Reads the tables the services judge by onto a network as it is taken,
    // so that they judge by the same state of the database as the search.
    // Empty: each service reads what it needs on first use.
    std::function<void(App&, Net)> read_tables;
    // The tables of the current set what read_tables read onto the network
    // stands on: while none of them is written, it stands. Empty: it is
    // read again with every network taken.
    std::function<std::vector<std::string>(App&, Net)> tables_read;

    // ----------------------------------------------------------- access lists
    // True = permit: whether the lists bound in `direction` ("inbound_check"
    // or "outbound_check"; any other text permits) to the interface holding
    // `address` let the packet pass. Standard lists judge its source, the
    // extended and named ones its source, destination and kind.
    std::function<bool(App&, Net, Text address, const Packet&, Text direction)> acl_std_check;    // empty: permit
    std::function<bool(App&, Net, Text address, const Packet&, Text direction)> acl_ext_check;    // empty: permit
    std::function<bool(App&, Net, Text address, const Packet&, Text direction)> named_acl_check;  // empty: permit

    // -------------------------------------------------------------------- NAT
    // Translation on at a device. Empty: false.
    std::function<bool(App&, Net, Text device)> nat_status_of_device;
    // The first-hop exits that replace the device's own when
    // nat_status_of_device holds. Empty: none.
    std::function<std::vector<std::string>(App&, Net, Text device)> nat_translate_hosts;
    // The source address a packet leaves by one of those exits with (device,
    // exit address): the translation's inside-global address. Empty, or an
    // empty answer: the exit's own address.
    std::function<std::string(App&, Net, Text device, Text exit)> nat_translated_source;
    // Translation on at the far device of a hop, whatever the console.
    // Empty: false.
    std::function<bool(App&, Net, Text device)> nat_translating;
    // `target` is an inside-global address of `device`, which translates.
    // Empty: false.
    std::function<bool(App&, Net, Text device, Text target)> nat_inside_global_match;
    // The target is reached through the far device's translations (hop
    // address and mask, target, far device). Empty: false.
    std::function<bool(App&, Net, Text address, Text mask, Text target, Text device)> nat_outside_global_match;

    // -------------------------------------------------------------- switching
    // Port security of the switch port at the far end of `device`'s
    // `interface`: whether the frames leaving that interface enter the
    // switch. A refusal is kept in state.net.secure_ports (the violation,
    // and the port err-disabled under violation shutdown). Empty: true.
    std::function<bool(App&, Net, Text device, Text interface_name)> port_security_admits;
};

}  // namespace velmora
