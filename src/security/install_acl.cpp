#include "security/install_acl.h"

#include "security/acl.h"
#include "security/aclshows.h"
#include "security/checks.h"

namespace velmora {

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
    p.acl_std_check = acl::acl_std_check;
    p.acl_ext_check = acl::acl_ext_check;
    p.named_acl_check = acl::named_acl_check;
    p.nat_status_of_device = acl::nat_status_of_device;
    p.nat_translate_hosts = acl::nat_translate_hosts;
    p.nat_inside_global_match = acl::nat_inside_global_match;
    p.nat_outside_state = acl::nat_outside_state;
    p.nat_outside_global_match = acl::nat_outside_global_match;

    ShowHooks& s = registry.shows;
    s.access_list = acl::show_access_lists;
    s.ip_nat_translations = acl::show_ip_nat_translations;
}

}  // namespace velmora
