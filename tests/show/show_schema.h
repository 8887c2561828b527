// Tables the shows read, laid out in the column order of their owners, for
// tests and benchmarks that build a network of their own.
#pragma once

namespace velmora::test {

// Interface and routing tables link to a device through ref, which holds the dev_no of the
// matching device table. routervariables works the other way round: one row per setting and one
// column per device, so a test on another device needs another column. Text columns marked NOCASE
// compare without regard to case; the device columns there are not marked. "index" is quoted
// because it is an SQL keyword. An insert may name few columns: an int_det row then starts with
// address 'UA', line 'down' and keepalive '10'. No key or uniqueness is declared, so duplicate
// rows are accepted, and a second run on one database fails.
inline constexpr const char* kShowSchema = R"SQL(
CREATE TABLE routervariables (Config_Variable TEXT COLLATE NOCASE, R1 TEXT, R2 TEXT, Sw1 TEXT);
CREATE TABLE device ("index" INTEGER, Dev_cat TEXT COLLATE NOCASE, Device_Name TEXT COLLATE NOCASE);
CREATE TABLE int_device ("index" INTEGER, dev_name TEXT COLLATE NOCASE);
CREATE TABLE int_det ("index" INTEGER, int_name TEXT COLLATE NOCASE, ip_address TEXT COLLATE NOCASE DEFAULT 'UA',
  mask_address TEXT COLLATE NOCASE DEFAULT 'UA', status TEXT COLLATE NOCASE DEFAULT 'down',
  line TEXT COLLATE NOCASE DEFAULT 'down', prot TEXT COLLATE NOCASE DEFAULT 'down', description TEXT COLLATE NOCASE,
  cdp TEXT COLLATE NOCASE DEFAULT 'enabled', encap_short TEXT COLLATE NOCASE DEFAULT 'Not Set',
  shutdown TEXT COLLATE NOCASE DEFAULT 'down', frame_type TEXT COLLATE NOCASE DEFAULT 'NA',
  dailer_dest_ip TEXT COLLATE NOCASE DEFAULT 'Not Set', lmi_type TEXT COLLATE NOCASE DEFAULT 'cisco',
  d_group_num TEXT COLLATE NOCASE DEFAULT 'Not Set', d_string TEXT COLLATE NOCASE DEFAULT 'Not Set',
  bandwidth TEXT COLLATE NOCASE DEFAULT 'Not Set', clock_rate TEXT COLLATE NOCASE DEFAULT 'Not Set',
  keepalive TEXT COLLATE NOCASE DEFAULT '10', interface_dlci TEXT COLLATE NOCASE DEFAULT 'Not Set',
  isdn_switch_type TEXT COLLATE NOCASE DEFAULT 'Not Set', isdn_spid1 TEXT COLLATE NOCASE DEFAULT 'Not Set',
  isdn_spid2 TEXT COLLATE NOCASE DEFAULT 'Not Set', spare1 TEXT COLLATE NOCASE, ref INTEGER);
CREATE TABLE rout_dev (dev_no INTEGER, dev_name TEXT COLLATE NOCASE);
CREATE TABLE route_ip (nw_protocol TEXT COLLATE NOCASE DEFAULT 'd', nwnum TEXT COLLATE NOCASE DEFAULT 'UA',
  int_name TEXT COLLATE NOCASE, ip TEXT COLLATE NOCASE DEFAULT 'UA', mask TEXT COLLATE NOCASE DEFAULT 'UA',
  next_hop_devname TEXT COLLATE NOCASE DEFAULT 'UA', next_hop_intname TEXT COLLATE NOCASE DEFAULT 'UA',
  next_hopip TEXT COLLATE NOCASE DEFAULT 'UA', next_hopmask TEXT COLLATE NOCASE DEFAULT 'UA',
  metric INTEGER DEFAULT 0, int_status INTEGER DEFAULT 0, ref INTEGER, l2_isdn INTEGER DEFAULT 0,
  l2_frame INTEGER DEFAULT 0, "index" INTEGER DEFAULT 0, nat_outside_int INTEGER DEFAULT 0,
  in_acl_num INTEGER DEFAULT -1, out_acl_num INTEGER DEFAULT -1, nat_inside_int INTEGER DEFAULT 0,
  mac_addr TEXT COLLATE NOCASE DEFAULT 'UA');
CREATE TABLE ospf_dev (dev_no INTEGER, dev_name TEXT COLLATE NOCASE, device_id TEXT COLLATE NOCASE DEFAULT 'UA',
  virtual_link INTEGER DEFAULT 0, transit_area INTEGER DEFAULT -1, vlink_to_router TEXT COLLATE NOCASE DEFAULT 'UA',
  vlink_spare TEXT COLLATE NOCASE);
CREATE TABLE ospf_ip (nw_protocol TEXT COLLATE NOCASE DEFAULT 'd', nwnum TEXT COLLATE NOCASE DEFAULT 'UA',
  int_name TEXT COLLATE NOCASE, ip TEXT COLLATE NOCASE DEFAULT 'UA', mask TEXT COLLATE NOCASE DEFAULT 'UA',
  next_hop_devname TEXT COLLATE NOCASE DEFAULT 'UA', next_hop_intname TEXT COLLATE NOCASE DEFAULT 'UA',
  next_hopip TEXT COLLATE NOCASE DEFAULT 'UA', next_hopmask TEXT COLLATE NOCASE DEFAULT 'UA',
  metric INTEGER DEFAULT 0, int_status INTEGER DEFAULT 0, ref INTEGER, l2_isdn INTEGER DEFAULT 0,
  l2_frame INTEGER DEFAULT 0, "index" INTEGER DEFAULT 0, int_area_num INTEGER DEFAULT -1,
  int_area_type TEXT COLLATE NOCASE DEFAULT 'N', con_to_backbone INTEGER DEFAULT 0,
  nxt_int_area_num INTEGER DEFAULT -1, nxt_int_area_type TEXT COLLATE NOCASE DEFAULT 'N',
  nxt_con_to_backbone INTEGER DEFAULT 0, nat_outside_int INTEGER DEFAULT 0, in_acl_num INTEGER DEFAULT -1,
  out_acl_num INTEGER DEFAULT -1, nat_inside_int INTEGER DEFAULT 0);
CREATE TABLE frame_device (dev_no INTEGER, dev_name TEXT COLLATE NOCASE);
CREATE TABLE frame_ip ("index" INTEGER, int_name TEXT COLLATE NOCASE, ref INTEGER);
CREATE TABLE frame_map (map_id INTEGER, subint_num TEXT COLLATE NOCASE, subint_ip TEXT COLLATE NOCASE DEFAULT 'UA',
  subint_mask TEXT COLLATE NOCASE DEFAULT 'UA', protocol_name TEXT COLLATE NOCASE DEFAULT 'UA',
  dest_ipadd TEXT COLLATE NOCASE DEFAULT 'UA', dlci_num INTEGER DEFAULT 0, broadcast INTEGER DEFAULT 0,
  frame_type TEXT COLLATE NOCASE, ref INTEGER, encap_short TEXT COLLATE NOCASE, shutdown INTEGER DEFAULT 1,
  description TEXT COLLATE NOCASE DEFAULT 'UA');
CREATE TABLE ARP (int_name TEXT COLLATE NOCASE, ip_addr TEXT COLLATE NOCASE, mac_addr TEXT COLLATE NOCASE, ref INTEGER);
)SQL";

}  // namespace velmora::test
