// Where a route comes from: one enumeration for the router mode, the route
// tables and the listings, and one table of what belongs to each source.
//
// The interface tables store a source as a letter (nw_protocol and the NAT
// and redistribution columns: "r", "o", "e", "b", "d" for none); the letters
// are read and written only where a table holds them, through this table.
// A letter the table does not know names no source.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora {

enum class RouteSource : std::uint8_t {
    none,  // an interface that runs no protocol
    connected,
    static_route,
    default_route,  // a device's default gateway
    rip,
    ospf,
    ospf_external,
    eigrp,
    eigrp_external,
    bgp,
};

struct RouteSourceInfo {
    RouteSource source;
    std::string_view letter;  // as the tables store it; "" when none does
    int distance;             // the administrative distance of its routes
    std::string_view name;    // the word of the commands (router, redistribute); "" when none
};

inline constexpr std::array<RouteSourceInfo, 10> kRouteSources{{
    {RouteSource::none, "d", 255, ""},
    {RouteSource::connected, "", 0, "connected"},
    {RouteSource::static_route, "sr", 1, "static"},
    {RouteSource::default_route, "dr", 1, ""},
    {RouteSource::rip, "r", 120, "rip"},
    {RouteSource::ospf, "o", 110, "ospf"},
    {RouteSource::ospf_external, "", 110, ""},
    {RouteSource::eigrp, "e", 90, "eigrp"},
    {RouteSource::eigrp_external, "", 170, ""},
    {RouteSource::bgp, "b", 20, "bgp"},
}};

constexpr const RouteSourceInfo& route_source_info(RouteSource s) {
    return kRouteSources[static_cast<std::size_t>(s)];
}
static_assert([] {
    for (std::size_t i = 0; i < kRouteSources.size(); ++i)
        if (static_cast<std::size_t>(kRouteSources[i].source) != i) return false;
    return true;
}());

constexpr std::string_view letter_of(RouteSource s) { return route_source_info(s).letter; }
constexpr int default_distance(RouteSource s) { return route_source_info(s).distance; }
constexpr std::string_view name_of(RouteSource s) { return route_source_info(s).name; }

// The source a stored letter names, in either case (the tables compare
// their text without regard to case, so "O" reads as "o" there too); nothing
// for a letter no source has, the empty one included.
constexpr std::optional<RouteSource> route_source_of_letter(std::string_view letter) {
    if (letter.empty()) return std::nullopt;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const auto& i : kRouteSources) {
        if (i.letter.size() != letter.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < letter.size() && same; ++k) same = lower(letter[k]) == i.letter[k];
        if (same) return i.source;
    }
    return std::nullopt;
}

// The source a command word names ("rip", "static"); nothing for any other word.
constexpr std::optional<RouteSource> route_source_named(std::string_view word) {
    if (word.empty()) return std::nullopt;
    for (const auto& i : kRouteSources)
        if (i.name == word) return i.source;
    return std::nullopt;
}

// The protocols a router mode runs (router rip, ospf, eigrp, bgp).
constexpr bool is_router_protocol(RouteSource s) {
    return s == RouteSource::rip || s == RouteSource::ospf || s == RouteSource::eigrp || s == RouteSource::bgp;
}

}  // namespace velmora
