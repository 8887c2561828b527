// One route of a router's table and the one rule that chooses between two
// routes to the same network.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/ipv4.h"
#include "common/routesource.h"

namespace velmora {

using Prefix = Ipv4Prefix;

struct InterfaceRow;  // rib/snapshot.h

// Where a route leaves: the next hop's address (empty for a connected
// network and for a static route naming only an interface), the exit
// interface of the router and that interface's address, and the device that
// holds the next hop (empty when none answers at it).
//
// A hop names what the snapshot holds rather than holding copies: the exit
// interface's row, the text of the next hop's address (an interface's
// address, a static route's next hop as typed, a BGP neighbour's address)
// and the name of the next device. A hop is valid as long as the snapshot
// and the route tables it was made from.
//
// A static route whose next hop lies on no connected network is resolved
// through another route: the hop then goes to that route's next hop, and
// `gateway` names the address the static route was typed with.
class Hop {
public:
    Hop() = default;
    Hop(const std::string* next_hop, const InterfaceRow* exit, const std::string* next_device,
        const std::string* gateway = nullptr)
        : next_hop_(next_hop), exit_(exit), next_device_(next_device), gateway_(gateway) {}

    // The address the packet is handed to on the exit's network.
    const std::string& next_hop() const { return next_hop_ ? *next_hop_ : none(); }
    // The next hop the route names (what show ip route lists).
    const std::string& gateway() const { return gateway_ ? *gateway_ : next_hop(); }
    const std::string& exit_interface() const;
    const std::string& exit_address() const;
    const std::string& next_device() const { return next_device_ ? *next_device_ : none(); }
    const InterfaceRow* exit_row() const { return exit_; }
    // Whether the hop was found through another route for a static route's
    // next hop.
    bool recursive() const { return gateway_ != nullptr; }
    // This hop taken by a static route whose next hop `gateway` it resolves.
    Hop resolving(const std::string* gateway) const {
        Hop h = *this;
        h.gateway_ = gateway;
        return h;
    }

private:
    static const std::string& none();

    const std::string* next_hop_ = nullptr;
    const InterfaceRow* exit_ = nullptr;
    const std::string* next_device_ = nullptr;
    const std::string* gateway_ = nullptr;
};

// The most equal-cost paths a route keeps.
inline constexpr std::size_t kMaxPaths = 4;

// The paths of a route: most routes have one, held in place; more are kept
// in an array of their own.
class HopList {
public:
    HopList() : one_() {}
    HopList(const HopList& o) : HopList() { assign(o); }
    HopList(HopList&& o) noexcept : HopList() { take(o); }
    HopList& operator=(const HopList& o) {
        if (this != &o) {
            clear();
            assign(o);
        }
        return *this;
    }
    HopList& operator=(HopList&& o) noexcept {
        if (this != &o) {
            release();
            take(o);
        }
        return *this;
    }
    ~HopList() { release(); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Hop* begin() const { return data(); }
    const Hop* end() const { return data() + size_; }
    Hop* begin() { return data(); }
    Hop* end() { return data() + size_; }
    const Hop& front() const { return data()[0]; }
    const Hop& operator[](std::size_t i) const { return data()[i]; }
    void clear() { size_ = 0; }
    void reserve(std::size_t n) {
        if (n <= capacity_) return;
        Hop* grown = new Hop[n];
        for (std::uint32_t i = 0; i < size_; ++i) grown[i] = data()[i];
        release_heap();
        heap_ = grown;
        capacity_ = static_cast<std::uint32_t>(n);
    }
    void push_back(const Hop& h) {
        if (size_ == capacity_) reserve(capacity_ * 2);
        data()[size_++] = h;
    }

private:
    Hop* data() { return capacity_ == 1 ? &one_ : heap_; }
    const Hop* data() const { return capacity_ == 1 ? &one_ : heap_; }
    void assign(const HopList& o) {
        reserve(o.size_);
        for (std::uint32_t i = 0; i < o.size_; ++i) data()[i] = o.data()[i];
        size_ = o.size_;
    }
    // Takes the hops of `o`; this list is empty and holds no array.
    void take(HopList& o) {
        if (o.capacity_ == 1) {
            one_ = o.one_;
        } else {
            heap_ = o.heap_;
            capacity_ = o.capacity_;
            o.capacity_ = 1;
            o.one_ = Hop();
        }
        size_ = o.size_;
        o.size_ = 0;
    }
    void release_heap() {
        if (capacity_ != 1) delete[] heap_;
    }
    void release() {
        release_heap();
        capacity_ = 1;
        size_ = 0;
        one_ = Hop();
    }

    union {
        Hop one_;
        Hop* heap_;
    };
    std::uint32_t size_ = 0, capacity_ = 1;
};

struct Route {
    Prefix prefix;
    std::uint32_t metric = 0;   // hops, cost, composite; 0 for connected and static
    std::int16_t distance = 0;  // 0, 1, 120, 110, 90, 170, 20
    RouteSource source = RouteSource::connected;
    bool inter_area = false;    // OSPF: the network lies in an area the router has no interface in
    HopList via;                // one or more; connected: the interface itself
};

// Among the sources of one distance, a protocol's own routes come before
// the routes redistributed into it (an OSPF route before an O E2 one).
constexpr int rank_within_distance(RouteSource s) {
    return s == RouteSource::ospf_external || s == RouteSource::eigrp_external ? 1 : 0;
}

// Whether `a` is the better of two routes to one network:
//   1. the lower administrative distance;
//   2. at one distance, a protocol's own route before an external one;
//   3. the lower metric.
// Routes equal on all three are equally good: neither is better, and the
// route kept first stays (its equal-cost paths may be added to it).
inline bool better(const Route& a, const Route& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    const int ra = rank_within_distance(a.source), rb = rank_within_distance(b.source);
    if (ra != rb) return ra < rb;
    return a.metric < b.metric;
}

// Equally good, and from one source: the paths of both are the network's
// equal-cost paths.
inline bool equal_cost(const Route& a, const Route& b) {
    return a.source == b.source && !better(a, b) && !better(b, a);
}

}  // namespace velmora
