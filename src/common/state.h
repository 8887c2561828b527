// Process-wide state of the simulator: one structure, owned by the
// application and passed by reference to every routine that reads or writes
// it. Members are grouped by topic; each keeps the name the rest of the
// simulator uses for it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/marker.h"
#include "common/pathstate.h"
#include "common/routesource.h"

namespace velmora {

class Db;

// The current table set: the 14 tables that exist once for the loaded network
// and once, with the ending "_def", for the default lab.
struct TableSet {
    std::string routervariables_table;
    std::string rout_dev_table;
    std::string route_ip_table;
    std::string ospf_dev_table;
    std::string ospf_ip_table;
    std::string eigrp_dev_table;
    std::string eigrp_ip_table;
    std::string bgp_dev_table;
    std::string bgp_ip_table;
    std::string nat_dev_table;
    std::string nat_inout_table;
    std::string frame_device_table;
    std::string frame_ip_table;
    std::string frame_map_table;

    // The base names of the set, in the order above.
    static const std::array<const char*, 14>& base_names();

    void select_default_lab();      // names ending in "_def"
    void select_loaded_network();   // plain names
    // Told by routervariables_table alone.
    bool loaded_network_current() const { return routervariables_table == "routervariables"; }
    // The current name of a base name ("rout_dev" -> "rout_dev" or "rout_dev_def").
    const std::string& current(std::string_view base) const;

private:
    std::array<std::string*, 14> members();
};

// Device kinds as the `device` table keeps them.
enum DeviceKind : int { kNoDevice = 0, kRouter = 1, kSwitch = 2, kHost = 3 };

// The device the console is on.
struct DeviceState {
    std::string current_device;   // settings column of the device the console is on
    std::string current_hostname; // prompt prefix
    int device_kind = kNoDevice;  // 1 router, 2 switch, 3 host
    std::string current_dev_cat;  // model text (2501, 2950, ...)
    std::string home_device;      // device before any telnet session
    std::string home_hostname;
    // clock set: seconds each device's clock stands from the host's clock,
    // by device (settings column name).
    std::map<std::string, std::int64_t> clock_offsets;
    // Where each open telnet session was opened from, the innermost last:
    // the escape and the end of a session bring the console back there.
    struct TelnetOrigin {
        std::string device;    // settings column of the originating device
        std::string hostname;
        int kind = kNoDevice;
        std::string prompt;    // ">", "#" or ":": the privilege it had there
        std::string target;    // settings column of the session's device
        std::string name;      // the session's device as the closing line names it
    };
    std::vector<TelnetOrigin> telnet_origins;
};

// The typed line and what the interpreter made of it.
struct LineState {
    std::string command_line;
    std::array<std::string, 11> command_words;  // 0..10
    std::array<std::string, 7> arg_values;      // 0..6
    int arg_count = 0;
    bool cmd_found = false;
    bool cmd_accepted = false;
    bool cmd_ambiguous = false;
    bool cmd_incomplete = false;
    std::string output_text;
    std::string last_command_word;
    // Counts the lines handled (each reset of the results): what one line
    // does more than once (several path searches) is told apart from what
    // the next line does.
    std::uint64_t serial = 0;
};

// The mode the console is in and what the mode commands selected.
struct ModeState {
    std::string current_prompt;  // mode suffix
    std::string config_prefix;
    std::string current_interface;
    std::string current_port;
    std::string port_number;
    std::string subinterface_number;
    int loopback_number = 0;
    RouteSource router_protocol = RouteSource::none;
    // Router mode was entered by ipv6 router (its commands go to the IPv6
    // protocols), not by router.
    bool ipv6_router = false;
    std::array<std::string, 49> range_interfaces;  // ports 0..48
    int range_first = 0;
    int range_last = 0;
    int rip_version = 0;
    int vtp_config_revision = 0;
    std::string ipv6_prefix_arg;
    // The last IPv6 prefix check: its normalised address (empty when refused)
    // and the length text as typed.
    std::string ipv6_entered_address;
    std::string ipv6_prefix_length;
    std::string route_map_name;
    std::int32_t bgp_as_number = 0;
};

// Console output: the start text, pending line breaks, paging and history.
struct OutputState {
    bool awaiting_start = false;
    std::string start_prompt;
    bool line_already_written = false;
    bool newline_pending = false;
    bool extra_line_before_message = false;
    std::string page_buffer;
    std::vector<std::string> page_lines;
    bool paging_active = false;
    bool show_output_pending = false;
    std::vector<std::string> command_history;  // index 0 unused: lines from index 1
};

// Password entry at the console.
struct PasswordState {
    std::string expected_password;
    int expected_password_length = 0;
    std::vector<std::string> typed_password;
    int typed_password_count = 0;
    bool login_password_pending = false;
    bool enable_password_pending = false;
    bool login_prompt_active = false;
    bool mask_next_char = false;
    bool telnet_password_prompt = false;
};

// The session: simulator mode, windows open, console start, telnet sessions.
struct SessionState {
    bool router_sim_mode = false;
    bool switch_sim_mode = false;
    bool lab_manual_open = false;
    bool lab_manual_from_main = false;
    bool lab_manual_from_console = false;
    // Text of the node last clicked in the lab manual's or the reference's tree.
    std::string selected_lab;
    int console_start_hour = 0;
    int console_start_minute = 0;
    int telnet_session_count = 0;
    // Main window state after its last resize: "0" normal, "1" minimised, "2" maximised.
    std::string main_window_state = "0";
};

// The loaded network and its lab.
struct NetworkState {
    std::string lab_description;
    std::string diagram_picture_path;
    std::string exported_file_path;
    bool diagram_from_coordinates = false;
    std::vector<std::string> used_addresses;
    // Hosts that sent through a router's interface overload: the router
    // (device name), the binding (its pool name), inside local and inside
    // global address. Dynamic: a new network or console has none.
    struct NatTranslation {
        std::string router, binding, inside_local, inside_global;
    };
    std::vector<NatTranslation> nat_translations;
    // Port security as frames met it, by switch and port ("SW1|0/1"): the
    // addresses a secure port learned, its violations, and the ports a
    // violation shut (err-disabled until shutdown and no shutdown).
    struct SecurePort {
        std::vector<std::string> learned;
        int violations = 0;
        bool err_disabled = false;
        std::uint64_t counted_line = 0;  // the line whose violation was counted last
    };
    std::map<std::string, SecurePort> secure_ports;
    static std::string secure_port_key(std::string_view device, std::string_view port) {
        std::string k(device);
        for (char& c : k)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return k + "|" + std::string(port);
    }
    // shutdown on a switch port (port "0/3") ends its err-disabled state:
    // no shutdown then brings it up.
    void port_shut(std::string_view device, std::string_view port) {
        auto it = secure_ports.find(secure_port_key(device, port));
        if (it != secure_ports.end()) it->second.err_disabled = false;
    }
    bool port_err_disabled(std::string_view device, std::string_view port) const {
        auto it = secure_ports.find(secure_port_key(device, port));
        return it != secure_ports.end() && it->second.err_disabled;
    }
    // A new network or console: no address is in use, none left out, no
    // port has met a frame.
    void restart_addresses() {
        used_addresses.assign(1, std::string());
        nat_translations.clear();
        secure_ports.clear();
    }
};

// A route-map entry: map name and sequence number.
struct RouteMapEntry {
    std::string name;
    std::int64_t sequence = 0;
};

// Routing commands waiting for their counterpart.
struct RoutingState {
    std::vector<std::string> pending_virtual_links;
    std::vector<std::string> redistribute_list;
    // The entry each router's last route-map line opened (by device): the
    // match and set lines that follow fill that entry alone.
    std::map<std::string, RouteMapEntry> open_route_maps;
};

struct SimState {
    TableSet tables;
    DeviceState device;
    LineState line;
    ModeState mode;
    OutputState out;
    PasswordState pw;
    SessionState session;
    NetworkState net;
    RoutingState routing;

    // ------------------------------------------------------ the path search
    PathState path;

    // The one random generator of the process (generated MAC addresses, DHCP
    // leases). Seeded once; tests seed it themselves.
    std::mt19937 random{std::random_device{}()};

    // Clears the interpreter's results before a line: flags, argument slots
    // and their count.
    void reset_line_results();
};

}  // namespace velmora
