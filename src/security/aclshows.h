// The show arms of access lists and NAT.
#pragma once

namespace velmora {

struct App;
struct ShowRun;

namespace acl {

// Every standard, extended and named entry of the console's router, each
// after its list's header.
void show_access_lists(App& app, ShowRun& run);
// The console router's translation pairs and its first pool.
void show_ip_nat_translations(App& app, ShowRun& run);

}  // namespace acl
}  // namespace velmora
