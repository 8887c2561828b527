// The network snapshot kept between commands. Reading the tables into a
// snapshot costs far more than a search on it, so ping, traceroute, telnet,
// the TFTP host test and show ip route share one snapshot until the network
// changes. A write to no table it reads leaves it as it is, with its route
// tables. After a change only what it touched is read again: the parts of
// the snapshot whose tables were written, and of the interface views the
// rows written (common/db.h tells which); a rollback, a schema change, a
// commit of another connection or a write the database does not report row
// by row count as a change of every table, and the other table set taken
// into use as a new network.
// What is derived from the snapshot goes with it: the route tables, each
// computed when first asked for, and the security tables, read as the
// snapshot is taken or brought up to date.
#pragma once

#include <memory>

#include "rib/ipv6table.h"
#include "rib/routetable.h"
#include "rib/snapshot.h"

namespace velmora {

struct App;

struct KeptNetwork {
    NetworkSnapshot net;
    RouteTables routes;     // refers to `net`
    Ipv6RouteTables routes6;  // refers to `net` and `routes`

    explicit KeptNetwork(NetworkSnapshot snapshot) : net(std::move(snapshot)), routes(net), routes6(net, routes) {}
    KeptNetwork(const KeptNetwork&) = delete;
    KeptNetwork& operator=(const KeptNetwork&) = delete;
};

// The snapshot of the current table set with its route tables: the kept one
// while nothing changed, else a new one, which is then kept.
std::shared_ptr<const KeptNetwork> kept_network(App& app);
// The same snapshot alone.
std::shared_ptr<const NetworkSnapshot> network_snapshot(App& app);

}  // namespace velmora
