// The one reader of the routing views' interface rows: a view's interface
// table joined with its device table, read whole or one row, in table order. The network snapshot (rib), the link state and the
// LAN tables (interfaces) read the rows through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/db.h"
#include "common/ipv4.h"
#include "common/routesource.h"

namespace velmora {

// One interface row of a routing view, joined with its device table.
struct InterfaceRow {
    std::string dev_name;
    int dev_no = 0;
    std::string int_name, ip, mask;
    std::string next_hopip, next_hopmask, next_hop_devname, next_hop_intname;
    RouteSource nw_protocol = RouteSource::none;  // a stored letter no source has: none
    bool int_status = false, l2_isdn = false, l2_frame = false;
    bool int_status_stored = false;  // int_status is not NULL
    int metric = 0;
    // Access lists and NAT marks (the route view holds the ones that count).
    int in_acl_num = -1, out_acl_num = -1;
    bool nat_inside_int = false, nat_outside_int = false;
    // OSPF view only: the interface's area and that of the far end of its
    // link; area types "N", "S", "T"; flags false when NULL.
    std::optional<int> int_area_num, nxt_int_area_num;
    std::string int_area_type, nxt_int_area_type;
    bool con_to_backbone = false, nxt_con_to_backbone = false;
    bool virtual_link = false;  // of the OSPF device
    std::string mac_addr;       // route view only: the interface's MAC address as stored

    // The addresses and masks above as numbers, parsed when the view is
    // indexed; nothing where the text names no address.
    std::optional<std::uint32_t> ip_value, mask_value, next_hopip_value, next_hopmask_value;
    // Parses the four texts into the numbers above.
    void parse_addresses();
    // The network of the interface's address under its mask; nothing when
    // either is missing.
    std::optional<Ipv4Prefix> prefix() const {
        if (!ip_value || !mask_value) return std::nullopt;
        return Ipv4Prefix{*ip_value & *mask_value, *mask_value};
    }
};

namespace viewrows {

// Column values as the tables hold them: NULL reads as empty text or as no
// number; a flag is a number other than 0 or "true"/"yes".
std::string text_or_empty(const Stmt& s, int i);
bool truth(const Stmt& s, int i);
std::optional<int> number_or_null(const Stmt& s, int i);
int number_or(const Stmt& s, int i, int fallback);

// Which routing view: each has columns of its own.
enum class ViewKind { route, ospf, eigrp };

// The rows to read: all, or those of one interface-table rowid; and the
// columns: all, or with `addresses` only the device number, the interface's
// name, address and mask and its far end's (a plain scan of the interface
// table, no join: dev_name stays empty).
struct Only {
    std::optional<std::int64_t> rowid;
    bool addresses = false;
};

// Appends the rows of a routing view in table order (the interface table's
// rowid) to `rows`, and their interface-table rowids to `rowids`.
void read_rows(Db& db, std::vector<InterfaceRow>& rows, std::vector<std::int64_t>& rowids,
               const std::string& dev_table, const std::string& ip_table, ViewKind kind, Only only = {});

}  // namespace viewrows

}  // namespace velmora
