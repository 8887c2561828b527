// The slots an area keeps its caches and hook tables in.
#include <gtest/gtest.h>

#include <string>

#include "common/slots.h"

using namespace velmora;

namespace {

struct CacheA {
    int reads = 0;
};
struct CacheB {
    std::string text;
};
struct Counted {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};

// One object per type, made on first use, the same on every later use, and
// each holder with its own.
TEST(Slots, OneObjectPerTypeAndHolder) {
    Slots one, two;
    EXPECT_EQ(one.find<CacheA>(), nullptr);
    CacheA& a = one.get<CacheA>();
    EXPECT_EQ(a.reads, 0);
    a.reads = 3;
    one.get<CacheB>().text = "kept";
    EXPECT_EQ(&one.get<CacheA>(), &a);
    EXPECT_EQ(one.find<CacheA>(), &a);
    EXPECT_EQ(one.get<CacheA>().reads, 3);
    EXPECT_EQ(one.get<CacheB>().text, "kept");
    EXPECT_EQ(two.find<CacheB>(), nullptr);
    EXPECT_EQ(two.get<CacheA>().reads, 0);
}

TEST(Slots, ObjectsGoWithTheirHolder) {
    {
        Slots s;
        s.get<Counted>();
        s.get<Counted>();
        EXPECT_EQ(Counted::alive, 1);
        Slots moved = std::move(s);
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
