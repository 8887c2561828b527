/*
 * Connects the registry's empty slots to the functions of the acl namespace, so callers reach them
 * through the registry alone. Command handlers and show hooks are assigned directly, since their
 * signatures already fit. The path services go through small lambdas, because the path search
 * passes a PathNetwork while the acl functions take what snapshot_of makes of it. Nothing is
 * evaluated during installation; each lambda does its work when it is called.
 */
#include "security/install_acl.h"

#include "security/acl.h"
#include "security/aclshows.h"
#include "security/checks.h"
#include "rib/snapshot.h"

namespace velmora {

// Writes only to the registry it is given. An assignment replaces whatever the slot held before,
// so the last installer to fill a slot wins.
void install_acl(Registry& registry) {
    Handlers& h = registry.handlers;
    h.cmd_access_list_standard = acl::cmd_access_list_standard;
    h.cmd_access_list_extended = acl::cmd_access_list_extended;
    h.cmd_no_access_list = acl::cmd_no_access_list;
    h.cmd_ip_access_group = acl::cmd_ip_access_group;
    h.cmd_no_ip_access_group = acl::cmd_no_ip_access_group;
    h.cmd_ip_access_list_extended = acl::cmd_ip_access_list_extended;
    h.cmd_named_acl_entry = acl::cmd_named_acl_entry;
    h.cmd_ip_nat = acl::cmd_ip_nat;
    h.cmd_ip_nat_pool = acl::cmd_ip_nat_pool;
    h.cmd_no_ip_nat_static = acl::cmd_no_ip_nat_static;
    h.cmd_no_ip_nat_pool = acl::cmd_no_ip_nat_pool;

    PathServices& p = registry.path;
    using Net = const PathNetwork&;
    using Text = const std::string&;
    // The result is dropped: this slot runs SecurityTables::of for its effect alone, while
    // tables_read below also hands back the tables.
    p.read_tables = [](App& app, Net net) { SecurityTables::of(app, snapshot_of(net)); };
    p.tables_read = [](App& app, Net net) { return SecurityTables::of(app, snapshot_of(net)).tables(app); };
    // The lambdas capture nothing and take the app and network on every call, so no slot holds on
    // to an earlier network.
    p.acl_std_check = [](App& app, Net net, Text address, const Packet& packet, Text direction) {
        return acl::acl_std_check(app, snapshot_of(net), address, packet, direction);
    };
    p.acl_ext_check = [](App& app, Net net, Text address, const Packet& packet, Text direction) {
        return acl::acl_ext_check(app, snapshot_of(net), address, packet, direction);
    };
    p.named_acl_check = [](App& app, Net net, Text address, const Packet& packet, Text direction) {
        return acl::named_acl_check(app, snapshot_of(net), address, packet, direction);
    };
    p.nat_status_of_device = [](App& app, Net net, Text device) {
        return acl::nat_status_of_device(app, snapshot_of(net), device);
    };
    p.nat_translate_hosts = [](App& app, Net net, Text device) {
        return acl::nat_translate_hosts(app, snapshot_of(net), device);
    };
    p.nat_translated_source = [](App& app, Net net, Text device, Text exit) {
        return acl::nat_translated_source(app, snapshot_of(net), device, exit);
    };
    p.nat_inside_global_match = [](App& app, Net net, Text device, Text target) {
        return acl::nat_inside_global_match(app, snapshot_of(net), device, target);
    };
    p.nat_translating = [](App& app, Net net, Text device) {
        return acl::nat_translating(app, snapshot_of(net), device);
    };
    // Here the device comes last, whereas the other NAT slots take it right after the network. All
    // four texts have the same type, so a swapped pair would still compile.
    p.nat_outside_global_match = [](App& app, Net net, Text address, Text mask, Text target, Text device) {
        return acl::nat_outside_global_match(app, snapshot_of(net), address, mask, target, device);
    };

    ShowHooks& s = registry.shows;
    s.access_list = acl::show_access_lists;
    s.ip_nat_translations = acl::show_ip_nat_translations;
}

}  // namespace velmora
