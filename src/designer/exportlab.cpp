/*
 * Turns the designed network in the database into the text of an exported lab, and holds the
 * design model's export and address assignment steps. The export fills temporary copies of the
 * loaded-network tables from the design tables, then reads them back joined by device number to
 * write the interface sections. Device numbers, given in creation order from 1, tie settings,
 * header rows and interface rows together. The model's export step checks the design, asks for
 * missing texts and a file name, builds the lab and its picture in memory, and only then writes
 * them. Address assignment feeds the ip table that the export reads.
 */
#include "designer/exportlab.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "common/ipv4.h"
#include "common/marker.h"
#include "common/paths.h"
#include "common/text.h"
#include "designer/model.h"
#include "networkfiles/codepage.h"
#include "networkfiles/netfile.h"
#include "networkfiles/valueline.h"

namespace fs = std::filesystem;

namespace velmora::designer {

namespace {

// The loaded-network tables the export fills, in the order they are emptied.
const char* const kExportTables[] = {"rout_dev", "route_ip", "ARP",     "ospf_dev", "ospf_ip",
                                     "eigrp_dev", "eigrp_ip", "bgp_dev", "bgp_ip"};

// The export's own copies of the loaded-network tables, as temporary tables
// of this connection; dropped when it ends.
class ExportTables {
public:
    // Each copy is made by rerunning the real table's own CREATE statement as a temporary one, so
    // its columns follow the database's schema: "CREATE TABLE ARP (...)" becomes "CREATE TEMP
    // TABLE ARP (...)". SQLite looks up an unqualified name among temporary tables first, so while
    // this object lives, names such as route_ip mean the copies and the real tables stay
    // untouched.
    explicit ExportTables(Db& db) : db_(db) {
        // Copies left on this connection by an earlier export would make the CREATE statements
        // fail.
        drop();
        for (const char* t : kExportTables) {
            auto sql = db_.scalar_text("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?1", {t});
            const std::string head = "CREATE TABLE ";
            // The substitution below relies on this exact beginning, so a missing table or
            // differently written SQL stops the export here.
            if (!sql || sql->compare(0, head.size(), head) != 0)
                throw std::runtime_error(fmt::format("the database has no table {}", t));
            db_.exec("CREATE TEMP TABLE " + sql->substr(head.size()));
        }
    }
    // A destructor must not let an exception out, above all while another one is unwinding the
    // stack, so a failed drop is swallowed; the next export drops leftovers first.
    ~ExportTables() {
        try {
            drop();
        } catch (...) {
        }
    }

private:
    void drop() {
        // The temp qualifier matters: without it, a missing copy would make the statement drop the
        // real table of that name.
        for (const char* t : kExportTables) db_.exec(fmt::format("DROP TABLE IF EXISTS temp.{}", t));
    }
    Db& db_;
};

std::string printed(const Stmt& s, int i, bool flag) { return printed_value(s, i, flag); }

void line(std::string& out, std::string_view text) {
    out += text;
    out += "\r\n";
}

// Writes a marker line, then for each interface row its device's number and name in angle
// brackets, followed by one line per column of the interface table. The join is an inner one, so a
// row whose ref matches no device, such as ref 0, is left out of the file.
void write_joined(Db& db, std::string& out, const char* marker, const char* dev_table, const char* if_table,
                  const char* order) {
    line(out, marker);
    Stmt s = db.prepare(fmt::format("SELECT d.dev_no, d.dev_name, i.* FROM {} d JOIN {} i ON d.dev_no = i.ref ORDER BY {}",
                                    dev_table, if_table, order));
    // Whether a column is a flag depends on its name alone, so it is worked out once per column
    // instead of once per value.
    std::vector<bool> flags;
    for (int i = 0; i < s.column_count(); ++i) flags.push_back(is_flag_column(s.column_name(i)));
    while (s.next()) {
        for (int i = 0; i < 2; ++i) {
            out += '<';
            // A null still takes its line, as "<>", so that the line count per row stays the same.
            if (!s.is_null(i)) out += s.text(i);
            out += ">\r\n";
        }
        for (int i = 2; i < s.column_count(); ++i) line(out, printed(s, i, flags[static_cast<std::size_t>(i)]));
    }
}

// Unlike the joined sections, these records end with an explicit "[EOR]" line, and no column is
// printed as a flag.
void write_records(Db& db, std::string& out, const char* marker, const char* select) {
    line(out, marker);
    Stmt s = db.prepare(select);
    while (s.next()) {
        for (int i = 0; i < s.column_count(); ++i) line(out, printed(s, i, false));
        line(out, "[EOR]");
    }
}

}  // namespace

// Only the last extension is replaced, and the search covers the file name alone, so a dot in a
// folder name does no harm: "labs.old/net.v2.exp" gives "labs.old/net.v2.jpg", and "net" gives
// "net.jpg".
fs::path export_picture_path(const fs::path& file) {
    std::string name = file.filename().string();
    auto dot = name.rfind('.');
    name = dot == std::string::npos ? name + ".jpg" : name.substr(0, dot) + ".jpg";
    return file.parent_path() / name;
}

// Joins description and title with "#": "Two routers" and "Lab 1" become "Two routers#Lab 1". A
// title alone becomes " #Lab 1", with a blank standing for the description, and with neither the
// item is a single blank.
std::string description_item(std::string_view description, bool description_filled, std::string_view title,
                             bool title_filled) {
    std::string item;
    if (description_filled && title_filled)
        item = fmt::format("{}#{}", description, title);
    else if (description_filled)
        item = std::string(description);
    else if (title_filled)
        item = fmt::format(" #{}", title);
    else
        item = " ";
    std::string out;
    bool first = true;
    for (auto l : split_lines(item)) {
        if (!first) out += "\r\n";
        first = false;
        out += l;
        // A line of the user's text that looks like a section marker gets a trailing blank, so
        // that it differs from the bare marker. The loop also brings the line ends to CR LF.
        if (is_marker_line(l)) out += ' ';
    }
    return out.empty() ? std::string(" ") : out;
}

// The bytes are complete before the file is touched, so a failure while building them leaves an
// existing file as it was.
void write_exported_lab(Db& db, std::mt19937& random, const fs::path& file, const std::string& description) {
    write_file_atomic(file, exported_lab_bytes(db, random, description));
}

// Works in three stages: read the devices and their settings into memory, fill the temporary
// tables, then write the sections in file order. The random generator supplies the MAC addresses,
// so two exports of one design can differ there.
std::string exported_lab_bytes(Db& db, std::mt19937& random, const std::string& description) {
    // The devices in the order of creation, numbered 1, 2, 3 ... with their
    // models.
    struct Device {
        std::string hostname;
        std::string model;
    };
    std::vector<Device> devices;
    {
        // The subquery yields null when the device's template is gone; the model is then empty and
        // the device block starts with "<>".
        Stmt s = db.prepare(R"(SELECT d.hostname, (SELECT t.device FROM devicetemplate t WHERE t."index" = d.ref)
                               FROM devicenames d ORDER BY d.dev_index)");
        while (s.next()) devices.push_back({s.text(0), s.is_null(1) ? std::string() : s.text(1)});
    }
    // Device number by name, compared as the tables compare names (without
    // regard to case); the first device of a name counts.
    std::unordered_map<std::string, std::int64_t> numbers;
    // emplace does not overwrite, which is what makes the first of two equal names count. The
    // number is the list position plus one, leaving 0 free to mean "no such device".
    for (std::size_t k = 0; k < devices.size(); ++k)
        numbers.emplace(to_lower(devices[k].hostname), static_cast<std::int64_t>(k + 1));
    auto number_of = [&](const std::string& h) -> std::int64_t {
        auto it = numbers.find(to_lower(h));
        return it == numbers.end() ? 0 : it->second;
    };

    // The order of these two matters: locals are destroyed in reverse, so on an exception the
    // transaction ends before the temporary tables are dropped.
    ExportTables tables(db);
    Transaction t(db);

    // The settings the export gives each device, by setting name (compared
    // without regard to case, as the template's names are); a later value of
    // the same setting replaces an earlier one. The other settings keep the
    // template's default. (Kept in memory: a table with a column per device
    // would hold a few hundred columns, slow to fill and to read back.)
    std::vector<std::unordered_map<std::string, std::string>> settings(devices.size());
    {
        // IS NOT keeps rows whose ipadd is null, which <> would drop; those rows go on to be
        // written as unassigned.
        Stmt s = db.prepare(R"(SELECT interfacetype, ipadd, maskadd, hostname FROM ip
                               WHERE ipadd IS NOT 'NA' ORDER BY "index", rowid)");
        while (s.next()) {
            const std::int64_t k = number_of(s.text(3));
            if (k == 0) continue;  // a row of no device has no column
            const std::string i = s.is_null(0) ? "" : s.text(0);
            const std::string a = s.is_null(1) ? "" : s.text(1), m = s.is_null(2) ? "" : s.text(2);
            auto& mine = settings[static_cast<std::size_t>(k - 1)];
            // For interface type "Ethernet0" the keys are "ethernet0_ip_address" and
            // "ethernet0_dec_mask". The address decides for both: when it is empty, the mask is
            // written as "Unassigned" even if the row holds one.
            mine[to_lower(i + "_ip_address")] = a.empty() ? "Unassigned" : a;
            mine[to_lower(i + "_dec_mask")] = a.empty() ? "Unassigned" : m;
        }
    }
    // Set for each device by position instead of by name, so devices without any ip row, or
    // sharing a name, get their host name too.
    for (std::size_t k = 0; k < devices.size(); ++k) settings[k]["hostname"] = devices[k].hostname;

    // The four header tables get the same numbers and names, because each protocol's section joins
    // its interface rows to its own header table.
    for (const char* table : {"rout_dev", "ospf_dev", "eigrp_dev", "bgp_dev"}) {
        Stmt insert = db.prepare(fmt::format("INSERT INTO {} (dev_no, dev_name) VALUES (?1, ?2)", table));
        for (std::size_t k = 0; k < devices.size(); ++k) {
            // A prepared statement that has run must be reset before it can take new values.
            insert.reset();
            insert.bind_all({static_cast<std::int64_t>(k + 1), devices[k].hostname});
            insert.run();
        }
    }

    // The interface rows.
    {
        // The MAC update below searches route_ip by address once per addressed interface; without
        // the index each of those would scan the whole table. The index lives in the temp schema
        // and goes when the table is dropped.
        db.exec("CREATE INDEX temp.export_route_ip_ip ON route_ip (ip)");
        Stmt route = db.prepare(R"(INSERT INTO route_ip (int_name, ip, mask, next_hop_devname, next_hop_intname, ref,
                                   "index", mac_addr) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, NULL))");
        Stmt ospf = db.prepare(R"(INSERT INTO ospf_ip (int_name, ip, mask, next_hop_devname, next_hop_intname, ref,
                                  "index") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7))");
        Stmt eigrp = db.prepare(R"(INSERT INTO eigrp_ip (int_name, ip, mask, next_hop_devname, next_hop_intname, ref,
                                   "index") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7))");
        Stmt bgp = db.prepare(R"(INSERT INTO bgp_ip (int_name, ip_add, mask_add, next_hop_devname, next_hop_intname,
                                 ref) VALUES (?1, ?2, ?3, ?4, ?5, ?6))");
        Stmt mac_set = db.prepare("UPDATE route_ip SET mac_addr = ?1 WHERE ip = ?2");
        Stmt arp = db.prepare("INSERT INTO ARP (int_name, ip_addr, mac_addr, ref) VALUES (?1, ?2, ?3, ?4)");
        auto run = [](Stmt& st, const std::vector<Value>& values) {
            st.reset();
            st.bind_all(values);
            st.run();
        };
        // The filter here is on todevice, not on ipadd as in the settings query, so a row can
        // arrive with 'NA' as its address. The order fixes the interface numbers given below.
        Stmt s = db.prepare(R"(SELECT interfacetype, ipadd, maskadd, hostname, connected, todevice, tointerface
                               FROM ip WHERE todevice IS NOT 'NA' ORDER BY "index", rowid)");
        std::int64_t c = 0;
        while (s.next()) {
            // The interface number runs on across devices and is not restarted for each: if the
            // first device has three rows, the second one's first row is number 4.
            ++c;
            const std::string i = s.text(0), h = s.text(3);
            const std::int64_t dev = number_of(h);
            std::string a = s.is_null(1) ? "" : s.text(1), m = s.is_null(2) ? "" : s.text(2);
            if (a.empty()) a = marker::unassigned;
            if (m.empty()) m = marker::unassigned;
            const bool connected = !s.is_null(4) && s.integer(4) != 0;
            const std::string to = s.is_null(5) ? "" : s.text(5);
            // The far end is taken over only when the row is flagged as connected and names a
            // device. A todevice left in an unconnected row is ignored, and both far fields stay
            // unassigned.
            std::string far_dev = marker::unassigned, far_if = marker::unassigned;
            if (connected && !to.empty()) {
                far_dev = to;
                far_if = s.is_null(6) ? "" : s.text(6);
            }
            const std::vector<Value> row{i, a, m, far_dev, far_if, dev, c};
            // The route row must be in place before the MAC update, which finds it by its address.
            run(route, row);
            // Only a real address gets a MAC address and an ARP row. The same MAC text goes into
            // both tables, so the two sections of data agree.
            if (a != marker::not_applicable && a != marker::unassigned) {
                const std::string mac = kMacPrefix + create_mac_suffix(random);
                run(mac_set, {mac, a});
                run(arp, {i, a, mac, dev});
            }
            run(ospf, row);
            run(eigrp, row);
            // The bgp_ip insert has no index field, so the row goes in without the interface
            // number.
            run(bgp, {i, a, m, far_dev, far_if, dev});
        }

        // The Frame Relay subinterfaces: no address, index or MAC address.
        Stmt route_sub = db.prepare(R"(INSERT INTO route_ip (int_name, next_hop_devname, next_hop_intname, ref,
                                       mac_addr) VALUES (?1, ?2, ?3, ?4, NULL))");
        Stmt ospf_sub = db.prepare(R"(INSERT INTO ospf_ip (int_name, next_hop_devname, next_hop_intname, ref)
                                      VALUES (?1, ?2, ?3, ?4))");
        Stmt eigrp_sub = db.prepare(R"(INSERT INTO eigrp_ip (int_name, next_hop_devname, next_hop_intname, ref)
                                       VALUES (?1, ?2, ?3, ?4))");
        Stmt bgp_sub = db.prepare(R"(INSERT INTO bgp_ip (int_name, next_hop_devname, next_hop_intname, ref)
                                     VALUES (?1, ?2, ?3, ?4))");
        // The parent interface gives the host and the first part of the name: "Serial0" with
        // sun_int_num 1 becomes "Serial0.1". The far interface is built likewise from tointerface
        // and to_sub_int_num, and is just "." when both are null.
        Stmt sub = db.prepare(R"(SELECT i.hostname, i.interfacetype, s.sun_int_num, s.todevice, s.tointerface,
                                        s.to_sub_int_num
                                 FROM sub_int_det s JOIN ip i ON i."index" = s.ref ORDER BY i."index", s.rowid)");
        while (sub.next()) {
            const std::int64_t dev = number_of(sub.text(0));
            const std::string name = sub.text(1) + "." + sub.text(2);
            const std::string to = sub.is_null(3) ? "" : sub.text(3);
            const std::string toint = (sub.is_null(4) ? "" : sub.text(4)) + "." + (sub.is_null(5) ? "" : sub.text(5));
            const std::vector<Value> row{name, to, toint, dev};
            // All four inserts take the same values in the same order, so a changed column list
            // must be changed in each of them.
            for (Stmt* st : {&route_sub, &ospf_sub, &eigrp_sub, &bgp_sub}) run(*st, row);
        }
    }

    // The file. Device blocks: per device, every setting of the template in
    // its order, with the device's own value or the template's default.
    std::string out;
    {
        // The lower-case key serves the lookup while the name is printed as the template spells
        // it. named is false for a null Config_Variable, which then prints as ":" and its default
        // without a lookup.
        struct Setting {
            std::string name, key, fallback;
            bool named;
        };
        std::vector<Setting> tmpl;
        Stmt s = db.prepare(R"(SELECT Config_Variable, "default" FROM config_template ORDER BY rowid)");
        while (s.next())
            tmpl.push_back({s.text(0), to_lower(s.text(0)), s.text(1), !s.is_null(0)});
        for (std::size_t k = 0; k < devices.size(); ++k) {
            line(out, "<" + devices[k].model + ">");
            line(out, "[" + devices[k].hostname + "]");
            const auto& mine = settings[k];
            for (const Setting& st : tmpl) {
                out += st.name;
                out += ':';
                // A setting that was collected for the device but has no line in the template is
                // not written, since the template drives the loop.
                auto it = st.named ? mine.find(st.key) : mine.end();
                out += it == mine.end() ? st.fallback : it->second;
                out += "\r\n";
            }
        }
    }
    // The interface rows in the order the simulator saves them (by interface
    // number; a subinterface's number is 0), so that the lab loaded and saved
    // reads the same after every later load and save.
    write_joined(db, out, kRoutingMarker, "rout_dev", "route_ip", "i.\"index\", i.rowid");
    write_joined(db, out, kOspfMarker, "ospf_dev", "ospf_ip", "i.\"index\", i.rowid");
    write_joined(db, out, kEigrpMarker, "eigrp_dev", "eigrp_ip", "i.\"index\", i.rowid");
    // The description sits between the EIGRP and BGP sections. An empty one is written as a single
    // blank, so the marker is still followed by a line of its own.
    line(out, kDescriptionMarker);
    line(out, description.empty() ? std::string(" ") : description);
    // BGP rows were stored without an interface number, so they are ordered by device and then by
    // insertion, which keeps the interface order within a device.
    write_joined(db, out, "<bgp information>", "bgp_dev", "bgp_ip", "i.ref, i.rowid");
    // From here on the sections read the design's own tables directly; none of these is among the
    // temporary copies.
    write_records(db, out, "<switchmacaddress>", "SELECT mac_addr, dev_name FROM switch_macaddr ORDER BY rowid");
    write_records(db, out, "<dev_coordinates>",
                  "SELECT dev_index, hostname, ref, xpos, ypos FROM devicenames ORDER BY dev_index");
    write_records(db, out, "<dev_conntype>",
                  R"(SELECT hostname, interfacetype, conn_type FROM ip WHERE conn_type IS NOT 'UA' ORDER BY "index", rowid)");
    line(out, "<subint information>");
    {
        // Each subinterface takes three lines: the host name in angle brackets, the parent
        // interface and the subinterface number. The order matches the query that filled the
        // subinterface rows above.
        Stmt s = db.prepare(R"(SELECT i.hostname, i.interfacetype, s.sun_int_num FROM sub_int_det s
                               JOIN ip i ON i."index" = s.ref ORDER BY i."index", s.rowid)");
        while (s.next()) {
            line(out, "<" + s.text(0) + ">");
            line(out, s.text(1));
            line(out, printed(s, 2, false));
        }
    }
    t.commit();
    // The text is built as UTF-8 and converted in one go at the end. One character outside the
    // code page refuses the whole lab instead of being replaced.
    auto bytes = utf8_to_cp1252(out);
    if (!bytes) throw std::runtime_error("the lab holds a character that the file's code page cannot hold");
    return std::move(*bytes);
}

}  // namespace velmora::designer

namespace velmora::designer {

// Returns true only after the files are written. A refusal, a cancelled dialog, a failure and the
// user's wish to fill in a text first all return false, so the caller cannot tell them apart by
// the result.
bool DesignModel::export_lab() {
    // While a link is being drawn the export does nothing and shows no message.
    if (link_in_progress) return false;
    const auto devices = db_.scalar_int("SELECT count(*) FROM devicenames").value_or(0);
    if (!network_designed || devices == 0) {
        ui_.message(kNoNetworkToExport, kDesignerTitle, UiPort::Buttons::Ok, UiPort::Icon::Critical);
        return false;
    }
    // The simulator refuses a network with more devices than it holds: the
    // export says so before it asks or writes anything.
    const std::size_t most = most_network_devices(db_);
    if (static_cast<std::size_t>(devices) > most) {
        ui_.message(fmt::format(fmt::runtime(kTooManyDevicesToExport), devices, most), kDesignerTitle, UiPort::Buttons::Ok,
                    UiPort::Icon::Critical);
        return false;
    }
    // The hint shown in the box is not a title, so it counts as unfilled just like an empty box.
    const bool title_filled = !title_text.empty() && title_text != kTitleHint;
    if (!title_filled &&
        ui_.message("Do you want to enter the lab title?", "Lab Title", UiPort::Buttons::YesNo) == UiPort::Answer::Yes) {
        // Yes ends this export: the hint is cleared, the title box gets the focus, and the user
        // starts the export again after typing. No goes on without a title.
        title_text.clear();
        title_hint_cleared = true;
        if (focus_box) focus_box(true);
        return false;
    }
    const bool description_filled = !description_text.empty() && description_text != kDescriptionHint;
    if (!description_filled && ui_.message("Do you want to enter the lab description?", "Lab Description",
                                           UiPort::Buttons::YesNo) == UiPort::Answer::Yes) {
        description_text.clear();
        description_hint_cleared = true;
        // The argument picks the box: true was the title, false is the description.
        if (focus_box) focus_box(false);
        return false;
    }
    const std::string file = dialogs_.export_as();
    // No file name means that there is nothing to write, so the export ends without a message.
    if (file.empty()) return false;
    try {
        // Both files are made first and replace the older ones together: a
        // failure at either leaves the earlier export as it was.
        const std::string lab = exported_lab_bytes(
            db_, random_, description_item(description_text, description_filled, title_text, title_filled));
        std::vector<FileContent> files{{file, lab}};
        std::string picture;
        // The picture is optional: without a picture_bytes function only the lab file is written.
        // Its name derives from the lab's, and it is passed on because the name selects the
        // picture format.
        if (picture_bytes) {
            const auto picture_file = export_picture_path(file);
            picture = picture_bytes(picture_file);
            files.push_back({picture_file, picture});
        }
        write_files_together(files);
        // Reached only when the write did not throw, so a failed export keeps the previous file
        // name.
        last_written_file = file;
    } catch (const std::exception& e) {
        log_failed_statement("export the lab", e);
        ui_.message(fmt::format("The lab could not be exported: {}", e.what()), kDesignerTitle, UiPort::Buttons::Ok,
                    UiPort::Icon::Critical);
        return false;
    }
    return true;
}

}  // namespace velmora::designer

namespace velmora::designer {

namespace {

// Four dot-separated parts, a dotted address.
// 0: fine, 1: not four parts, 2: a part out of range or no number.
int dotted_check(const std::string& text) {
    if (std::count(text.begin(), text.end(), '.') != 3) return 1;
    return is_ipv4(text) ? 0 : 2;
}

}  // namespace

// Checks run from the cheapest to the database lookups, and the first failure shows its message
// and ends the call. The outcome's flags tell the caller what to do with its boxes; the ip table
// changes only after all checks have passed.
DesignModel::AssignOutcome DesignModel::assign_address(const std::string& hostname, const std::string& model,
                                                       const std::string& chosen, const std::string& address,
                                                       const std::string& mask) {
    AssignOutcome out;
    // Returns a copy of the outcome as it stands, so flags such as clear_boxes must be set before
    // this is called.
    auto refuse = [&](const std::string& text) {
        ui_.message(text, kDesignerTitle, UiPort::Buttons::Ok, UiPort::Icon::None);
        return out;
    };
    if (address.empty() || mask.empty()) return refuse("Please fill in the IP and MASK address fields");
    if (chosen == "x") {
        out.clear_boxes = true;
        return refuse("Please select the Interface Name\r\nfor which IP Address to be assigned");
    }
    try {
        const PortSet ports = port_set(model);
        std::string target = chosen;
        // A model with a management interface takes the address there, whatever was chosen. The
        // subinterface check applies only to the other models, whose chosen interface must have
        // none.
        if (!ports.management.empty()) {
            target = ports.management;
        } else if (db_.scalar_int(R"(SELECT count(*) FROM ip JOIN sub_int_det s ON ip."index" = s.ref
                                     WHERE ip.hostname = ?1 AND ip.interfacetype = ?2)",
                                  {hostname, target})
                       .value_or(0) > 0) {
            return refuse("Please remove the subinterfaces to assign I.P address");
        }
        // Zero means a good address and counts as false, so only 1 and 2 enter the refusal.
        if (int r = dotted_check(address)) return refuse(r == 1 ? "wrong IP address format" : "Invalid IP address");
        if (int r = dotted_check(mask))
            return refuse(r == 1 ? "wrong subnet mask address format" : "Invalid Subnet mask address");
        // The interface's own row is excluded, so giving it the same address again, perhaps with a
        // new mask, is not a duplicate. Any other row with exactly this text refuses it, on the
        // same device as well.
        if (db_.scalar_int(R"(SELECT count(*) FROM ip WHERE ipadd = ?1 COLLATE BINARY
                              AND (hostname <> ?2 OR interfacetype <> ?3))",
                           {address, hostname, target})
                .value_or(0) > 0) {
            out.clear_boxes = true;
            out.focus_address = true;
            return refuse("this IP address is already assigned");
        }
        db_.exec("UPDATE ip SET ipadd = ?1, maskadd = ?2 WHERE hostname = ?3 AND interfacetype = ?4",
                 {address, mask, hostname, target});
        // Comes after the update, so a statement that throws neither marks the design as changed
        // nor sets stored.
        mark_changed();
        out.stored = true;
        out.clear_boxes = true;
        out.interface = target;
    } catch (const std::exception& e) {
        report(e);
    }
    return out;
}

}  // namespace velmora::designer
