// The network snapshot kept between commands. Reading the tables into a
// snapshot costs far more than a search on it, so ping, traceroute, telnet
// and the TFTP host test share one snapshot until the network changes: any
// row written (even one rolled back since), a rollback, a schema change, a
// commit of another connection, or the other table set taken into use.
// What is derived from the snapshot (the route tables, each computed when
// first asked for, and the security tables read on first use) is kept and
// dropped with it.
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
