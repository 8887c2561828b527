-- Schema of the simulation database.
--
-- Text columns compare without regard to letter case (COLLATE NOCASE), truth
-- values are INTEGER 0/1, numbers INTEGER. Tables keep the column order of
-- their owners; file readers and writers take their column lists from here.

-- ===================================================================== meta
-- Data version of the seed and the password verifier.
CREATE TABLE db_meta (
    name  TEXT COLLATE NOCASE PRIMARY KEY,
    value TEXT COLLATE NOCASE
);

-- ======================================================= command-word tree
-- Compiled from data/tree/ by the seed tool. Level 0 holds the first word of
-- a command per mode and device kind; the table numbered N holds word N.
-- Columns are read by position; keep their order.
CREATE TABLE tblsublabcmds (
    "index"       INTEGER PRIMARY KEY,
    ref           INTEGER NOT NULL,
    commandprompt TEXT COLLATE NOCASE NOT NULL,
    command       TEXT COLLATE NOCASE NOT NULL,
    nextprompt    TEXT COLLATE NOCASE,
    enabled       INTEGER NOT NULL DEFAULT 1,
    executable    INTEGER NOT NULL DEFAULT 0,
    unused7       TEXT COLLATE NOCASE,
    unused8       TEXT COLLATE NOCASE,
    paramcount    INTEGER NOT NULL DEFAULT 0,
    execparam1    TEXT COLLATE NOCASE,
    execparam2    TEXT COLLATE NOCASE,
    execparam3    TEXT COLLATE NOCASE,
    hasnext       INTEGER NOT NULL DEFAULT 0,
    message       TEXT COLLATE NOCASE NOT NULL DEFAULT 'nill',
    commanddesc   TEXT COLLATE NOCASE,
    unused16      TEXT COLLATE NOCASE,
    execparam4    TEXT COLLATE NOCASE
);
CREATE INDEX tblsublabcmds_mode ON tblsublabcmds (ref, commandprompt);
CREATE TABLE tblsublabcmds1 (
    "index"     INTEGER PRIMARY KEY,
    command     TEXT COLLATE NOCASE NOT NULL,
    executable  INTEGER NOT NULL DEFAULT 0,
    paramcount  INTEGER NOT NULL DEFAULT 0,
    execparam1  TEXT COLLATE NOCASE,
    execparam2  TEXT COLLATE NOCASE,
    execparam3  TEXT COLLATE NOCASE,
    hasnext     INTEGER NOT NULL DEFAULT 0,
    message     TEXT COLLATE NOCASE NOT NULL DEFAULT 'null',
    commanddesc TEXT COLLATE NOCASE,
    ref         INTEGER NOT NULL,
    execparam4  TEXT COLLATE NOCASE
);
CREATE INDEX tblsublabcmds1_ref ON tblsublabcmds1 (ref);
CREATE TABLE tblsublabcmds2 (
    "index"     INTEGER PRIMARY KEY,
    command     TEXT COLLATE NOCASE NOT NULL,
    executable  INTEGER NOT NULL DEFAULT 0,
    paramcount  INTEGER NOT NULL DEFAULT 0,
    execparam1  TEXT COLLATE NOCASE,
    execparam2  TEXT COLLATE NOCASE,
    execparam3  TEXT COLLATE NOCASE,
    hasnext     INTEGER NOT NULL DEFAULT 0,
    message     TEXT COLLATE NOCASE NOT NULL DEFAULT 'null',
    commanddesc TEXT COLLATE NOCASE,
    ref         INTEGER NOT NULL,
    execparam4  TEXT COLLATE NOCASE
);
CREATE INDEX tblsublabcmds2_ref ON tblsublabcmds2 (ref);
CREATE TABLE tblsublabcmds3 (
    "index"     INTEGER PRIMARY KEY,
    command     TEXT COLLATE NOCASE NOT NULL,
    executable  INTEGER NOT NULL DEFAULT 0,
    paramcount  INTEGER NOT NULL DEFAULT 0,
    execparam1  TEXT COLLATE NOCASE,
    execparam2  TEXT COLLATE NOCASE,
    execparam3  TEXT COLLATE NOCASE,
    hasnext     INTEGER NOT NULL DEFAULT 0,
    message     TEXT COLLATE NOCASE NOT NULL DEFAULT 'null',
    commanddesc TEXT COLLATE NOCASE,
    ref         INTEGER NOT NULL,
    execparam4  TEXT COLLATE NOCASE
);
CREATE INDEX tblsublabcmds3_ref ON tblsublabcmds3 (ref);
CREATE TABLE tblsublabcmds4 (
    "index"     INTEGER PRIMARY KEY,
    command     TEXT COLLATE NOCASE NOT NULL,
    executable  INTEGER NOT NULL DEFAULT 0,
    paramcount  INTEGER NOT NULL DEFAULT 0,
    execparam1  TEXT COLLATE NOCASE,
    execparam2  TEXT COLLATE NOCASE,
    execparam3  TEXT COLLATE NOCASE,
    hasnext     INTEGER NOT NULL DEFAULT 0,
    message     TEXT COLLATE NOCASE NOT NULL DEFAULT 'null',
    commanddesc TEXT COLLATE NOCASE,
    ref         INTEGER NOT NULL,
    execparam4  TEXT COLLATE NOCASE
);
CREATE INDEX tblsublabcmds4_ref ON tblsublabcmds4 (ref);
CREATE TABLE tblsublabcmds5 (
    "index"     INTEGER PRIMARY KEY,
    command     TEXT COLLATE NOCASE NOT NULL,
    executable  INTEGER NOT NULL DEFAULT 0,
    paramcount  INTEGER NOT NULL DEFAULT 0,
    execparam1  TEXT COLLATE NOCASE,
    execparam2  TEXT COLLATE NOCASE,
    execparam3  TEXT COLLATE NOCASE,
    hasnext     INTEGER NOT NULL DEFAULT 0,
    message     TEXT COLLATE NOCASE NOT NULL DEFAULT 'null',
    commanddesc TEXT COLLATE NOCASE,
    ref         INTEGER NOT NULL,
    execparam4  TEXT COLLATE NOCASE
);
CREATE INDEX tblsublabcmds5_ref ON tblsublabcmds5 (ref);
CREATE TABLE tblsublabcmds6 (
    "index"     INTEGER PRIMARY KEY,
    command     TEXT COLLATE NOCASE NOT NULL,
    executable  INTEGER NOT NULL DEFAULT 0,
    paramcount  INTEGER NOT NULL DEFAULT 0,
    execparam1  TEXT COLLATE NOCASE,
    execparam2  TEXT COLLATE NOCASE,
    execparam3  TEXT COLLATE NOCASE,
    hasnext     INTEGER NOT NULL DEFAULT 0,
    message     TEXT COLLATE NOCASE NOT NULL DEFAULT 'null',
    commanddesc TEXT COLLATE NOCASE,
    ref         INTEGER NOT NULL,
    execparam4  TEXT COLLATE NOCASE
);
CREATE INDEX tblsublabcmds6_ref ON tblsublabcmds6 (ref);
CREATE TABLE tblsublabcmds7 (
    "index"     INTEGER PRIMARY KEY,
    command     TEXT COLLATE NOCASE NOT NULL,
    executable  INTEGER NOT NULL DEFAULT 0,
    paramcount  INTEGER NOT NULL DEFAULT 0,
    execparam1  TEXT COLLATE NOCASE,
    execparam2  TEXT COLLATE NOCASE,
    execparam3  TEXT COLLATE NOCASE,
    hasnext     INTEGER NOT NULL DEFAULT 0,
    message     TEXT COLLATE NOCASE NOT NULL DEFAULT 'null',
    commanddesc TEXT COLLATE NOCASE,
    ref         INTEGER NOT NULL,
    execparam4  TEXT COLLATE NOCASE
);
CREATE INDEX tblsublabcmds7_ref ON tblsublabcmds7 (ref);
CREATE TABLE tblsublabcmds8 (
    "index"     INTEGER PRIMARY KEY,
    command     TEXT COLLATE NOCASE NOT NULL,
    executable  INTEGER NOT NULL DEFAULT 0,
    paramcount  INTEGER NOT NULL DEFAULT 0,
    execparam1  TEXT COLLATE NOCASE,
    execparam2  TEXT COLLATE NOCASE,
    execparam3  TEXT COLLATE NOCASE,
    hasnext     INTEGER NOT NULL DEFAULT 0,
    message     TEXT COLLATE NOCASE NOT NULL DEFAULT 'null',
    commanddesc TEXT COLLATE NOCASE,
    ref         INTEGER NOT NULL,
    execparam4  TEXT COLLATE NOCASE
);
CREATE INDEX tblsublabcmds8_ref ON tblsublabcmds8 (ref);
CREATE TABLE tblsublabcmds9 (
    "index"     INTEGER PRIMARY KEY,
    command     TEXT COLLATE NOCASE NOT NULL,
    executable  INTEGER NOT NULL DEFAULT 0,
    paramcount  INTEGER NOT NULL DEFAULT 0,
    execparam1  TEXT COLLATE NOCASE,
    execparam2  TEXT COLLATE NOCASE,
    execparam3  TEXT COLLATE NOCASE,
    hasnext     INTEGER NOT NULL DEFAULT 0,
    message     TEXT COLLATE NOCASE NOT NULL DEFAULT 'null',
    commanddesc TEXT COLLATE NOCASE,
    ref         INTEGER NOT NULL,
    execparam4  TEXT COLLATE NOCASE
);
CREATE INDEX tblsublabcmds9_ref ON tblsublabcmds9 (ref);
-- Placeholder names whose built-in rules are enabled (matched exactly).
CREATE TABLE tblevalsyntax(
    syntax_id INTEGER PRIMARY KEY,
    syntax    TEXT COLLATE NOCASE NOT NULL
);
-- Exec commands offered after "do", per device kind.
CREATE TABLE prevmodecmds (
    command  TEXT COLLATE NOCASE NOT NULL,
    devindex INTEGER NOT NULL
);

-- ============================================= devices and loaded network

-- Setting names of a device with their starting values. The loaders build
-- routervariables from it; the designer's export copies it.
CREATE TABLE config_template (
    Config_Variable TEXT COLLATE NOCASE,
    "default"       TEXT COLLATE NOCASE
);

-- Per-device settings of the loaded network: one column per device, named
-- after it, added by the network file reader.
CREATE TABLE routervariables (
    Config_Variable TEXT COLLATE NOCASE
);
CREATE INDEX routervariables_name ON routervariables (Config_Variable);

-- Per-device settings of the default lab: per device its starting value and
-- the working column named after the device. Filled by the seed tool.
CREATE TABLE routervariables_def (
    Config_Variable TEXT COLLATE NOCASE,
    def_R1          TEXT COLLATE NOCASE,
    R1              TEXT COLLATE NOCASE,
    def_R2          TEXT COLLATE NOCASE,
    R2              TEXT COLLATE NOCASE,
    def_R3          TEXT COLLATE NOCASE,
    R3              TEXT COLLATE NOCASE,
    def_WS1         TEXT COLLATE NOCASE,
    WS1             TEXT COLLATE NOCASE,
    def_2950        TEXT COLLATE NOCASE,
    "2950"          TEXT COLLATE NOCASE
);
CREATE INDEX routervariables_def_name ON routervariables_def (Config_Variable);

-- Devices: kind 1 router, 2 switch, 3 host; model; name (= settings column).
CREATE TABLE device (
    "index"     INTEGER,
    Dev_cat     TEXT COLLATE NOCASE,
    Device_Name TEXT COLLATE NOCASE
);
CREATE TABLE device_def (
    "index"     INTEGER,
    Dev_cat     TEXT COLLATE NOCASE,
    Device_Name TEXT COLLATE NOCASE
);

-- Device tables of the routing views.
CREATE TABLE rout_dev (
    dev_no   INTEGER,
    dev_name TEXT COLLATE NOCASE
);
CREATE TABLE rout_dev_def (
    dev_no   INTEGER,
    dev_name TEXT COLLATE NOCASE
);

CREATE TABLE eigrp_dev (
    dev_no   INTEGER,
    dev_name TEXT COLLATE NOCASE
);
CREATE TABLE eigrp_dev_def (
    dev_no   INTEGER,
    dev_name TEXT COLLATE NOCASE
);

CREATE TABLE frame_device (
    dev_no   INTEGER,
    dev_name TEXT COLLATE NOCASE
);
CREATE TABLE frame_device_def (
    dev_no   INTEGER,
    dev_name TEXT COLLATE NOCASE
);

CREATE TABLE bgp_dev (
    dev_no   INTEGER,
    dev_name TEXT COLLATE NOCASE
);
CREATE TABLE bgp_dev_def (
    dev_no   INTEGER,
    dev_name TEXT COLLATE NOCASE
);

CREATE TABLE int_device (
    "index"  INTEGER,
    dev_name TEXT COLLATE NOCASE
);
CREATE TABLE int_device_def (
    "index"  INTEGER,
    dev_name TEXT COLLATE NOCASE
);

CREATE TABLE nat_dev (
    dev_no     INTEGER,
    dev_name   TEXT COLLATE NOCASE,
    nat_status INTEGER DEFAULT 0
);
CREATE TABLE nat_dev_def (
    dev_no     INTEGER,
    dev_name   TEXT COLLATE NOCASE,
    nat_status INTEGER DEFAULT 0
);

CREATE TABLE ospf_dev (
    dev_no          INTEGER,
    dev_name        TEXT COLLATE NOCASE,
    device_id       TEXT COLLATE NOCASE DEFAULT 'UA',
    virtual_link    INTEGER DEFAULT 0,
    transit_area    INTEGER DEFAULT -1,
    vlink_to_router TEXT COLLATE NOCASE DEFAULT 'UA',
    vlink_spare     TEXT COLLATE NOCASE
);
CREATE TABLE ospf_dev_def (
    dev_no          INTEGER,
    dev_name        TEXT COLLATE NOCASE,
    device_id       TEXT COLLATE NOCASE DEFAULT 'UA',
    virtual_link    INTEGER DEFAULT 0,
    transit_area    INTEGER DEFAULT -1,
    vlink_to_router TEXT COLLATE NOCASE DEFAULT 'UA',
    vlink_spare     TEXT COLLATE NOCASE
);

-- Interface rows of the routing views; index 0 marks frame-relay subinterface links.
CREATE TABLE route_ip (
    nw_protocol      TEXT COLLATE NOCASE DEFAULT 'd',
    nwnum            TEXT COLLATE NOCASE DEFAULT 'UA',
    int_name         TEXT COLLATE NOCASE,
    ip               TEXT COLLATE NOCASE DEFAULT 'UA',
    mask             TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hop_devname TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hop_intname TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hopip       TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hopmask     TEXT COLLATE NOCASE DEFAULT 'UA',
    metric           INTEGER DEFAULT 0,
    int_status       INTEGER DEFAULT 0,
    ref              INTEGER,
    l2_isdn          INTEGER DEFAULT 0,
    l2_frame         INTEGER DEFAULT 0,
    "index"          INTEGER DEFAULT 0,
    nat_outside_int  INTEGER DEFAULT 0,
    in_acl_num       INTEGER DEFAULT -1,
    out_acl_num      INTEGER DEFAULT -1,
    nat_inside_int   INTEGER DEFAULT 0,
    mac_addr         TEXT COLLATE NOCASE DEFAULT 'UA'
);
CREATE TABLE route_ip_def (
    nw_protocol      TEXT COLLATE NOCASE DEFAULT 'd',
    nwnum            TEXT COLLATE NOCASE DEFAULT 'UA',
    int_name         TEXT COLLATE NOCASE,
    ip               TEXT COLLATE NOCASE DEFAULT 'UA',
    mask             TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hop_devname TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hop_intname TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hopip       TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hopmask     TEXT COLLATE NOCASE DEFAULT 'UA',
    metric           INTEGER DEFAULT 0,
    int_status       INTEGER DEFAULT 0,
    ref              INTEGER,
    l2_isdn          INTEGER DEFAULT 0,
    l2_frame         INTEGER DEFAULT 0,
    "index"          INTEGER DEFAULT 0,
    nat_outside_int  INTEGER DEFAULT 0,
    in_acl_num       INTEGER DEFAULT -1,
    out_acl_num      INTEGER DEFAULT -1,
    nat_inside_int   INTEGER DEFAULT 0,
    mac_addr         TEXT COLLATE NOCASE DEFAULT 'UA'
);

CREATE TABLE ospf_ip (
    nw_protocol         TEXT COLLATE NOCASE DEFAULT 'd',
    nwnum               TEXT COLLATE NOCASE DEFAULT 'UA',
    int_name            TEXT COLLATE NOCASE,
    ip                  TEXT COLLATE NOCASE DEFAULT 'UA',
    mask                TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hop_devname    TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hop_intname    TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hopip          TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hopmask        TEXT COLLATE NOCASE DEFAULT 'UA',
    metric              INTEGER DEFAULT 0,
    int_status          INTEGER DEFAULT 0,
    ref                 INTEGER,
    l2_isdn             INTEGER DEFAULT 0,
    l2_frame            INTEGER DEFAULT 0,
    "index"             INTEGER DEFAULT 0,
    int_area_num        INTEGER DEFAULT -1,
    int_area_type       TEXT COLLATE NOCASE DEFAULT 'N',
    con_to_backbone     INTEGER DEFAULT 0,
    nxt_int_area_num    INTEGER DEFAULT -1,
    nxt_int_area_type   TEXT COLLATE NOCASE DEFAULT 'N',
    nxt_con_to_backbone INTEGER DEFAULT 0,
    nat_outside_int     INTEGER DEFAULT 0,
    in_acl_num          INTEGER DEFAULT -1,
    out_acl_num         INTEGER DEFAULT -1,
    nat_inside_int      INTEGER DEFAULT 0
);
CREATE TABLE ospf_ip_def (
    nw_protocol         TEXT COLLATE NOCASE DEFAULT 'd',
    nwnum               TEXT COLLATE NOCASE DEFAULT 'UA',
    int_name            TEXT COLLATE NOCASE,
    ip                  TEXT COLLATE NOCASE DEFAULT 'UA',
    mask                TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hop_devname    TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hop_intname    TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hopip          TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hopmask        TEXT COLLATE NOCASE DEFAULT 'UA',
    metric              INTEGER DEFAULT 0,
    int_status          INTEGER DEFAULT 0,
    ref                 INTEGER,
    l2_isdn             INTEGER DEFAULT 0,
    l2_frame            INTEGER DEFAULT 0,
    "index"             INTEGER DEFAULT 0,
    int_area_num        INTEGER DEFAULT -1,
    int_area_type       TEXT COLLATE NOCASE DEFAULT 'N',
    con_to_backbone     INTEGER DEFAULT 0,
    nxt_int_area_num    INTEGER DEFAULT -1,
    nxt_int_area_type   TEXT COLLATE NOCASE DEFAULT 'N',
    nxt_con_to_backbone INTEGER DEFAULT 0,
    nat_outside_int     INTEGER DEFAULT 0,
    in_acl_num          INTEGER DEFAULT -1,
    out_acl_num         INTEGER DEFAULT -1,
    nat_inside_int      INTEGER DEFAULT 0
);

CREATE TABLE eigrp_ip (
    nw_protocol      TEXT COLLATE NOCASE DEFAULT 'd',
    nwnum            TEXT COLLATE NOCASE DEFAULT 'UA',
    int_name         TEXT COLLATE NOCASE,
    ip               TEXT COLLATE NOCASE DEFAULT 'UA',
    mask             TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hop_devname TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hop_intname TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hopip       TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hopmask     TEXT COLLATE NOCASE DEFAULT 'UA',
    metric           INTEGER DEFAULT 0,
    int_status       INTEGER DEFAULT 0,
    ref              INTEGER,
    l2_isdn          INTEGER DEFAULT 0,
    l2_frame         INTEGER DEFAULT 0,
    "index"          INTEGER DEFAULT 0,
    nat_outside_int  INTEGER DEFAULT 0,
    in_acl_num       INTEGER DEFAULT -1,
    out_acl_num      INTEGER DEFAULT -1,
    nat_inside_int   INTEGER DEFAULT 0
);
CREATE TABLE eigrp_ip_def (
    nw_protocol      TEXT COLLATE NOCASE DEFAULT 'd',
    nwnum            TEXT COLLATE NOCASE DEFAULT 'UA',
    int_name         TEXT COLLATE NOCASE,
    ip               TEXT COLLATE NOCASE DEFAULT 'UA',
    mask             TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hop_devname TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hop_intname TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hopip       TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hopmask     TEXT COLLATE NOCASE DEFAULT 'UA',
    metric           INTEGER DEFAULT 0,
    int_status       INTEGER DEFAULT 0,
    ref              INTEGER,
    l2_isdn          INTEGER DEFAULT 0,
    l2_frame         INTEGER DEFAULT 0,
    "index"          INTEGER DEFAULT 0,
    nat_outside_int  INTEGER DEFAULT 0,
    in_acl_num       INTEGER DEFAULT -1,
    out_acl_num      INTEGER DEFAULT -1,
    nat_inside_int   INTEGER DEFAULT 0
);

CREATE TABLE bgp_ip (
    int_name         TEXT COLLATE NOCASE,
    ip_add           TEXT COLLATE NOCASE DEFAULT 'UA',
    mask_add         TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hop_devname TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hop_intname TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hopip       TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hopmask     TEXT COLLATE NOCASE DEFAULT 'UA',
    ref              INTEGER,
    nw_protocol      TEXT COLLATE NOCASE DEFAULT 'd',
    as_number        INTEGER DEFAULT 0,
    metric           INTEGER DEFAULT 0,
    int_status       INTEGER DEFAULT 0,
    local_pref       INTEGER DEFAULT 100
);
CREATE TABLE bgp_ip_def (
    int_name         TEXT COLLATE NOCASE,
    ip_add           TEXT COLLATE NOCASE DEFAULT 'UA',
    mask_add         TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hop_devname TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hop_intname TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hopip       TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hopmask     TEXT COLLATE NOCASE DEFAULT 'UA',
    ref              INTEGER,
    nw_protocol      TEXT COLLATE NOCASE DEFAULT 'd',
    as_number        INTEGER DEFAULT 0,
    metric           INTEGER DEFAULT 0,
    int_status       INTEGER DEFAULT 0,
    local_pref       INTEGER DEFAULT 100
);

CREATE TABLE frame_ip (
    "index"  INTEGER,
    int_name TEXT COLLATE NOCASE,
    ref      INTEGER
);
CREATE TABLE frame_ip_def (
    "index"  INTEGER,
    int_name TEXT COLLATE NOCASE,
    ref      INTEGER
);

-- Interface settings of the routers. Positions 0-3, 5-7, 9 and 13 are read by
-- position; ref is at 24 so that int_det_def shares the layout.
CREATE TABLE int_det (
    "index"          INTEGER,
    int_name         TEXT COLLATE NOCASE,
    ip_address       TEXT COLLATE NOCASE DEFAULT 'UA',
    mask_address     TEXT COLLATE NOCASE DEFAULT 'UA',
    status           TEXT COLLATE NOCASE DEFAULT 'down',
    line             TEXT COLLATE NOCASE DEFAULT 'down',
    prot             TEXT COLLATE NOCASE DEFAULT 'down',
    description      TEXT COLLATE NOCASE,
    cdp              TEXT COLLATE NOCASE DEFAULT 'enabled',
    encap_short      TEXT COLLATE NOCASE DEFAULT 'Not Set',
    shutdown         TEXT COLLATE NOCASE DEFAULT 'down',
    frame_type       TEXT COLLATE NOCASE DEFAULT 'NA',
    dailer_dest_ip   TEXT COLLATE NOCASE DEFAULT 'Not Set',
    lmi_type         TEXT COLLATE NOCASE DEFAULT 'zelta',
    d_group_num      TEXT COLLATE NOCASE DEFAULT 'Not Set',
    d_string         TEXT COLLATE NOCASE DEFAULT 'Not Set',
    bandwidth        TEXT COLLATE NOCASE DEFAULT 'Not Set',
    clock_rate       TEXT COLLATE NOCASE DEFAULT 'Not Set',
    keepalive        TEXT COLLATE NOCASE DEFAULT '10',
    interface_dlci   TEXT COLLATE NOCASE DEFAULT 'Not Set',
    isdn_switch_type TEXT COLLATE NOCASE DEFAULT 'Not Set',
    isdn_spid1       TEXT COLLATE NOCASE DEFAULT 'Not Set',
    isdn_spid2       TEXT COLLATE NOCASE DEFAULT 'Not Set',
    spare1           TEXT COLLATE NOCASE,
    ref              INTEGER
);
CREATE TABLE int_det_def (
    "index"          INTEGER,
    int_name         TEXT COLLATE NOCASE,
    ip_address       TEXT COLLATE NOCASE DEFAULT 'UA',
    mask_address     TEXT COLLATE NOCASE DEFAULT 'UA',
    status           TEXT COLLATE NOCASE DEFAULT 'down',
    line             TEXT COLLATE NOCASE DEFAULT 'down',
    prot             TEXT COLLATE NOCASE DEFAULT 'down',
    description      TEXT COLLATE NOCASE,
    cdp              TEXT COLLATE NOCASE DEFAULT 'enabled',
    encap_short      TEXT COLLATE NOCASE DEFAULT 'Not Set',
    shutdown         TEXT COLLATE NOCASE DEFAULT 'down',
    frame_type       TEXT COLLATE NOCASE DEFAULT 'NA',
    dailer_dest_ip   TEXT COLLATE NOCASE DEFAULT 'Not Set',
    lmi_type         TEXT COLLATE NOCASE DEFAULT 'zelta',
    d_group_num      TEXT COLLATE NOCASE DEFAULT 'Not Set',
    d_string         TEXT COLLATE NOCASE DEFAULT 'Not Set',
    bandwidth        TEXT COLLATE NOCASE DEFAULT 'Not Set',
    clock_rate       TEXT COLLATE NOCASE DEFAULT 'Not Set',
    keepalive        TEXT COLLATE NOCASE DEFAULT '10',
    interface_dlci   TEXT COLLATE NOCASE DEFAULT 'Not Set',
    isdn_switch_type TEXT COLLATE NOCASE DEFAULT 'Not Set',
    isdn_spid1       TEXT COLLATE NOCASE DEFAULT 'Not Set',
    isdn_spid2       TEXT COLLATE NOCASE DEFAULT 'Not Set',
    spare1           TEXT COLLATE NOCASE,
    ref              INTEGER
);

-- Interface addresses and their MAC addresses (both table sets).
CREATE TABLE ARP (
    int_name TEXT COLLATE NOCASE,
    ip_addr  TEXT COLLATE NOCASE,
    mac_addr TEXT COLLATE NOCASE,
    ref      INTEGER
);

-- Connection type (DTE/DCE) of linked serial interfaces, from the designer.
CREATE TABLE dev_conntype (
    dev_name  TEXT COLLATE NOCASE,
    int_type  TEXT COLLATE NOCASE,
    conn_type TEXT COLLATE NOCASE
);

-- ============================================ interfaces and WAN links

-- Frame-relay maps (subint_num "NA") and subinterfaces (one row each).
CREATE TABLE frame_map (
    map_id        INTEGER,
    subint_num    TEXT COLLATE NOCASE,
    subint_ip     TEXT COLLATE NOCASE DEFAULT 'UA',
    subint_mask   TEXT COLLATE NOCASE DEFAULT 'UA',
    protocol_name TEXT COLLATE NOCASE DEFAULT 'UA',
    dest_ipadd    TEXT COLLATE NOCASE DEFAULT 'UA',
    dlci_num      INTEGER DEFAULT 0,
    broadcast     INTEGER DEFAULT 0,
    frame_type    TEXT COLLATE NOCASE,
    ref           INTEGER,
    encap_short   TEXT COLLATE NOCASE,
    shutdown      INTEGER DEFAULT 1,
    description   TEXT COLLATE NOCASE DEFAULT 'UA'
);
CREATE TABLE frame_map_def (
    map_id        INTEGER,
    subint_num    TEXT COLLATE NOCASE,
    subint_ip     TEXT COLLATE NOCASE DEFAULT 'UA',
    subint_mask   TEXT COLLATE NOCASE DEFAULT 'UA',
    protocol_name TEXT COLLATE NOCASE DEFAULT 'UA',
    dest_ipadd    TEXT COLLATE NOCASE DEFAULT 'UA',
    dlci_num      INTEGER DEFAULT 0,
    broadcast     INTEGER DEFAULT 0,
    frame_type    TEXT COLLATE NOCASE,
    ref           INTEGER,
    encap_short   TEXT COLLATE NOCASE,
    shutdown      INTEGER DEFAULT 1,
    description   TEXT COLLATE NOCASE DEFAULT 'UA'
);

-- LAN attachment: router Ethernet address and the addresses on its LAN.
CREATE TABLE eth_iplist (
    master_ip TEXT COLLATE NOCASE,
    sub_ip    TEXT COLLATE NOCASE
);

-- LAN attachment: the router interfaces each switch or host reaches.
CREATE TABLE sw_riplist (
    sub_dev  TEXT COLLATE NOCASE,
    mast_ip  TEXT COLLATE NOCASE,
    mast_int TEXT COLLATE NOCASE,
    mast_dev TEXT COLLATE NOCASE
);

-- ============================================= routing
CREATE TABLE staticroutedet (
    dest_ipadd    TEXT COLLATE NOCASE,
    dest_mask     TEXT COLLATE NOCASE,
    nexthop_ipadd TEXT COLLATE NOCASE,
    refdev        INTEGER
);

CREATE TABLE eigrp_asnum (
    dev_no INTEGER,
    As_Num INTEGER
);

CREATE TABLE redist_tbl (
    nw_protocol   TEXT COLLATE NOCASE,
    eigrptorip    INTEGER DEFAULT 0,
    ospftorip     INTEGER DEFAULT 0,
    statictorip   INTEGER DEFAULT 0,
    riptoeigrp    INTEGER DEFAULT 0,
    ospftoeigrp   INTEGER DEFAULT 0,
    statictoeigrp INTEGER DEFAULT 0,
    riptoospf     INTEGER DEFAULT 0,
    eigrptoospf   INTEGER DEFAULT 0,
    statictoospf  INTEGER DEFAULT 0,
    ref           INTEGER
);

CREATE TABLE bgp_negtbl (
    ref          INTEGER,
    neg_ip       TEXT COLLATE NOCASE,
    neg_asnum    INTEGER,
    neg_pass     TEXT COLLATE NOCASE,
    neg_conn     INTEGER DEFAULT 0,
    peer_grpname TEXT COLLATE NOCASE,
    weight       INTEGER DEFAULT 0,
    shutdown     INTEGER DEFAULT 0,
    -- the router's own AS number when the neighbour was typed (remote-as)
    local_as     INTEGER DEFAULT 0
);

CREATE TABLE rout_map_tbl (
    routmap_name     TEXT COLLATE NOCASE,
    nexthop_ipadd    TEXT COLLATE NOCASE,
    int_name         TEXT COLLATE NOCASE,
    acclist_num      INTEGER,
    metric           INTEGER,
    intname_set      TEXT COLLATE NOCASE,
    nexthop_ipaddset TEXT COLLATE NOCASE,
    metric_set       TEXT COLLATE NOCASE,
    weight_set       TEXT COLLATE NOCASE,
    localpref_set    TEXT COLLATE NOCASE,
    ref              INTEGER,
    permit           INTEGER DEFAULT 0,
    seq_num          INTEGER
);

-- ============================================= switching
CREATE TABLE vlan_info (
    vlan_num  INTEGER,
    vlan_name TEXT COLLATE NOCASE,
    ref_dev   INTEGER
);

CREATE TABLE mac_addr (
    vla_num  INTEGER,
    mac_addr TEXT COLLATE NOCASE,
    type     TEXT COLLATE NOCASE,
    ports    TEXT COLLATE NOCASE
);

CREATE TABLE port_security (
    port     TEXT COLLATE NOCASE,
    mac_addr TEXT COLLATE NOCASE,
    ref_dev  INTEGER
);

CREATE TABLE stp_info (
    devnum            INTEGER,
    devname           TEXT COLLATE NOCASE,
    sp_endis          INTEGER DEFAULT 0,
    switch_priority   INTEGER DEFAULT 32768,
    root_switch       INTEGER DEFAULT 0,
    diameter          INTEGER DEFAULT 0,
    hello_time        INTEGER DEFAULT 0,
    forward_time      INTEGER DEFAULT 0,
    max_age           INTEGER DEFAULT 0,
    vlan_cost         INTEGER DEFAULT 0,
    vlan_portpriority INTEGER DEFAULT 0
);

CREATE TABLE stp_portinfo (
    devnum        INTEGER,
    devname       TEXT COLLATE NOCASE,
    ports         TEXT COLLATE NOCASE,
    port_cost     INTEGER DEFAULT 19,
    port_priority INTEGER DEFAULT 128
);

-- ============================================= NAT, access lists, DHCP
CREATE TABLE nat_inout (
    ref            INTEGER,
    inside_local   TEXT COLLATE NOCASE DEFAULT '',
    inside_global  TEXT COLLATE NOCASE DEFAULT '',
    outside_local  TEXT COLLATE NOCASE DEFAULT '',
    outside_global TEXT COLLATE NOCASE DEFAULT '',
    in_gl_rprot    TEXT COLLATE NOCASE,
    out_gl_rprot   TEXT COLLATE NOCASE
);
CREATE TABLE nat_inout_def (
    ref            INTEGER,
    inside_local   TEXT COLLATE NOCASE DEFAULT '',
    inside_global  TEXT COLLATE NOCASE DEFAULT '',
    outside_local  TEXT COLLATE NOCASE DEFAULT '',
    outside_global TEXT COLLATE NOCASE DEFAULT '',
    in_gl_rprot    TEXT COLLATE NOCASE,
    out_gl_rprot   TEXT COLLATE NOCASE
);

CREATE TABLE nat_pool (
    pool_name      TEXT COLLATE NOCASE,
    beg_in_global  TEXT COLLATE NOCASE,
    end_in_global  TEXT COLLATE NOCASE,
    subnet_mask    TEXT COLLATE NOCASE,
    accesslist_num INTEGER,
    glob_port      TEXT COLLATE NOCASE,
    dev_ref        INTEGER
);

CREATE TABLE access_list (
    accesslist_num INTEGER,
    ip             TEXT COLLATE NOCASE,
    wildcard_mask  TEXT COLLATE NOCASE,
    deny           INTEGER DEFAULT 0,
    ref_devce      INTEGER
);

CREATE TABLE Ext_Aclist (
    acl_num    INTEGER,
    acl_pmt    INTEGER DEFAULT 0,
    acl_deny   INTEGER DEFAULT 0,
    prot_type  TEXT COLLATE NOCASE,
    saddr      TEXT COLLATE NOCASE,
    swcmask    TEXT COLLATE NOCASE,
    acl_spare  TEXT COLLATE NOCASE,
    ref_device INTEGER,
    daddr      TEXT COLLATE NOCASE,
    dwcmask    TEXT COLLATE NOCASE,
    doptr      TEXT COLLATE NOCASE DEFAULT 'UA',
    dportno    INTEGER DEFAULT 0
);

CREATE TABLE Namd_Aclist (
    acl_name     TEXT COLLATE NOCASE,
    ref_dev      INTEGER,
    in_acl_name  TEXT COLLATE NOCASE,
    out_acl_name TEXT COLLATE NOCASE,
    intname      TEXT COLLATE NOCASE
);

CREATE TABLE Namd_Aclist_Det (
    acl_pmt   INTEGER DEFAULT 0,
    acl_deny  INTEGER DEFAULT 0,
    prot_type TEXT COLLATE NOCASE,
    saddr     TEXT COLLATE NOCASE,
    swcmask   TEXT COLLATE NOCASE,
    det_spare TEXT COLLATE NOCASE,
    ref_dev   INTEGER,
    daddr     TEXT COLLATE NOCASE,
    dwcmask   TEXT COLLATE NOCASE
);

-- Port names of extended access-list entries (reference rows).
CREATE TABLE Protocols (
    Prot_num  INTEGER,
    Prot_name TEXT COLLATE NOCASE
);

-- Which commands a protocol word of an access-list entry covers (reference
-- rows); a word without rows covers nothing, except "ip", which then covers
-- every command.
CREATE TABLE Protocol_match (
    trans_prot  TEXT COLLATE NOCASE,
    match_spare TEXT COLLATE NOCASE,
    match_cmd   TEXT COLLATE NOCASE
);

CREATE TABLE dhcp_info_tbl (
    ref               INTEGER,
    ip_add_range      TEXT COLLATE NOCASE DEFAULT 'UA',
    mask_add          TEXT COLLATE NOCASE DEFAULT 'UA',
    dns_serv_addr     TEXT COLLATE NOCASE DEFAULT 'UA',
    default_gate_addr TEXT COLLATE NOCASE DEFAULT 'UA',
    domain_name       TEXT COLLATE NOCASE DEFAULT 'UA',
    int_name          TEXT COLLATE NOCASE,
    next_hop_dev      TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hop_intname  TEXT COLLATE NOCASE DEFAULT 'UA',
    dhcp_type         TEXT COLLATE NOCASE DEFAULT 'UA',
    pool_name         TEXT COLLATE NOCASE DEFAULT 'UA',
    lease             INTEGER DEFAULT 0,
    ip_add            TEXT COLLATE NOCASE DEFAULT 'UA',
    mac_addr          TEXT COLLATE NOCASE DEFAULT 'UA'
);

-- Addresses a DHCP server leaves out of its pool (ip dhcp excluded-address):
-- the server's dev_no and the first and last address of the range.
CREATE TABLE dhcp_excluded (
    ref       INTEGER,
    low_addr  TEXT COLLATE NOCASE,
    high_addr TEXT COLLATE NOCASE
);

-- ============================================= IPv6
CREATE TABLE IPV_Info (
    ref              INTEGER,
    int_name         TEXT COLLATE NOCASE,
    next_hop_dev     TEXT COLLATE NOCASE,
    next_hop_intname TEXT COLLATE NOCASE,
    ip_fulladd       TEXT COLLATE NOCASE DEFAULT 'UA',
    ip_entadd        TEXT COLLATE NOCASE,
    subnet_mask      TEXT COLLATE NOCASE DEFAULT 'UA',
    interface_id     TEXT COLLATE NOCASE DEFAULT 'UA',
    int_index        INTEGER DEFAULT 0,
    ipv6_enable      INTEGER DEFAULT 0,
    link_localaddr   TEXT COLLATE NOCASE DEFAULT 'UA',
    nw_protocol      TEXT COLLATE NOCASE DEFAULT 'd',
    next_hopip       TEXT COLLATE NOCASE DEFAULT 'UA',
    next_hopmask     TEXT COLLATE NOCASE DEFAULT 'UA'
);

CREATE TABLE IPV6_OSPF_Info (
    int_name     TEXT COLLATE NOCASE,
    int_area_num INTEGER,
    proc_id      INTEGER,
    router_id    TEXT COLLATE NOCASE DEFAULT 'UA',
    ref          INTEGER
);

CREATE TABLE IPV6_rip_info (
    int_name TEXT COLLATE NOCASE,
    rip_name TEXT COLLATE NOCASE,
    ref      INTEGER
);

CREATE TABLE IPV6_riprouter_info (
    maximum_path       INTEGER DEFAULT 16,
    update_timer       INTEGER DEFAULT 30,
    time_outs          INTEGER DEFAULT 180,
    hold_down          INTEGER DEFAULT 0,
    garbage_collection INTEGER DEFAULT 120,
    rip_name           TEXT COLLATE NOCASE,
    ref                INTEGER
);

CREATE TABLE IPV6_eigrp_info (
    int_name  TEXT COLLATE NOCASE,
    eigrp_num INTEGER,
    router_id TEXT COLLATE NOCASE DEFAULT 'UA',
    shut_down INTEGER DEFAULT 0,
    ref       INTEGER
);

-- ============================================= designer

-- Devices of a design: creation number, hostname, model reference, position.
CREATE TABLE devicenames (
    dev_index INTEGER,
    hostname  TEXT COLLATE NOCASE,
    ref       INTEGER,
    xpos      INTEGER,
    ypos      INTEGER
);

-- Bridge MAC address of each switch.
CREATE TABLE switch_macaddr (
    mac_addr TEXT COLLATE NOCASE,
    dev_name TEXT COLLATE NOCASE
);

-- Interfaces of a design, one row per interface of a placed device. The
-- designer reads rows by position: the column order is binding. "UA" marks
-- what is not set yet, "NA" what never applies (a switch port's address, the
-- far end of a switch's management interface).
CREATE TABLE ip (
    interfacetype TEXT COLLATE NOCASE,
    ipadd         TEXT COLLATE NOCASE DEFAULT 'UA',
    maskadd       TEXT COLLATE NOCASE DEFAULT 'UA',
    hostname      TEXT COLLATE NOCASE,
    connected     INTEGER DEFAULT 0,
    todevice      TEXT COLLATE NOCASE DEFAULT 'UA',
    tointerface   TEXT COLLATE NOCASE DEFAULT 'UA',
    lineno        INTEGER DEFAULT 0,
    int_category  TEXT COLLATE NOCASE,
    label_x       INTEGER DEFAULT 0,
    label_y       INTEGER DEFAULT 0,
    "index"       INTEGER,
    conn_type     TEXT COLLATE NOCASE DEFAULT 'UA'
);
CREATE INDEX ip_hostname ON ip (hostname);

-- Frame Relay subinterface link ends of a design; ref is the "index" of the
-- ip row of the serial interface that carries the subinterface.
CREATE TABLE sub_int_det (
    sun_int_num    INTEGER,
    todevice       TEXT COLLATE NOCASE,
    tointerface    TEXT COLLATE NOCASE,
    lineno         INTEGER DEFAULT 0,
    label_x        INTEGER DEFAULT 0,
    label_y        INTEGER DEFAULT 0,
    ref            INTEGER,
    "index"        INTEGER,
    to_sub_int_num INTEGER
);

-- What the designer can place: the models of its device tree, their slots
-- and the interface groups (or, in a selectable slot, the modules) of each
-- slot. "default_slot" holds the interfaces every device of the model has.
CREATE TABLE device_models (
    "index"      INTEGER PRIMARY KEY,
    device_name  TEXT COLLATE NOCASE,
    device_model TEXT COLLATE NOCASE,
    configure    INTEGER DEFAULT 0
);
CREATE TABLE slot_info (
    "index"     INTEGER PRIMARY KEY,
    ref         INTEGER,
    slot_number TEXT COLLATE NOCASE
);
CREATE TABLE interface_info (
    ref            INTEGER,
    interface_type TEXT COLLATE NOCASE,
    interface_num  TEXT COLLATE NOCASE
);

-- The model list of network map files: the same numbers as device_models.
CREATE TABLE devicetemplate (
    "index" INTEGER PRIMARY KEY,
    device  TEXT COLLATE NOCASE
);

-- The network statements of the routers' RIP, OSPF, EIGRP and BGP processes,
-- in typed order: dev_no of the router, the protocol's letter, the network (the
-- typed address with the bits the statement ignores cleared; the classful
-- network for RIP and for EIGRP's form without wildcard; BGP: as typed), the
-- wildcard as typed ('' for the form without one), and the area (OSPF; the AS
-- number of the process for BGP; NULL otherwise). The
-- interfaces they cover are marked in the protocols' own tables, again
-- whenever an interface address of the router changes.
CREATE TABLE router_network (
    dev_no      INTEGER,
    nw_protocol TEXT COLLATE NOCASE,
    network     TEXT COLLATE NOCASE,
    wildcard    TEXT COLLATE NOCASE,
    area_num    INTEGER
);

-- The metric each router gives the routes it redistributes into a protocol:
-- ref is the router's dev_no, nw_protocol the letter of the receiving
-- protocol, source the word of the source ("static", "rip", "eigrp",
-- "ospf"); one row a (ref, nw_protocol, source), the last typed. RIP and
-- OSPF take metric (hops, cost); EIGRP the five figures of its seed metric
-- (bandwidth in kbit/s, delay in tens of microseconds). NULL: not given.
CREATE TABLE redist_metric (
    ref         INTEGER,
    nw_protocol TEXT COLLATE NOCASE,
    source      TEXT COLLATE NOCASE,
    metric      INTEGER,
    bandwidth   INTEGER,
    delay       INTEGER,
    reliability INTEGER,
    load        INTEGER,
    mtu         INTEGER
);
