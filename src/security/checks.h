// The access-list checks and NAT lookups of the path search (the members of
// PathServices the security area fills). They read the tables once per
// command into `SecurityTables`, kept on the command's network snapshot:
// every entry's addresses and wildcards as 32-bit numbers, by device and
// list. They never write the database; nat_translate_hosts notes the hosts it
// translates through an interface overload in the network state.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace velmora {

struct App;
struct NetworkSnapshot;
struct Packet;

struct SecurityTables {
    // One entry of a standard, extended or named list. An entry whose
    // address or wildcard is not a dotted address never matches.
    struct Entry {
        std::uint32_t source = 0, source_wildcard = 0, destination = 0, destination_wildcard = 0;
        bool deny = false, permit = false;
        bool valid = false;
        std::string protocol;  // lower case; extended and named entries
    };
    struct NamedBinding {
        std::string interface_name;  // lower case
        bool inbound = false, outbound = false;
    };
    struct Pair {
        std::string inside_local, inside_global, outside_local, outside_global, in_gl_rprot;
    };
    struct Pool {
        std::string name;  // "interface NAME" for an interface overload binding
        std::string begin, end, mask, glob_port;
        int list = 0;  // 0: no list bound
    };
    struct NatDevice {
        int dev_no = 0;
        bool translating = false;
    };

    static std::uint64_t key(int dev_no, int list) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(dev_no)) << 32) | static_cast<std::uint32_t>(list);
    }
    std::unordered_map<std::uint64_t, std::vector<Entry>> standard;  // by key(ref_devce, accesslist_num)
    std::unordered_map<std::uint64_t, std::vector<Entry>> extended;  // by key(ref_device, acl_num)
    std::unordered_map<int, std::vector<NamedBinding>> named_bindings;  // by ref_dev
    std::unordered_map<int, std::vector<Entry>> named;                  // by ref_dev
    // Protocol word (lower case) -> the command words it covers.
    std::unordered_map<std::string, std::unordered_set<std::string>> protocol_match;

    std::unordered_map<std::string, NatDevice> nat_devices;  // by lower-case name
    std::unordered_map<int, std::vector<Pair>> pairs;        // by ref (NAT device number)
    std::unordered_map<int, std::vector<Pool>> pools;        // by dev_ref
    std::unordered_map<std::string, std::vector<std::string>> lan_masters;  // sub_ip -> master_ip, table order

    // Reads the tables of the current set.
    static SecurityTables read(App& app);
    // The names of the tables of the current set these tables were read
    // from (the routing view's only when an interface overload took an
    // address from it).
    std::vector<std::string> tables(const App& app) const;
    bool reads_interfaces = false;
    // The tables of this command's snapshot, read on first use.
    static const SecurityTables& of(App& app, const NetworkSnapshot& net);

    // The protocol word covers the command word.
    bool covers(const std::string& protocol, const std::string& command) const;
    const NatDevice* nat_device(const std::string& name) const;
};

namespace acl {

// "inbound_check" or "outbound_check"; any other direction permits.
bool acl_std_check(App& app, const NetworkSnapshot& net, const std::string& address, const Packet& packet,
                   const std::string& direction);
bool acl_ext_check(App& app, const NetworkSnapshot& net, const std::string& address, const Packet& packet,
                   const std::string& direction);
bool named_acl_check(App& app, const NetworkSnapshot& net, const std::string& address, const Packet& packet,
                     const std::string& direction);

bool nat_status_of_device(App& app, const NetworkSnapshot& net, const std::string& device);
std::vector<std::string> nat_translate_hosts(App& app, const NetworkSnapshot& net, const std::string& device);
// The inside-global address the console host's packet leaves the router with
// by one of the exits nat_translate_hosts names; empty for another exit.
std::string nat_translated_source(App& app, const NetworkSnapshot& net, const std::string& router,
                                  const std::string& exit);
bool nat_inside_global_match(App& app, const NetworkSnapshot& net, const std::string& device, const std::string& target);
bool nat_translating(App& app, const NetworkSnapshot& net, const std::string& device);
bool nat_outside_global_match(App& app, const NetworkSnapshot& net, const std::string& address,
                              const std::string& mask, const std::string& target, const std::string& device);

}  // namespace acl
}  // namespace velmora
