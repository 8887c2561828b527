// The one rule between two routes to a network.
#include <gtest/gtest.h>

#include "rib/route.h"

namespace velmora {
namespace {

// A negative distance stands for "not given" and is replaced by the source's default_distance, so
// a case passes one only to depart from it, as internal BGP does with 200. A 0 would be kept as
// given.
Route route(RouteSource source, std::uint32_t metric, int distance = -1) {
    Route r;
    r.source = source;
    r.distance = distance < 0 ? default_distance(source) : distance;
    r.metric = metric;
    return r;
}

// The answer is held for both orders of the arguments, because a tie is neither route being
// better: both flags are then false, which one flag could not tell from b winning.
struct Pair {
    const char* what;
    Route a, b;
    bool a_better, b_better;
};

// Each step of the rule is set against the next: EIGRP at metric 3000000 still wins over OSPF at
// 2, since 90 is below 110, and OSPF at 200 wins over an external at 20.
TEST(Better, ChoosesByDistanceThenOwnRoutesThenMetric) {
    const Pair cases[] = {
        {"connected before static", route(RouteSource::connected, 0), route(RouteSource::static_route, 0), true, false},
        {"static before any protocol", route(RouteSource::static_route, 0), route(RouteSource::eigrp, 1), true, false},
        {"EIGRP 90 before OSPF 110 whatever the metric", route(RouteSource::eigrp, 3000000),
         route(RouteSource::ospf, 2), true, false},
        {"OSPF 110 before RIP 120", route(RouteSource::ospf, 64), route(RouteSource::rip, 1), true, false},
        {"external BGP 20 before EIGRP", route(RouteSource::bgp, 0), route(RouteSource::eigrp, 1), true, false},
        {"internal BGP 200 after RIP", route(RouteSource::bgp, 0, 200), route(RouteSource::rip, 15), false, true},
        {"EIGRP external 170 after RIP", route(RouteSource::eigrp_external, 1), route(RouteSource::rip, 15), false,
         true},
        {"an OSPF route before an O E2 of a lower metric", route(RouteSource::ospf, 200),
         route(RouteSource::ospf_external, 20), true, false},
        {"the lower metric of one source", route(RouteSource::rip, 2), route(RouteSource::rip, 3), true, false},
        {"the lower metric among externals", route(RouteSource::ospf_external, 20),
         route(RouteSource::ospf_external, 30), true, false},
        {"a redistributed RIP route is a RIP route: one metric, neither", route(RouteSource::rip, 1), route(RouteSource::rip, 1), false,
         false},
        {"equal routes: neither", route(RouteSource::static_route, 0), route(RouteSource::static_route, 0), false,
         false},
    };
    for (const Pair& c : cases) {
        // Names the failing row, as all rows share the two checks below.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(better(c.a, c.b), c.a_better);
        EXPECT_EQ(better(c.b, c.a), c.b_better);
    }
}

TEST(Better, EqualCostOnlyWithinOneSource) {
    EXPECT_TRUE(equal_cost(route(RouteSource::static_route, 0), route(RouteSource::static_route, 0)));
    EXPECT_FALSE(equal_cost(route(RouteSource::rip, 2), route(RouteSource::rip, 3)));
    // One distance, one metric, two sources: not paths of one route.
    EXPECT_FALSE(equal_cost(route(RouteSource::ospf, 20), route(RouteSource::ospf_external, 20)));
    // The distance is forced to 100 on both sides because the defaults, 90 and 120, would already
    // tell them apart; only the source differs here.
    EXPECT_FALSE(equal_cost(route(RouteSource::eigrp, 0, 100), route(RouteSource::rip, 0, 100)));
}

}  // namespace
}  // namespace velmora
