// Access lists and NAT of the simulated routers: the configuration commands,
// the checks and lookups the path search asks at every hop, and their shows.
//
// Tables: `access_list` (standard entries), `Ext_Aclist` (extended entries),
// `Namd_Aclist` (named lists and their bindings: one row per list, and one per
// further interface a list is bound to), `Namd_Aclist_Det` (the named entries
// of a device, one pool for all its named lists), the NAT pairs of the
// current set's `nat_inout` table, `nat_pool`, and the interface marks and
// bound list numbers of the three interface tables. Reference rows:
// `Protocols` (port names) and `Protocol_match` (which commands a protocol
// word covers).
//
// Handlers take the typed line as the dispatch hands it and read keywords
// from the expanded words of the state; they print nothing but the one
// refusal of a second binding. A line whose addresses or numbers are not
// valid stores nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/marker.h"

namespace velmora {

struct App;
struct LineWords;

namespace acl {

// ------------------------------------------------------------ entry parsing
// One side of an entry or the whole of one, as stored.
struct ParsedEntry {
    std::string saddr, swcmask, daddr, dwcmask;
    std::string doptr = marker::unassigned;  // "eq", "lt", "gt", "neq" or the unassigned marker
    int dportno = 0;
};
// The source, destination, operator and port of an extended entry from the
// typed words (from 1) starting at `first` (the source's first word), with
// the expanded words for the keyword tests. Each side is "any", "host A", or
// "A W"; a destination address that stands alone (or before "log" or an
// operator) is one host. An operator and its port may follow; "log" and
// other trailing words are ignored. Nothing when an address or wildcard is
// not a dotted address, a side is missing, or a port is neither a known
// name nor a number of 0 to 65535. `port_number` turns a port word into its
// number (the Protocols lookup).
std::optional<ParsedEntry> parse_extended_words(const std::vector<std::string>& typed,
                                                const std::vector<std::string>& expanded, std::size_t first,
                                                const std::function<std::optional<int>(const std::string&)>& port_number);

// ------------------------------------------------------------------ commands
void cmd_access_list_standard(App& app, const LineWords& words);
void cmd_access_list_extended(App& app, const LineWords& words);
void cmd_no_access_list(App& app, const LineWords& words);
void cmd_ip_access_group(App& app, const LineWords& words);
void cmd_no_ip_access_group(App& app, const LineWords& words);
// ip access-list extended NAME, and ip access-group NAME in|out.
void cmd_ip_access_list_extended(App& app, const LineWords& words);
// permit or deny in the named-list mode.
void cmd_named_acl_entry(App& app, const LineWords& words);

// ip nat inside|outside on the interface `interface_name`, or a translation
// (static or through an access list) in global configuration.
void cmd_ip_nat(App& app, const LineWords& words, const std::string& interface_name);
// ip nat pool, and ip nat inside|outside source list N pool NAME.
void cmd_ip_nat_pool(App& app, const LineWords& words);
void cmd_no_ip_nat_static(App& app, const LineWords& words, const std::string& interface_name);
void cmd_no_ip_nat_pool(App& app, const LineWords& words);

}  // namespace acl
}  // namespace velmora
