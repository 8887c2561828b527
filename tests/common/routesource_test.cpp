// The table of route sources: the letters the tables store read back to the
// source that wrote them, and no other letter names a source.
#include <gtest/gtest.h>

#include <utility>

#include "common/routesource.h"

using namespace velmora;

TEST(RouteSources, StoredLettersReadBackAndNoOtherLetterNamesASource) {
    for (const auto& info : kRouteSources) {
        if (info.letter.empty()) continue;
        EXPECT_EQ(route_source_of_letter(info.letter), info.source) << info.letter;
        if (!info.name.empty()) EXPECT_EQ(route_source_named(info.name), info.source) << info.name;
    }
    // Letters once taken for OSPF by default, and words of no source.
    for (const char* unknown : {"", "x", "X", "oo", "i", "s", "S", "ospf", "OSPF"})
        EXPECT_EQ(route_source_of_letter(unknown), std::nullopt) << unknown;
    // The tables compare letters without regard to case: so do the lookups.
    const std::pair<const char*, RouteSource> upper[] = {{"O", RouteSource::ospf},
                                                         {"R", RouteSource::rip},
                                                         {"E", RouteSource::eigrp},
                                                         {"D", RouteSource::none},
                                                         {"SR", RouteSource::static_route},
                                                         {"Dr", RouteSource::default_route}};
    for (const auto& [letter, source] : upper) EXPECT_EQ(route_source_of_letter(letter), source) << letter;
    for (const char* unknown : {"", "o", "igrp", "RIP", "connected "})
        EXPECT_EQ(route_source_named(unknown), std::nullopt) << unknown;
}
