#include "networkfiles/loaders.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include <fmt/format.h>
#include <sqlite3.h>

#include "common/marker.h"
#include "common/paths.h"
#include "common/text.h"
#include "interfaces/interfaces.h"
#include "networkfiles/codepage.h"
#include "networkfiles/confile.h"
#include "networkfiles/netfile.h"
#include "networkfiles/network.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

std::string q(std::string_view name) { return Db::ident(name); }

// Puts the state back when a load does not complete.
class StateGuard {
public:
    explicit StateGuard(App& app) : app_(app), saved_(app.state) {}
    ~StateGuard() {
        if (!done_) app_.state = std::move(saved_);
    }
    void keep() { done_ = true; }

private:
    App& app_;
    SimState saved_;
    bool done_ = false;
};

class Steps {
public:
    Steps(const LoadProgress& p, int maximum) : progress_(p), maximum_(maximum) {}
    void advance() {
        ++step_;
        if (progress_) progress_(step_, maximum_);
    }

private:
    const LoadProgress& progress_;
    int maximum_;
    int step_ = 0;
};

Value file_value(const ColumnInfo& col, const std::string& line) {
    if (!col.integer) return line;
        const bool flag = col.flag;
    if (line == "True" || (flag && iequals(line, "true"))) return std::int64_t{1};
    if (line == "False" || (flag && iequals(line, "false"))) return std::int64_t{0};
    if (auto n = leading_number(line)) return flag ? std::int64_t{*n != 0} : *n;
    return Null{};
}

void empty_tables(Db& db, std::initializer_list<std::string> tables) {
    for (const auto& t : tables) db.exec(fmt::format("DELETE FROM {}", q(t)));
}

// The loaded network's settings table: one row per setting name of the
// template, no device column yet.
void rebuild_settings_table(Db& db) {
    db.exec("DROP TABLE IF EXISTS routervariables");
    db.exec("CREATE TABLE routervariables (Config_Variable TEXT COLLATE NOCASE)");
    db.exec("INSERT INTO routervariables (Config_Variable) SELECT Config_Variable FROM config_template ORDER BY rowid");
    db.exec("CREATE INDEX routervariables_name ON routervariables (Config_Variable)");
}

// A table refilled from its section: emptied, then one row per record.
void replace_rows(Db& db, const std::string& table, const Records& records) {
    db.exec(fmt::format("DELETE FROM {}", q(table)));
    insert_numbered_rows(db, table, records);
}

// Records that change the rows of a device: the second value names the
// device, the values from the third on go to the table's columns from the
// third on. A device without a row is not added.
void update_by_name(Db& db, const std::string& table, const Records& records, const char* name_column = "dev_name") {
    auto cols = table_columns(db, table);
    if (cols.size() < 3) return;
    // The rows of each name (the column compares without regard to case),
    // read once: a lookup per record instead of a pass over the table. Where
    // a record may change the name column itself, every record looks again.
    bool names_fixed = true;
    for (std::size_t i = 2; i < cols.size(); ++i)
        if (iequals(cols[i].name, name_column)) names_fixed = false;
    std::unordered_map<std::string, std::vector<std::int64_t>> rows_of_name;
    if (names_fixed) {
        Stmt s = db.prepare(fmt::format("SELECT rowid, {} FROM {} ORDER BY rowid", q(name_column), q(table)));
        while (s.next())
            if (!s.is_null(1)) rows_of_name[to_lower(s.text(1))].push_back(s.integer(0));
    }
    // One prepared statement for each width of record.
    std::unordered_map<std::size_t, Stmt> updates;
    for (const auto& rec : records) {
        if (rec.size() < 3) continue;
        const std::size_t width = std::min(cols.size(), rec.size());
        auto it = updates.find(width);
        if (it == updates.end()) {
            std::string sets;
            for (std::size_t i = 2; i < width; ++i) {
                if (!sets.empty()) sets += ", ";
                sets += fmt::format("{} = ?{}", q(cols[i].name), i - 1);
            }
            const std::string where = names_fixed ? "rowid" : q(name_column);
            it = updates.emplace(width, db.prepare(fmt::format("UPDATE {} SET {} WHERE {} = ?{}", q(table), sets, where,
                                                               width - 1)))
                     .first;
        }
        Stmt& upd = it->second;
        auto run = [&](const Value& key) {
            upd.reset();
            for (std::size_t i = 2; i < width; ++i) upd.bind(static_cast<int>(i - 1), file_value(cols[i], rec[i]));
            upd.bind(static_cast<int>(width - 1), key);
            upd.run();
        };
        if (!names_fixed) {
            run(Value(rec[1]));
            continue;
        }
        auto rows = rows_of_name.find(to_lower(rec[1]));
        if (rows == rows_of_name.end()) continue;
        for (std::int64_t rowid : rows->second) run(Value(rowid));
    }
}

// DHCP records of files written while the table began ref, int_name,
// next_hop_dev, ...: put in the table's order. Such a record names an
// interface where the pool's network stands now.
Records dhcp_records_in_table_order(Db& db, const Records& records) {
    static const char* const kOldOrder[] = {"ref",           "int_name",          "next_hop_dev", "next_hop_intname",
                                            "dhcp_type",     "pool_name",         "ip_add_range", "mask_add",
                                            "dns_serv_addr", "default_gate_addr", "domain_name",  "lease",
                                            "ip_add",        "mac_addr"};
    const auto cols = db.column_names("dhcp_info_tbl");
    auto network_text = [](const std::string& v) {
        if (v.empty() || v == marker::unassigned) return true;
        for (char c : v)
            if (c != '.' && (c < '0' || c > '9')) return false;
        return true;
    };
    Records out;
    out.reserve(records.size());
    for (const auto& rec : records) {
        if (rec.size() != std::size(kOldOrder) || cols.size() != rec.size() || network_text(rec[1])) {
            out.push_back(rec);
            continue;
        }
        std::vector<std::string> moved(rec.size());
        for (std::size_t i = 0; i < cols.size(); ++i)
            for (std::size_t k = 0; k < std::size(kOldOrder); ++k)
                if (iequals(cols[i], kOldOrder[k])) moved[i] = rec[k];
        out.push_back(std::move(moved));
    }
    return out;
}

// The console goes to the first device of the settings table.
void choose_console_device(App& app, bool prompt_always) {
    SimState& s = app.state;
    Db& db = app.db;
    auto cols = db.column_names(s.tables.routervariables_table);
    if (cols.size() < 2) {
        if (prompt_always) {
            s.mode.current_prompt = s.device.device_kind == kHost ? ":" : ">";
            s.out.start_prompt = s.device.current_hostname + s.mode.current_prompt;
        }
        return;
    }
    Stmt h = db.prepare(fmt::format("SELECT {} FROM {} WHERE Config_Variable = 'hostname' ORDER BY rowid LIMIT 1",
                                    q(cols[1]), q(s.tables.routervariables_table)));
    s.device.current_device = cols[1];
    s.device.current_hostname = h.next() && !h.is_null(0) ? h.text(0) : std::string();
    Stmt d = db.prepare(R"(SELECT "index", Dev_cat FROM device WHERE Device_Name = ?1 ORDER BY rowid LIMIT 1)");
    d.bind(1, s.device.current_device);
    bool found = d.next();
    if (found) {
        s.device.device_kind = static_cast<int>(d.integer(0));
        s.device.current_dev_cat = d.is_null(1) ? std::string() : d.text(1);
    }
    if (found || prompt_always) {
        s.mode.current_prompt = s.device.device_kind == kHost ? ":" : ">";
        s.out.start_prompt = s.device.current_hostname + s.mode.current_prompt;
    }
}

// Hosts are always up.
void hosts_up(App& app) {
    const TableSet& ts = app.state.tables;
    std::string hosts = fmt::format(R"(SELECT r.dev_no FROM {} r JOIN device d ON d.Device_Name = r.dev_name
                                       WHERE d."index" = 3)",
                                    q(ts.rout_dev_table));
    for (const std::string* t : {&ts.route_ip_table, &ts.ospf_ip_table, &ts.eigrp_ip_table})
        app.db.exec(fmt::format("UPDATE {} SET int_status = 1 WHERE ref IN ({})", q(*t), hosts));
    app.db.exec(fmt::format("UPDATE int_det SET shutdown = 'up' WHERE ref IN ({})", hosts));
}

// A frame-relay cloud drawn between two routers links their physical ports
// as well as the subinterfaces over it. An export may record the link on the
// subinterface rows alone ("serial1.1" to R2's "serial1.1"): a port without a
// far end of its own takes the far port of its first linked subinterface.
void frame_relay_ports_linked(App& app) {
    const TableSet& ts = app.state.tables;
    for (const std::string* t : {&ts.route_ip_table, &ts.ospf_ip_table, &ts.eigrp_ip_table, &ts.bgp_ip_table}) {
        struct Link {
            std::int64_t ref;
            std::string port, far_dev, far_port;
        };
        std::vector<Link> links;
        {
            Stmt s = app.db.prepare(fmt::format(
                "SELECT ref, int_name, next_hop_devname, next_hop_intname FROM {} WHERE instr(int_name, '.') > 0 "
                "ORDER BY rowid",
                q(*t)));
            while (s.next()) {
                if (s.is_null(0) || s.is_null(1) || s.is_null(2) || s.is_null(3)) continue;
                const std::string name = s.text(1), far_dev = s.text(2), far_int = s.text(3);
                if (no_address(far_dev) || no_address(far_int)) continue;
                const std::string far_port = far_int.substr(0, far_int.find('.'));
                if (far_port.empty()) continue;
                links.push_back({s.integer(0), name.substr(0, name.find('.')), far_dev, far_port});
            }
        }
        for (const Link& l : links)
            app.db.exec(fmt::format("UPDATE {} SET next_hop_devname = ?1, next_hop_intname = ?2 WHERE ref = ?3 AND "
                                    "int_name = ?4 AND (next_hop_devname IS NULL OR next_hop_devname IN ('', 'UA', 'NA'))",
                                    q(*t)),
                        {l.far_dev, l.far_port, l.ref, l.port});
    }
}

// An exported network says which router interfaces are up in the routing
// views alone: the interface settings take it as their shutdown state.
void routers_shut_as_exported(App& app) {
    const TableSet& ts = app.state.tables;
    // The up interfaces are looked up in one list made once, not in a pass
    // over the routing view for every interface.
    app.db.exec(fmt::format(R"(UPDATE int_det SET shutdown = CASE WHEN (ref, int_name) IN (
                                   SELECT ref, int_name FROM {} WHERE int_status = 1) THEN 'up' ELSE 'down' END)",
                            q(ts.route_ip_table)));
}

// One ARP row per addressed routed interface.
void build_arp(App& app) {
    const TableSet& ts = app.state.tables;
    app.db.exec(fmt::format(R"(INSERT INTO ARP (int_name, ip_addr, mac_addr, ref)
                               SELECT i.int_name, i.ip, i.mac_addr, i.ref FROM {} d JOIN {} i ON d.dev_no = i.ref
                               WHERE i.ip NOT IN ('UA', 'NA') ORDER BY d.rowid, i.rowid)",
                            q(ts.rout_dev_table), q(ts.route_ip_table)));
}

// The subinterface records into the current frame_map: the values go to the
// columns from the second on, the row refers to the frame-relay interface
// of the record. A record whose interface is not there adds no row.
void load_subinterfaces(App& app, const std::vector<SubinterfaceRecord>& records) {
    if (records.empty()) return;
    Db& db = app.db;
    const TableSet& ts = app.state.tables;
    auto cols = table_columns(db, ts.frame_map_table);
    // The frame-relay interfaces, read once: the first row of each device
    // and interface name (compared without regard to case) in table order.
    auto key_of = [](std::string_view device, std::string_view interface) {
        std::string key = to_lower(device);
        key += '\n';
        key += to_lower(interface);
        return key;
    };
    std::unordered_map<std::string, std::optional<std::int64_t>> interface_row;
    {
        Stmt s = db.prepare(fmt::format(R"(SELECT d.dev_name, f.int_name, f."index" FROM {} d JOIN {} f ON d.dev_no = f.ref
                                           WHERE d.dev_name IS NOT NULL AND f.int_name IS NOT NULL ORDER BY f.rowid)",
                                        q(ts.frame_device_table), q(ts.frame_ip_table)));
        while (s.next())
            interface_row.try_emplace(key_of(s.text(0), s.text(1)),
                                      s.is_null(2) ? std::nullopt : std::optional<std::int64_t>(s.integer(2)));
    }
    // Each row takes the number after the greatest of the table.
    std::int64_t last_key =
        db.scalar_int(fmt::format("SELECT COALESCE(MAX({}), 0) FROM {}", q(cols[0].name), q(ts.frame_map_table)))
            .value_or(0);
    std::unordered_map<std::string, Stmt> inserts;  // by the columns a record sets
    for (const auto& rec : records) {
        auto found = interface_row.find(key_of(rec.device, rec.interface));
        if (found == interface_row.end() || !found->second) {
            fmt::print(stderr, "velmora: subinterface of {} {} skipped: no such frame-relay interface\n", rec.device,
                       rec.interface);
            continue;
        }
        const std::int64_t ref = *found->second;
        std::string names = fmt::format("{}, ref", q(cols[0].name));
        std::string marks = "?, ?";
        std::vector<Value> values{last_key + 1, ref};
        for (std::size_t i = 0; i < rec.values.size() && i + 1 < cols.size(); ++i) {
            const ColumnInfo& col = cols[i + 1];
            if (iequals(col.name, "ref")) continue;
            names += ", " + q(col.name);
            marks += ", ?";
            // A number keeps no blanks around it, in a text column too.
            std::string v = rec.values[i];
            std::string_view t = trim(v);
            if (!t.empty() && leading_number(t) && t.find_first_not_of("-0123456789") == std::string_view::npos)
                v = std::string(t);
            values.push_back(file_value(col, v));
        }
        auto it = inserts.find(names);
        if (it == inserts.end())
            it = inserts
                     .emplace(names, db.prepare(fmt::format("INSERT INTO {} ({}) VALUES ({})", q(ts.frame_map_table),
                                                            names, marks)))
                     .first;
        it->second.reset();
        it->second.bind_all(values);
        it->second.run();
        ++last_key;
    }
}

// Frame-relay encapsulation and LMI types that the command tree does not
// offer (words older files carry) load as the default type, zelta, so that
// the ends of a link still agree with interfaces configured afresh. Unset
// markers and a dot1q subinterface's VLAN number stay as they are; the
// columns compare without regard to case.
void settle_frame_relay_types(App& app) {
    Db& db = app.db;
    db.exec("UPDATE int_det SET lmi_type = 'zelta' WHERE lmi_type NOT IN ('zelta', 'ansi', 'q933a')");
    db.exec("UPDATE int_det SET frame_type = 'zelta' "
            "WHERE frame_type NOT IN ('zelta', 'ietf', 'NA', 'UA', 'Not Set', '')");
    db.exec(fmt::format("UPDATE {} SET frame_type = 'zelta' WHERE frame_type NOT IN ('zelta', 'ietf', 'NA', 'UA', '') "
                        "AND coalesce(encap_short, '') <> 'dot1q'",
                        q(app.state.tables.frame_map_table)));
}

// The picture beside a network file: its name with the extension "jpg".
std::string picture_beside(const fs::path& file) {
    std::string name = file.filename().string();
    auto dot = name.rfind('.');
    name = dot == std::string::npos ? name + ".jpg" : name.substr(0, dot + 1) + "jpg";
    return (file.parent_path() / name).string();
}

// What every completed load leaves at the console.
void fresh_console_output(SimState& s) {
    s.out.line_already_written = false;
    s.out.page_buffer.clear();
    s.line.output_text = marker::nothing;
    s.out.paging_active = false;
    // A virtual link half typed in the network before has no other end here,
    // and sources waiting for default-metric were meant for its routers.
    s.routing.pending_virtual_links.assign(1, std::string());
    s.routing.open_route_maps.clear();
    s.routing.redistribute_list.assign(1, std::string());
}

// The database's reason carries the statement; the learner gets the short
// reason alone.
[[noreturn]] void load_failed(const fs::path& path, const DbError& e) {
    log_failed_statement(path.string(), e);
    throw NetworkFileError(
        fmt::format("{}: the network could not be loaded: the database refused it ({})", path.string(),
                    sqlite3_errstr(e.code())));
}
[[noreturn]] void load_failed(const fs::path& path, const std::invalid_argument&) {
    throw NetworkFileError(
        fmt::format("{}: the network could not be loaded: a value does not fit its table", path.string()));
}

// Runs a load; a database refusal, a value the tables cannot take or any
// other failure below the loader becomes the load's failure, naming the file:
// no error of a load may end the program.
template <typename Work>
void load_tables(const fs::path& path, Work&& work) {
    try {
        work();
    } catch (const NetworkFileError&) {
        throw;
    } catch (const DbError& e) {
        load_failed(path, e);
    } catch (const std::invalid_argument& e) {
        load_failed(path, e);
    } catch (const std::exception& e) {
        throw NetworkFileError(fmt::format("{}: the network could not be loaded: {}", path.string(), e.what()));
    }
}

// The common middle of every loader: the device, interface and switch rows
// and the settings table go, the loaded network's tables are cleared, and the
// file's devices and routing sections are read in, with OSPF router ids (a
// lab file carries none).
void replace_network(App& app, const fs::path& path, const auto& network, Steps& step, bool rows_from_file = false) {
    Db& db = app.db;
    empty_tables(db, {"device", "vlan_info", "mac_addr", "port_security", "int_device", "int_det", "eth_iplist",
                      "sw_riplist", "stp_portinfo"});
    rebuild_settings_table(db);
    step.advance();
    delcolumn(app);
    step.advance();
    load_network_content(app, network, rows_from_file);
    // Every device block of the file is a device of the network.
    const auto devices = db.scalar_int("SELECT COUNT(*) FROM device").value_or(0);
    const auto columns = db.column_names(app.state.tables.routervariables_table).size();
    if (devices != static_cast<std::int64_t>(network.devices.size()) || columns != network.devices.size() + 1)
        throw NetworkFileError(fmt::format("{}: device blocks: the file has {} device blocks, but {} devices were loaded",
                                           path.string(), network.devices.size(), devices));
    device_id_populate(app);
    step.advance();
}

}  // namespace

// ---------------------------------------------------------------- Load Config

namespace {

void load_config_file(App& app, const fs::path& path, const LoadProgress& progress) {
    ConfigFileContent c = parse_config_file(path);
    StateGuard guard(app);
    SimState& s = app.state;
    Db& db = app.db;
    s.tables.select_loaded_network();
    // The addresses typed in the network before are free again.
    s.net.restart_addresses();
    check_record_widths(app, path.string(), c);
    Steps step(progress, kLoadConfigSteps);
    try {
        Transaction tx(db);
        step.advance();
        s.net.lab_description.clear();
        empty_tables(db, {s.tables.frame_map_table});
        // The interface-settings, IPv6 and DHCP rows come from the file's
        // own sections below.
        replace_network(app, path, c.network, step, /*rows_from_file=*/true);
        choose_console_device(app, false);
        step.advance();

        if (c.description) s.net.lab_description = *c.description;
        step.advance();
        insert_numbered_rows(db, "vlan_info", c.records("vlan_info"));
        step.advance();
        insert_numbered_rows(db, "mac_addr", c.records("mac_addr"));
        step.advance();
        insert_numbered_rows(db, "port_security", c.records("port_security"));
        step.advance();
        insert_numbered_rows(db, s.tables.frame_map_table, c.records("frame_map"));
        step.advance();
        remove_nonrouter_interface_rows(app);
        step.advance();

        // int_device records name the rows the routing section made: they
        // carry nothing more.
        replace_rows(db, "int_det", c.records("int_det"));
        settle_frame_relay_types(app);
        update_by_name(db, s.tables.ospf_dev_table, c.records("ospf_dev"));
        update_by_name(db, s.tables.nat_dev_table, c.records("nat_dev"));
        insert_numbered_rows(db, s.tables.nat_inout_table, c.records("nat_inout"));
        insert_numbered_rows(db, "access_list", c.records("access_list"));
        insert_numbered_rows(db, "Ext_Aclist", c.records("Ext_Aclist"));
        insert_numbered_rows(db, "ARP", c.records("ARP"));
        step.advance();

        replace_rows(db, "IPV_Info", c.records("IPV_Info"));
        step.advance();
        replace_rows(db, "dhcp_info_tbl", dhcp_records_in_table_order(db, c.records("dhcp_info_tbl")));
        step.advance();
        load_bgp_records(app, c.bgp);
        step.advance();
        replace_rows(db, "bgp_negtbl", c.records("bgp_negtbl"));
        step.advance();
        replace_rows(db, "redist_tbl", c.records("redist_tbl"));
        step.advance();
        replace_rows(db, "devicenames", c.records("devicenames"));
        s.net.diagram_from_coordinates = !c.records("devicenames").empty();
        step.advance();
        replace_rows(db, "eigrp_asnum", c.records("eigrp_asnum"));
        step.advance();
        replace_rows(db, "dev_conntype", c.records("dev_conntype"));
        step.advance();
        if (c.exported_file_path) s.net.exported_file_path = *c.exported_file_path;
        insert_numbered_rows(db, "nat_pool", c.records("nat_pool"));
        insert_numbered_rows(db, "staticroutedet", c.records("staticroutedet"));
        insert_numbered_rows(db, "rout_map_tbl", c.records("rout_map_tbl"));
        for (const char* t : {"IPV6_OSPF_Info", "IPV6_rip_info", "IPV6_riprouter_info", "IPV6_eigrp_info"})
            replace_rows(db, t, c.records(t));
        // Spanning-tree settings saved with the file replace the starting
        // ones of their devices (older files have none).
        update_by_name(db, "stp_info", c.records("stp_info"), "devname");
        insert_numbered_rows(db, "stp_portinfo", c.records("stp_portinfo"));
        insert_numbered_rows(db, "Namd_Aclist", c.records("Namd_Aclist"));
        insert_numbered_rows(db, "Namd_Aclist_Det", c.records("Namd_Aclist_Det"));
        replace_rows(db, "dhcp_excluded", c.records("dhcp_excluded"));
        // Bridge addresses saved with the file replace the ones the load
        // drew (older files have none: the drawn ones stay).
        if (!c.records("switch_macaddr").empty()) replace_rows(db, "switch_macaddr", c.records("switch_macaddr"));
        // Network statements as typed (older files have none: the routers'
        // protocols then read from their interfaces).
        replace_rows(db, "router_network", c.records("router_network"));
        // The metrics of the redistributed sources (older files have none).
        replace_rows(db, "redist_metric", c.records("redist_metric"));

        rebuild_lan_tables(app, /*addressed_only=*/false);
        step.advance();
        step.advance();
        tx.commit();
    } catch (const DbError& e) {
        load_failed(path, e);
    } catch (const std::invalid_argument& e) {
        load_failed(path, e);
    }
    fresh_console_output(s);
    guard.keep();
}

}  // namespace

void load_config(App& app, const fs::path& path, const LoadProgress& progress) {
    load_tables(path, [&] { load_config_file(app, path, progress); });
}

// ---------------------------------------------------------- exported files

namespace {

enum class ExportedKind { Console, Lab };

void load_exported(App& app, const fs::path& path, const ExportedFileContent& c, ExportedKind kind, Steps& step) {
    SimState& s = app.state;
    Db& db = app.db;
    Transaction tx(db);
    step.advance();
    if (kind == ExportedKind::Lab) empty_tables(db, {"IPV_Info", "dhcp_info_tbl"});
    replace_network(app, path, c.network, step);
    s.net.lab_description = c.description.value_or(std::string());
    step.advance();
    load_subinterfaces(app, c.subinterfaces);
    step.advance();
    if (kind == ExportedKind::Console) step.advance();
    replace_rows(db, "switch_macaddr", c.switch_macs);
    step.advance();
    replace_rows(db, "devicenames", c.coordinates);
    step.advance();
    replace_rows(db, "dev_conntype", c.connection_types);
    if (kind == ExportedKind::Lab) {
        load_bgp_records(app, c.bgp);
        complete_bgp_next_hops(app);
    }
    step.advance();
    s.net.diagram_picture_path = picture_beside(path);
    choose_console_device(app, true);
    hosts_up(app);
    // Labs get their address table too, so that the interfaces' addresses
    // are known on the network.
    build_arp(app);
    if (kind == ExportedKind::Console) step.advance();
    remove_nonrouter_interface_rows(app);
    step.advance();
    rebuild_lan_tables(app, /*addressed_only=*/false);
    step.advance();
    step.advance();
    if (kind == ExportedKind::Console) {
        fill_bgp_from_routing(app);
        step.advance();
    }
    frame_relay_ports_linked(app);
    routers_shut_as_exported(app);
    tx.commit();
}

}  // namespace

void open_exported_file(App& app, const fs::path& path, const LoadProgress& progress) {
    load_tables(path, [&] {
        ExportedFileContent c = parse_exported_file(path);
        StateGuard guard(app);
        app.state.tables.select_loaded_network();
        app.state.net.restart_addresses();
        check_record_widths(app, path.string(), c);
        Steps step(progress, kOpenExportedSteps);
        load_exported(app, path, c, ExportedKind::Console, step);
        fresh_console_output(app.state);
        app.state.net.diagram_from_coordinates = true;
        guard.keep();
    });
}

void load_lab_file(App& app, const fs::path& full_path, const std::string& relative, const LoadProgress& progress) {
    load_tables(full_path, [&] {
        ExportedFileContent c = parse_exported_file(full_path);
        StateGuard guard(app);
        SimState& s = app.state;
        s.net.diagram_from_coordinates = false;
        s.session.lab_manual_from_console = true;
        s.net.exported_file_path = relative;
        s.tables.select_loaded_network();
        s.net.restart_addresses();
        s.routing.redistribute_list.assign(1, std::string());
        check_record_widths(app, full_path.string(), c);
        Steps step(progress, kLoadLabSteps);
        load_exported(app, full_path, c, ExportedKind::Lab, step);
        fresh_console_output(s);
        guard.keep();
    });
}

// ------------------------------------------------------------------- labs

std::optional<std::string> find_lab_path(const fs::path& program_folder, const std::string& title) {
    fs::path index = program_folder / "load_labs.txt";
    std::vector<std::string> lines;
    try {
        lines = read_network_file_lines(index);
    } catch (const NetworkFileError&) {
        throw NetworkFileError(fmt::format("{}: the lab index cannot be read", index.string()));
    }
    auto key_value = [](const std::string& line) -> std::optional<std::pair<std::string, std::string>> {
        auto eq = line.find('=');
        if (eq == std::string::npos) return std::nullopt;
        auto next = line.find('=', eq + 1);
        std::string value = line.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
        return std::make_pair(std::string(trim(line.substr(0, eq))), std::string(trim(value)));
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto kv = key_value(lines[i]);
        if (!kv || kv->first != "labname" || kv->second != title) continue;
        if (i + 1 >= lines.size()) return std::nullopt;
        auto path = key_value(lines[i + 1]);
        if (!path || path->second.empty()) return std::nullopt;
        std::string rel = normalize_path_text(path->second);
        // The lab must lie inside the program folder.
        fs::path p(rel);
        for (const auto& part : p.relative_path())
            if (part == "..") return std::nullopt;
        if (p.relative_path().empty()) return std::nullopt;
        return rel;
    }
    return std::nullopt;
}

std::optional<fs::path> load_lab(App& app, const std::string& title, const LoadProgress& progress) {
    std::optional<std::string> rel;
    try {
        rel = find_lab_path(app.program_folder, title);
    } catch (const NetworkFileError& e) {
        fmt::print(stderr, "velmora: {}\n", e.what());  // no index: no lab path either
    }
    if (!rel) {
        app.state.net.exported_file_path.clear();
        if (app.ui)
            app.ui->message("Not able to find the Lab Path", "Load Lab Failure", UiPort::Buttons::Ok,
                            UiPort::Icon::Critical);
        return std::nullopt;
    }
    fs::path full = app.program_folder / fs::path(*rel).relative_path();
    try {
        load_lab_file(app, full, *rel, progress);
    } catch (const NetworkFileError& e) {
        std::string text = fmt::format("Not able to open the Lab file: {}", e.what());
        if (app.ui)
            app.ui->message(text, "Load Lab Failure", UiPort::Buttons::Ok, UiPort::Icon::Critical);
        else
            fmt::print(stderr, "velmora: {}\n", text);
        return std::nullopt;
    }
    if (app.ui)
        app.ui->message("Lab has been Successfully loaded into the Simulator", "Load Lab Success", UiPort::Buttons::Ok,
                        UiPort::Icon::None);
    return full;
}

// ----------------------------------------------------------------- reload

void reload_loaded_network(App& app, const fs::path& loaded_file_path) {
    // The console is in the middle of its answer to reload: what it has
    // written stays its own, so that its queued Up repaints the line instead
    // of recalling the history.
    SimState& s = app.state;
    const bool written = s.out.line_already_written;
    std::string ext = to_lower(loaded_file_path.extension().string());
    if (ext == ".con")
        load_config(app, loaded_file_path);
    else if (!s.net.diagram_from_coordinates && !s.net.exported_file_path.empty())
        load_lab_file(app, loaded_file_path, s.net.exported_file_path);
    else
        open_exported_file(app, loaded_file_path);
    s.out.line_already_written = written;
}

bool reload_network(App& app, const fs::path& loaded_file_path) {
    if (!app.state.tables.loaded_network_current()) return set_default(app);
    try {
        reload_loaded_network(app, loaded_file_path);
    } catch (const NetworkFileError& e) {
        report_network_file_error(app, e.what());
        return false;
    }
    return true;
}

// -------------------------------------------------------------------- save

void save_config(App& app, const fs::path& path) {
    std::string text;
    try {
        text = config_file_text(app);
    } catch (const DbError& e) {
        throw NetworkFileError(fmt::format("{}: the configuration cannot be saved: the database refused it ({})",
                                           path.string(), sqlite3_errstr(e.code())));
    }
    try {
        write_file_atomic(path, text);
    } catch (const std::exception& e) {
        throw NetworkFileError(fmt::format("{}: the configuration cannot be saved: {}", path.string(), e.what()));
    }
    if (app.state.net.diagram_from_coordinates) app.state.net.exported_file_path.clear();
}

void report_network_file_error(App& app, const std::string& message) {
    if (app.ui)
        app.ui->message(message, kApplicationTitle, UiPort::Buttons::Ok, UiPort::Icon::Warning);
    else
        fmt::print(stderr, "velmora: {}\n", message);
}

}  // namespace velmora
