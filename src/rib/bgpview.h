// The BGP view of the network as a snapshot holds it: the BGP interface rows
// of the current table set (which interfaces a bgp network statement took in,
// and the AS number it carries) and the neighbour rows typed under router
// bgp. The route tables read it for their BGP routes, the BGP shows for the
// state of a session, so that both tell the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmora {

struct App;

// What the neighbour rows of one address of a router say together.
struct BgpNeighbor {
    bool exists = false;      // any row
    bool configured = false;  // a row came from remote-as
    std::int64_t as = 0;      // of the latest remote-as row (else of the first row)
    std::int64_t weight = 0;
    bool shutdown = false;    // any row shut

    // Adds one more row of the neighbour, in table order.
    void add(std::int64_t row_as, std::int64_t row_weight, bool row_shutdown, bool row_remote_as);
};

// One row of the BGP interface table, in table order.
struct BgpInterfaceRow {
    std::int64_t ref = 0;  // dev_no of the router
    std::string int_name, ip, mask, next_hopip, next_hop_devname;
    bool runs = false;  // a bgp network statement took the interface in
    std::int64_t as_number = 0;
    std::int64_t local_pref = 0;  // bgp default local-preference, as stored
};

// One row of the neighbour table, in table order.
struct BgpNeighbourRow {
    std::int64_t ref = 0;
    std::string address;  // empty on a peer group no neighbour was put into
    std::int64_t as = 0, weight = 0;
    bool shutdown = false, remote_as = false;
    std::int64_t local_as = 0;  // the router's AS when the neighbour was typed
};

class BgpView {
public:
    std::vector<std::pair<std::string, std::int64_t>> devices;  // (dev_name, dev_no), table order
    std::vector<BgpInterfaceRow> rows;
    std::vector<std::int64_t> rowids;  // of `rows`, as read (empty for a view made otherwise)
    std::vector<BgpNeighbourRow> neighbours;

    // Indexes the rows by router; call after filling the lists.
    void index();
    // Where the interface rows and the neighbour rows of a router are in
    // their lists, in table order.
    const std::vector<std::size_t>& rows_of(std::int64_t ref) const;
    const std::vector<std::size_t>& neighbours_of(std::int64_t ref) const;

    // The dev_no of the device's first row (name without regard to case);
    // 0 when it has none.
    std::int64_t ref_of(std::string_view device) const;
    // The name of the first device row with that number; "" when none.
    std::string device_of(std::int64_t ref) const;
    // The router's AS number: that of its first BGP interface, else the one
    // its neighbour statements were typed under; 0 when it runs no BGP.
    std::int64_t own_as(std::int64_t ref) const;
    // The neighbour rows of an address of a router, together.
    BgpNeighbor neighbour(std::int64_t ref, std::string_view address) const;
    // The neighbour addresses of a router, each once, in the order first typed.
    std::vector<std::string> neighbour_addresses(std::int64_t ref) const;
    // The router's first interface row whose far end has the address.
    const BgpInterfaceRow* link_to(std::int64_t ref, std::string_view address) const;
    // The router's first interface row with the address.
    const BgpInterfaceRow* interface_at(std::int64_t ref, std::string_view address) const;

    // Reads the view of the current table set and the neighbour table.
    static BgpView read(App& app);
    // Reads again the interface rows of the rowids given (ascending), written
    // since the view was read: a changed row in its place, a new one in
    // rowid order, a deleted one taken out. False, changing nothing, for a
    // view that holds no rowids.
    bool reread_rows(App& app, const std::vector<std::int64_t>& written);

private:
    std::unordered_map<std::string, std::int64_t> ref_by_name_;  // lower case, the first row
    std::unordered_map<std::int64_t, std::vector<std::size_t>> rows_by_ref_;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> neighbours_by_ref_;
    // By router and address (lower case): its neighbour rows, and its first
    // interface row with the address, and with the far end's.
    std::unordered_map<std::string, std::vector<std::size_t>> neighbours_by_address_;
    std::unordered_map<std::string, std::size_t> row_by_address_, row_by_far_address_;
};

}  // namespace velmora
