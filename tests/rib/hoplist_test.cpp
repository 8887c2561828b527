// A route's paths: the texts a path names, and the list that holds one path
// in place and more in an array of its own, through copies, moves and
// growth.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rib/route.h"
#include "rib/snapshot.h"

namespace velmora {
namespace {

// Interface rows and addresses for the paths to name.
struct Rows {
    std::vector<InterfaceRow> rows;
    std::vector<std::string> addresses, devices;
    Rows() {
        for (int i = 0; i < 8; ++i) {
            InterfaceRow r;
            r.int_name = "serial" + std::to_string(i);
            r.ip = "10.0." + std::to_string(i) + ".1";
            rows.push_back(r);
            addresses.push_back("10.0." + std::to_string(i) + ".2");
            devices.push_back("R" + std::to_string(i));
        }
    }
    Hop hop(int i) const { return Hop{&addresses[i], &rows[i], &devices[i]}; }
    HopList list(int n) const {
        HopList l;
        for (int i = 0; i < n; ++i) l.push_back(hop(i));
        return l;
    }
};

// The paths of a list as text, in order.
std::string text(const HopList& l) {
    std::string out;
    for (const Hop& h : l) out += h.next_hop() + " " + h.exit_interface() + " " + h.exit_address() + " " + h.next_device() + ";";
    return out;
}

TEST(Hop, NamesTheTextsOfItsRowOrNone) {
    const Rows r;
    const Hop h = r.hop(3);
    EXPECT_EQ(h.next_hop(), "10.0.3.2");
    EXPECT_EQ(h.exit_interface(), "serial3");
    EXPECT_EQ(h.exit_address(), "10.0.3.1");
    EXPECT_EQ(h.next_device(), "R3");
    // A connected network: the interface alone.
    const Hop own{nullptr, &r.rows[1], nullptr};
    EXPECT_EQ(own.next_hop(), "");
    EXPECT_EQ(own.next_device(), "");
    EXPECT_EQ(own.exit_interface(), "serial1");
    const Hop none;
    EXPECT_EQ(none.exit_interface(), "");
    EXPECT_EQ(none.exit_address(), "");
}

TEST(HopList, KeepsItsPathsThroughCopiesMovesAndGrowth) {
    const Rows r;
    for (int n : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE(n);
        const std::string expected = text(r.list(n));
        HopList built = r.list(n);
        ASSERT_EQ(built.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(built.empty(), n == 0);
        if (n > 0) {
            EXPECT_EQ(built.front().exit_interface(), "serial0");
            EXPECT_EQ(built[static_cast<std::size_t>(n - 1)].next_device(), "R" + std::to_string(n - 1));
        }

        HopList copy(built);
        EXPECT_EQ(text(copy), expected);
        HopList moved(std::move(copy));
        EXPECT_EQ(text(moved), expected);
        EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
        copy.push_back(r.hop(5));   // and takes paths again
        HopList fifth;
        fifth.push_back(r.hop(5));
        EXPECT_EQ(text(copy), text(fifth));

        // Assigned over lists shorter and longer than itself, and onto itself.
        for (int m : {0, 1, 5}) {
            HopList target = r.list(m);
            target = built;
            EXPECT_EQ(text(target), expected) << "copied over " << m;
            HopList other = r.list(m);
            HopList source = built;
            other = std::move(source);
            EXPECT_EQ(text(other), expected) << "moved over " << m;
        }
        HopList& same = built;
        built = same;
        built = std::move(same);
        EXPECT_EQ(text(built), expected);

        // Reserving keeps what is held.
        built.reserve(16);
        EXPECT_EQ(text(built), expected);
        built.push_back(r.hop(7));
        EXPECT_EQ(built.size(), static_cast<std::size_t>(n + 1));
    }
}

}  // namespace
}  // namespace velmora
