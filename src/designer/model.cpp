/*
 * Holds a network drawing as two in-memory lists, devices and link lines, and mirrors them in SQL
 * tables that dialogs, labels and repaints read back. A drop on the canvas places a device, moves
 * one or starts a link; a later left press supplies the link's second end, and that is when the
 * link's rows are written. Line numbers tie the line list to the lineno columns, so lines are
 * added and taken off at the end of the list. load() must run before drops, since it creates the
 * table copies and the spare entries the index arithmetic relies on.
 */
#include "designer/model.h"

#include "common/devicename.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "common/marker.h"
#include "common/text.h"

namespace velmora::designer {

namespace {

// device_tree() offers these same names, and drop() acts on a node only if connector() or
// model_kind() knows it. A model added to the tree but not here can be picked, yet dropping it
// does nothing.
const std::vector<std::string_view> kRouterModels = {"805",  "806",  "1710", "1720", "2501", "2503",
                                                     "2610", "2620", "2621", "3620", "3640"};
const std::vector<std::string_view> kSwitchModels = {"1912", "2950", "2960-8TC-L", "2960-24TT-L", "2970G-24T"};

// The first text is the tree node, the second the interface category that offered_interfaces()
// looks for. Three Ethernet nodes share one category, so they offer the same free interfaces and
// differ in how the line is drawn.
const std::vector<Connector> kConnectors = {
    {"Serial", "Serial", true, false, false, 0xFF0000, 2},
    {"Ethernet", "Ethernet", false, false, false, 0x000000, 2},
    {"IsdnBri", "IsdnBri", false, false, false, 0xFFC0C0, 2},
    {"Frame Relay", "Serial", true, true, false, 0x00FF00, 2},
    {"Fast Ethernet", "Ethernet", false, false, false, 0x000000, 2},
    {"Gigabit Ethernet", "Ethernet", false, false, true, 0, 1},
};

// The leading whole number of a text, as the old number conversion read it
// (blanks skipped, digits up to the first other character; 0 without any).
long leading_number(std::string_view s) {
    // One sign is accepted after the blanks: "  12 Serial" gives 12, "-7" gives -7, and "x5" gives
    // 0.
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    long v = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        v = v * 10 + (s[i] - '0');
        // Stopping past a million keeps the value at 10000009 at most, so callers can cast it to
        // int without overflow however many digits the text has.
        if (v > 1000000) break;
    }
    return neg ? -v : v;
}

// A stored label position: the nearest whole pixel, halves to even.
int whole(double v) { return static_cast<int>(std::nearbyint(v)); }

// Points on the border are outside: for a box at 100 with size 40, 101 to 139 count and 100 and
// 140 do not.
bool strictly_in(int px, int py, int x, int y, int size) {
    return x < px && px < x + size && y < py && py < y + size;
}

std::string default_name(Kind kind, int n) {
    switch (kind) {
        case Kind::Router: return "R" + std::to_string(n);
        case Kind::Switch: return "SW" + std::to_string(n);
        case Kind::Host: return "PC" + std::to_string(n);
        case Kind::None: break;
    }
    return {};
}

}  // namespace

// ------------------------------------------------------------------ helpers

Kind model_kind(std::string_view model) {
    // The match is exact, including case and suffix: "2960-8TC-L" is a switch but "2960" is
    // nothing. Connector nodes also come back as None.
    if (std::find(kRouterModels.begin(), kRouterModels.end(), model) != kRouterModels.end()) return Kind::Router;
    if (std::find(kSwitchModels.begin(), kSwitchModels.end(), model) != kSwitchModels.end()) return Kind::Switch;
    if (model == "PC") return Kind::Host;
    return Kind::None;
}

const char* icon_file(Kind kind) {
    switch (kind) {
        case Kind::Router: return "router.ico";
        case Kind::Switch: return "switch.ico";
        case Kind::Host: return "Pc04.ico";
        case Kind::None: break;
    }
    return "";
}

const std::vector<TreeGroup>& device_tree() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<TreeGroup> tree = {
        {"Routers", 1, {"805", "806", "1710", "1720", "2501", "2503", "2610", "2620", "2621", "3620", "3640"}},
        {"Switches", 2, {"1912", "2950", "2960-8TC-L", "2960-24TT-L", "2970G-24T"}},
        {"Other devices", 3, {"PC"}},
        {"Connectors", 4, {"Serial", "Ethernet", "IsdnBri", "Frame Relay", "Fast Ethernet", "Gigabit Ethernet"}},
    };
    return tree;
}

const Connector* connector(std::string_view node) {
    // The pointer leads into a constant table and stays valid, which lets start_link() keep it in
    // link_connector between mouse presses. A null result also tells drop() that the node is not a
    // connector.
    for (const auto& c : kConnectors)
        if (node == c.node) return &c;
    return nullptr;
}

std::string link_label(std::string_view name) {
    // The part before the first slash shrinks to its first and last characters, and so does the
    // part after it. "Slot 1/Serial0" becomes "S1/S0", "FastEthernet0/12" becomes "F0/12", and
    // plain "Ethernet1" becomes "E1".
    std::string prefix;
    std::string_view rest = name;
    if (auto slash = name.find('/'); slash != std::string_view::npos) {
        std::string_view before = name.substr(0, slash);
        if (!before.empty()) prefix = std::string(1, before.front()) + before.back();
        rest = name.substr(slash + 1);
        if (auto second = rest.find('/'); second != std::string_view::npos) rest = rest.substr(0, second);
    }
    std::string shortform;
    if (rest.size() > 1) {
        // When the shortened part does not end in 1 to 9, the last character of the whole name is
        // used. "Slot 1/Serial0/1" is cut to "Serial0", whose 0 gives way to the final 1, so the
        // label reads "S1/S1".
        char last = rest.back();
        if (last < '1' || last > '9') last = name.empty() ? last : name.back();
        shortform = std::string(1, rest.front()) + last;
    } else {
        shortform = std::string(rest);
    }
    return prefix.empty() ? shortform : prefix + "/" + shortform;
}

std::string squeeze_hostname(std::string_view typed) {
    // Joins the first two blank-separated pieces and drops the rest: "My Lab PC" becomes "MyLab",
    // and " R1" becomes "R1". A name without blanks comes back unchanged, and an empty one stays
    // empty.
    auto first = typed.find(' ');
    if (first == std::string_view::npos) return std::string(typed);
    std::string_view head = typed.substr(0, first);
    std::string_view tail = typed.substr(first + 1);
    auto second = tail.find(' ');
    return std::string(head) + std::string(tail.substr(0, second));
}

namespace {

// The designer's own shape of a hostname: a letter, then letters, digits, '-'
// and '_'; at most 32 characters; not "default", a fixed column of the
// export's settings table.
bool hostname_shape(std::string_view name) {
    // The empty test must come first because front() needs a character. The casts to unsigned char
    // keep the character tests defined for bytes above 127.
    if (name.empty() || name.size() > kMaxHostname) return false;
    if (!std::isalpha(static_cast<unsigned char>(name.front()))) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
    return !iequals(name, "default");
}

}  // namespace

// place_device() runs the two checks one after the other instead of calling this, so that each
// refusal can show its own message.
bool valid_hostname(std::string_view name) { return hostname_shape(name) && valid_device_name(name); }

std::string filter_title(std::string_view text) {
    // Characters outside the list are dropped silently, line feeds among them, so a Windows line
    // break leaves only its carriage return.
    std::string out;
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '\b' || c == '\t' || c == ' ' ||
            c == '\r')
            out += c;
    return out;
}

std::string create_mac_suffix(std::mt19937& random) {
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    // Each draw becomes a whole number from 0 to 862150000, and its remainder picks the character:
    // a draw of 8 gives 8 % 6 = 2 and so 'c' for a letter, or '8' for a digit. Two rounds give
    // texts such as "c8a3", which are valid hexadecimal.
    auto k = [&] { return static_cast<long long>(std::nearbyint(draw(random) * 862150000.0)); };
    std::string s;
    for (int i = 0; i < 2; ++i) {
        s += static_cast<char>(97 + k() % 6);
        s += static_cast<char>(48 + k() % 10);
    }
    return s;
}

std::vector<SlotRow> slot_rows(Db& db, const std::string& model) {
    std::vector<SlotRow> rows;
    // The order by slot keeps the rows of one slot next to each other. The grouping below compares
    // only with the last row added and would split a slot if the order changed.
    Stmt s = db.prepare(R"(SELECT s.slot_number, i.interface_type, i.interface_num
        FROM device_models m JOIN slot_info s ON m."index" = s.ref JOIN interface_info i ON s."index" = i.ref
        WHERE m.device_model = ?1 ORDER BY s.slot_number, s."index", i.rowid)");
    s.bind(1, model);
    while (s.next()) {
        std::string slot = s.text(0);
        // Built-in interfaces are not a choice for the user; model_interfaces() reads them itself.
        if (slot == "default_slot") continue;
        std::string type = s.text(1), num = s.text(2);
        std::string item;
        // A count that contains "and" carries the second module too, so the type goes in after its
        // first character: type "Ethernet" with "1 and 2 Serial" gives "1 Ethernet and 2 Serial".
        // Both forms keep the "count blank type" shape that module_interfaces() takes apart.
        if (auto a = num.find("and"); a != std::string::npos)
            item = num.substr(0, 1) + " " + type + " " + num.substr(a);
        else
            item = num + " " + type;
        if (rows.empty() || rows.back().slot != slot) rows.push_back({slot, {}, slot == "Slot 1"});
        rows.back().items.push_back(item);
    }
    return rows;
}

SlotChoices slot_choices_for(const std::vector<std::string>& slots, const std::vector<std::string>& texts) {
    // Value-initialised, so unused places are empty texts, which module_interfaces() turns into no
    // interfaces.
    SlotChoices c{};
    std::size_t j = 0;
    // slots and texts are matched by position, so the shorter list decides, with five rows at
    // most.
    const std::size_t rows = std::min({slots.size(), texts.size(), std::size_t{5}});
    for (std::size_t k = 0; k < rows; ++k) {
        const std::string& t = texts[k];
        const std::string& s = slots[k];
        if (t.empty() || t == "(empty)") continue;
        // A single module goes to its row's own place k unless an earlier double module has run
        // past it; then it takes the next free place j. With "1 Serial and 1 Ethernet" in row 0
        // and "2 Serial" in row 1, the first fills places 0 and 1 and the second goes to place 2.
        if (t.find("and") == std::string::npos) {
            if (j > k) {
                if (j < c.size()) c[j++] = s + "/" + t;
            } else {
                c[k] = s + "/" + t;
            }
            continue;
        }
        // Brings j up to this row when earlier rows stayed in their own places; without it the
        // parts would overwrite them.
        if (k >= j) j = k;
        std::size_t from = 0;
        while (true) {
            auto at = t.find("and", from);
            std::string part(trim(std::string_view(t).substr(from, at == std::string::npos ? std::string::npos : at - from)));
            if (j < c.size()) c[j++] = s + "/" + part;
            if (at == std::string::npos) break;
            from = at + 3;
        }
    }
    return c;
}

std::vector<std::pair<std::string, std::string>> module_interfaces(std::string_view choice) {
    // "Slot 1/2 Serial" gives "Slot 1/Serial0" and "Slot 1/Serial1", both of category "Serial".
    // Text without a slash, or without a blank after it, gives an empty list, so empty choices can
    // be passed in freely.
    std::vector<std::pair<std::string, std::string>> out;
    auto slash = choice.find('/');
    if (slash == std::string_view::npos) return out;
    std::string_view label = choice.substr(0, slash);
    std::string_view rest = choice.substr(slash + 1);
    auto blank = rest.find(' ');
    if (blank == std::string_view::npos) return out;
    long n = leading_number(rest.substr(0, blank));
    std::string type(rest.substr(blank + 1));
    // Connectors look for "Ethernet", so a FastEthernet module has to be filed under that category
    // to be offered for a link.
    std::string category = type == "FastEthernet" ? "Ethernet" : type;
    // The limit of 64 bounds the rows that a large count in the tables can create; a zero or
    // negative count creates none.
    for (long k = 0; k < n && k < 64; ++k) out.emplace_back(fmt::format("{}/{}{}", label, type, k), category);
    return out;
}

PortSet port_set(std::string_view model) {
    // A model that is not listed leaves management empty. portsadd_ip() and possible_interfaces()
    // use exactly that as the sign that the model has no fixed ports, so each branch must fill it
    // in.
    PortSet p;
    auto ports = [&](const char* stem, int n) {
        for (int i = 1; i <= n; ++i) p.ports.push_back(fmt::format("{}0/{}", stem, i));
    };
    if (model == "2950") {
        ports("FastEthernet", 12);
        p.management = "FastEthernet1";
        p.management_category = "Ethernet";
    } else if (model == "2970G-24T") {
        ports("GigabitEthernet", 12);
        p.management = "GigabitEthernet1";
        p.management_category = "Ethernet";
    } else if (model == "2960-24TT-L") {
        ports("FastEthernet", 24);
        p.ports.push_back("Gigabit Ethernet0/1");
        p.ports.push_back("Gigabit Ethernet0/2");
        p.management = "FastEthernet1";
        p.management_category = "FastEthernet";
    } else if (model == "2960-8TC-L") {
        ports("FastEthernet", 8);
        p.ports.push_back("Gigabit Ethernet0/1");
        p.management = "FastEthernet1";
        p.management_category = "FastEthernet";
    } else if (model == "1912") {
        ports("Ethernet", 12);
        p.ports.push_back("FastEthernet0/26");
        p.ports.push_back("FastEthernet0/27");
        p.management = "Ethernet0";
        p.management_category = "Ethernet";
    }
    return p;
}

std::vector<std::pair<std::string, std::string>> model_interfaces(Db& db, const std::string& model,
                                                                  const SlotChoices& choices) {
    std::vector<std::pair<std::string, std::string>> out;
    // No value means the model has no row, and the result is empty. A row holding 0 is a different
    // case: the model exists but takes no modules.
    auto configure = db.scalar_int("SELECT configure FROM device_models WHERE device_model = ?1", {model});
    if (!configure) return out;
    const bool slotted_names = model == "2620" || model == "2621";
    Stmt s = db.prepare(R"(SELECT i.interface_type, i.interface_num
        FROM device_models m JOIN slot_info s ON m."index" = s.ref JOIN interface_info i ON s."index" = i.ref
        WHERE m.device_model = ?1 AND s.slot_number = 'default_slot' ORDER BY s."index", i.rowid)");
    s.bind(1, model);
    while (s.next()) {
        std::string type = s.text(0);
        // The same reading as for modules: a count of "2" with type "Serial" gives Serial0 and
        // Serial1, or Serial0/0 and Serial0/1 on a configurable 2620 or 2621.
        long n = leading_number(s.text(1));
        std::string category;
        if (*configure)
            category = type == "FastEthernet" ? "Ethernet" : type;
        else
            category = (type == "FastEthernet" || type == "Gigabit Ethernet") ? "Ethernet" : type;
        for (long k = 0; k < n && k < 64; ++k)
            out.emplace_back(*configure && slotted_names ? fmt::format("{}0/{}", type, k) : fmt::format("{}{}", type, k),
                             category);
    }
    // Modules count only for configurable models; for the others, the choices passed in are
    // ignored.
    if (*configure)
        for (std::size_t i = 0; i < 10; ++i)
            for (auto& m : module_interfaces(choices[i])) out.push_back(std::move(m));
    return out;
}

std::vector<std::string> possible_interfaces(Db& db, const std::string& model) {
    std::vector<std::string> out;
    // Fixed-port models are answered from port_set() alone, without touching the database.
    if (const PortSet p = port_set(model); !p.management.empty()) {
        out = p.ports;
        out.push_back(p.management);
        return out;
    }
    // Empty choices leave just the built-in interfaces here; the modules are added from the slot
    // rows below. A name can appear more than once, since "1 Serial" and "2 Serial" in one slot
    // both yield its Serial0.
    for (auto& [name, category] : model_interfaces(db, model, SlotChoices{})) out.push_back(std::move(name));
    // Every module any selectable slot offers, under that slot's name.
    for (const SlotRow& row : slot_rows(db, model))
        for (const std::string& item : row.items) {
            // Splits a double module at each "and", the way slot_choices_for() does, so that a
            // part gets the same names here as when it is chosen.
            std::size_t from = 0;
            while (true) {
                const auto at = item.find("and", from);
                const std::string part(
                    trim(std::string_view(item).substr(from, at == std::string::npos ? std::string::npos : at - from)));
                for (auto& [name, category] : module_interfaces(row.slot + "/" + part)) out.push_back(std::move(name));
                if (at == std::string::npos) break;
                from = at + 3;
            }
        }
    return out;
}

// Coordinates are kept as text, and an empty one reads as 0.
int DeviceEntry::ix() const { return static_cast<int>(leading_number(x)); }
int DeviceEntry::iy() const { return static_cast<int>(leading_number(y)); }
bool DeviceEntry::holds(int px, int py) const {
    // Without the empty() test, the spare entry at the end of device_table would read as a box at
    // 0,0 and catch clicks near the corner.
    return !empty() && strictly_in(px, py, ix(), iy(), kDeviceBox);
}

// ------------------------------------------------------------------ the model

DesignModel::DesignModel(Db& db, UiPort& ui, std::mt19937& random, DesignerDialogs& dialogs)
    : db_(db), ui_(ui), random_(random), dialogs_(dialogs) {
    // The function captures this object, so the object must stay at the same address for as long
    // as savenetmap may be called. exit_steps() calls it through the member, which can be replaced
    // or emptied.
    savenetmap = [this](const std::string& path) { return write_map_reported(path); };
}

void DesignModel::report(const std::exception& e) {
    log_failed_statement("change the design", e);
    ui_.message(fmt::format("The design tables could not be changed: {}", e.what()), kDesignerTitle,
                UiPort::Buttons::Ok, UiPort::Icon::Critical);
}

void DesignModel::keep_design_tables_apart() {
    // The simulator keeps the coordinates and the bridge addresses of the
    // network it has loaded in tables of the same names: the design works on
    // copies of its own, temporary tables of this connection that shadow them.
    // A load in the simulator and this design then never overwrite each other.
    for (const char* t : kDesignOwnTables) {
        // A copy that already exists is kept, so load() can run again on the same connection.
        if (db_.scalar_int("SELECT count(*) FROM temp.sqlite_master WHERE type = 'table' AND name = ?1", {t})
                .value_or(0) > 0)
            continue;
        // The copy is made from the stored text of the main table: "CREATE TABLE t (a)" becomes
        // "CREATE TEMP TABLE t (a)". Columns and constraints match, but no rows come along. A
        // missing table, or text with another beginning, throws before anything is created for it.
        auto sql = db_.scalar_text("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?1", {t});
        const std::string head = "CREATE TABLE ";
        if (!sql || sql->compare(0, head.size(), head) != 0)
            throw std::runtime_error(fmt::format("the database has no table {}", t));
        db_.exec("CREATE TEMP TABLE " + sql->substr(head.size()));
    }
}

void DesignModel::load() {
    // Must come first: the DELETE statements further down use bare table names, which SQLite
    // resolves to a temporary table before one in main. Run earlier, they would empty the
    // simulator's tables instead of the copies.
    keep_design_tables_apart();
    link_first_end_chosen = false;
    network_designed = false;
    description_hint_cleared = false;
    title_hint_cleared = false;
    router_counter = 0;
    pgmexit();
    device_count_ = 0;
    switch_counter = 0;
    pc_counter = 0;
    link_count_ = 0;
    // Devices count from 0 and end in one blank entry, where place_device() writes the next
    // device. Lines count from 1, so entry 0 is only a filler.
    device_table.assign(1, DeviceEntry{});
    lines_.assign(1, LinkLine{});
    moving_device = false;
    link_in_progress = false;
    design_saved = false;
    design_dirty_ = false;
    db_.exec("DELETE FROM switch_macaddr");
    title_text = kTitleHint;
    description_text = kDescriptionHint;
}

void DesignModel::pgmexit() {
    // One transaction, so that a device never loses its name while its interfaces stay. load()
    // uses this to begin empty, exit_steps() to discard the design.
    Transaction t(db_);
    db_.exec("DELETE FROM devicenames");
    db_.exec("DELETE FROM ip");
    db_.exec("DELETE FROM sub_int_det");
    t.commit();
}

void DesignModel::check_saved_state() {
    // Counts of interfaces and of numbered ones are compared with those taken at the last save. A
    // frame relay link leaves both as they were, because its line number goes into sub_int_det, so
    // such a change shows only through design_dirty_.
    auto rows = db_.scalar_int("SELECT count(*) FROM ip").value_or(0);
    auto linked = db_.scalar_int("SELECT count(*) FROM ip WHERE lineno <> 0").value_or(0);
    design_saved = rows == saved_ip_count && linked == saved_link_count && !design_dirty_;
}

void DesignModel::mark_saved() {
    // These counts are the baseline for check_saved_state(), so this belongs after a successful
    // write and not before it.
    saved_ip_count = static_cast<int>(db_.scalar_int("SELECT count(*) FROM ip").value_or(0));
    saved_link_count = static_cast<int>(db_.scalar_int("SELECT count(*) FROM ip WHERE lineno <> 0").value_or(0));
    design_dirty_ = false;
    design_saved = true;
}

void DesignModel::delete_designer_marker() {
    if (marker_.empty()) return;
    std::error_code ec;
    // Windows refuses to delete a read-only file, so write permission is added first. Errors land
    // in ec and are ignored, so that a marker that cannot be removed does not keep the window
    // open.
    std::filesystem::permissions(marker_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove(marker_, ec);
}

DesignModel::ExitOutcome DesignModel::exit_steps() {
    try {
        check_saved_state();
    } catch (const std::exception& e) {
        report(e);
        return ExitOutcome::Stay;
    }
    // With nothing designed or nothing changed, the window closes without a question and the
    // design tables are left as they are.
    if (!network_designed || design_saved) {
        delete_designer_marker();
        return ExitOutcome::End;
    }
    auto answer = ui_.message("Do you want to save the network", "Save the Network?", UiPort::Buttons::YesNoCancel,
                              UiPort::Icon::Question);
    if (answer == UiPort::Answer::Cancel) return ExitOutcome::Stay;
    try {
        if (answer == UiPort::Answer::Yes) {
            // A cancelled dialog or a failed write keeps the window and the design.
            std::string path = dialogs_.save_network_as();
            if (path.empty()) return ExitOutcome::Stay;
            if (!savenetmap) {
                ui_.message("Network maps cannot be saved in this build.", kDesignerTitle, UiPort::Buttons::Ok,
                            UiPort::Icon::Critical);
                return ExitOutcome::Stay;
            }
            if (!savenetmap(path)) return ExitOutcome::Stay;
        }
        // Reached after No, or after Yes with the map written. The saving must come first, because
        // this empties the tables that hold the design.
        pgmexit();
    } catch (const std::exception& e) {
        report(e);
        return ExitOutcome::Stay;
    }
    delete_designer_marker();
    return ExitOutcome::End;
}

int DesignModel::find_device(const std::string& hostname) const {
    // The comparison is exact, case included. Blank entries are skipped, so an empty hostname
    // gives -1 instead of the spare entry.
    for (int i = 0; i < static_cast<int>(device_table.size()); ++i)
        if (!device_table[i].hostname.empty() && device_table[i].hostname == hostname) return i;
    return -1;
}

void DesignModel::replace_lines(std::vector<LinkLine> lines) {
    // The caller passes the filler at index 0 as well, so three entries mean two links. An empty
    // list gets a filler, which keeps link_count_ at 0 and not -1.
    if (lines.empty()) lines.emplace_back();
    lines_ = std::move(lines);
    link_count_ = static_cast<int>(lines_.size()) - 1;
    canvas_->lines_changed();
}

void DesignModel::replace_devices(std::vector<DeviceEntry> devices) {
    // Unlike replace_lines(), this expects no extra entry and adds the spare one itself. The count
    // is read before the move, which would leave the vector without its contents.
    device_count_ = static_cast<int>(devices.size());
    device_table = std::move(devices);
    device_table.emplace_back();
}

int DesignModel::next_ip_index() const {
    // An empty table gives 1. Nothing is reserved: until a row is inserted, a second call returns
    // the same number.
    return static_cast<int>(db_.scalar_int(R"(SELECT coalesce(max("index"), 0) FROM ip)").value_or(0)) + 1;
}

void DesignModel::set_counter(Kind kind, int delta) {
    switch (kind) {
        case Kind::Router: router_counter += delta; break;
        case Kind::Switch: switch_counter += delta; break;
        case Kind::Host: pc_counter += delta; break;
        case Kind::None: break;
    }
}

// ------------------------------------------------------------------ drops

void DesignModel::drop(const std::string& selected_node, int x, int y) {
    // No new device or link while a link waits for its second end: a line
    // without its link would break the numbering of the lines.
    if (link_in_progress && !moving_device) return;
    // A new device may not land in the overlap box of an existing one; connectors are exempt
    // because they have to be dropped on a device. If a model node is still selected, a move
    // ending in such a box is given up too, and the moved device's own old place counts.
    if (!selected_node.empty() && !connector(selected_node)) {
        for (int i = 0; i <= device_count_ && i < static_cast<int>(device_table.size()); ++i) {
            const auto& d = device_table[i];
            if (!d.empty() && strictly_in(x, y, d.ix(), d.iy(), kOverlapBox)) {
                moving_device = false;
                return;
            }
        }
    }
    try {
        // A move in progress wins over the selected tree node; otherwise dragging a device while a
        // model is selected would place a second one.
        if (moving_device) {
            move_device(x, y);
        } else if (const Connector* c = connector(selected_node)) {
            start_link(*c, x, y);
            return;
        } else if (model_kind(selected_node) != Kind::None) {
            place_device(selected_node, x, y);
        }
    } catch (const std::exception& e) {
        // A failed statement ends the move as well as the drop, so the next drop is not taken for
        // the end of the old drag.
        moving_device = false;
        report(e);
    }
    device_picked = false;
}

void DesignModel::drop_beyond_canvas() {
    // The tables are written only when a move ends, so clearing the flag is enough to leave the
    // device where it was.
    moving_device = false;
    ui_.message("you are trying to draw beyond design area", kDesignerTitle, UiPort::Buttons::Ok, UiPort::Icon::None);
}

void DesignModel::place_device(const std::string& model, int x, int y) {
    const Kind kind = model_kind(model);
    // Raised before the name is made, so the first router is proposed as R1. Each refusal below
    // ends in the matching decrement, which frees the number again.
    set_counter(kind, +1);
    const int n = kind == Kind::Router ? router_counter : kind == Kind::Switch ? switch_counter : pc_counter;
    selected_hostname = default_name(kind, n);
    dropped_model = model;
    const std::string answer = dialogs_.ask_hostname(selected_hostname);
    // Any non-empty answer counts as a begun design, even if the name is refused further down;
    // exit_steps() then asks about saving unless the state counts as saved.
    if (!answer.empty()) network_designed = true;
    // Blanks are squeezed out before the checks, so "My PC" is tested and stored as "MyPC".
    const std::string name = squeeze_hostname(answer);
    selected_hostname = name;
    bool refused = name.empty();
    if (!refused && !hostname_shape(name)) {
        ui_.message("A hostname begins with a letter and holds only letters, digits, - and _ (at most 32 "
                    "characters). Please choose another name",
                    kDesignerTitle, UiPort::Buttons::Ok, UiPort::Icon::Critical);
        refused = true;
    }
    // What the simulator would refuse to open, the design does not take.
    if (!refused && !valid_device_name(name)) {
        ui_.message(device_name_refusal(name), kDesignerTitle, UiPort::Buttons::Ok, UiPort::Icon::Critical);
        refused = true;
    }
    if (!refused) {
        // Names equal but for case are the same device name.
        auto equal = db_.scalar_int("SELECT count(*) FROM devicenames WHERE hostname = ?1", {name}).value_or(0);
        for (std::int64_t i = 0; i < equal; ++i)
            ui_.message("This hosname is already used,Please choose another name", kDesignerTitle,
                        UiPort::Buttons::Ok, UiPort::Icon::Critical);
        refused = equal > 0;
    }
    std::optional<std::int64_t> ref;
    std::int64_t configure = 0;
    if (!refused) {
        Stmt m = db_.prepare(R"(SELECT "index", device_model, configure FROM device_models WHERE device_model = ?1)");
        m.bind(1, model);
        if (m.next()) {
            // This index becomes devicenames.ref, through which paintpic() finds the model again.
            // Without a row here the device could not be redrawn, so it is refused.
            ref = m.integer(0);
            selected_model = m.text(1);
            configure = m.integer(2);
        } else {
            ui_.message(fmt::format("The model {} cannot be placed: it has no row in the device models.", model),
                        kDesignerTitle, UiPort::Buttons::Ok, UiPort::Icon::Critical);
            refused = true;
        }
    }
    if (refused) {
        set_counter(kind, -1);
        return;
    }

    // The device stands where it was dropped while its dialogs are answered.
    canvas_->draw_device(kind, x, y, name);

    // The slot dialog reads only the model tables: it is answered before the
    // design tables change, so that no write waits on the learner.
    slot_choices = SlotChoices{};
    if (configure && kind != Kind::Switch) {
        slot_model = model;
        auto rows = slot_rows(db_, model);
        // A cancelled dialog leaves slot_choices empty, and the device gets its built-in
        // interfaces only. The texts must come back in the order of the rows, since they are
        // matched by position.
        if (auto texts = dialogs_.choose_slots(rows)) {
            std::vector<std::string> slots;
            for (const auto& r : rows) slots.push_back(r.slot);
            slot_choices = slot_choices_for(slots, *texts);
        }
    }
    {
        // The name and its interfaces are written together, so that no device is left without the
        // rows its links need.
        Transaction t(db_);
        db_.exec(R"(INSERT INTO devicenames (dev_index, hostname, ref)
                    VALUES ((SELECT coalesce(max(dev_index), 0) + 1 FROM devicenames), ?1, ?2))",
                 {name, *ref});
        if (kind == Kind::Switch) {
            portsadd_ip(name);
        } else {
            // Read once and counted up in the loop. The index must stay unique across devices
            // because sub_int_det.ref points to it.
            int index = next_ip_index();
            Stmt ins = db_.prepare(
                R"(INSERT INTO ip (interfacetype, hostname, int_category, "index") VALUES (?1, ?2, ?3, ?4))");
            for (const auto& [iface, category] : model_interfaces(db_, model, slot_choices)) {
                ins.reset();
                ins.bind(1, iface).bind(2, name).bind(3, category).bind(4, index++).run();
            }
        }
        t.commit();
    }
    slot_model.clear();
    mark_changed();
    // Called after the commit, so no transaction of this method is open while the user answers and
    // the dialog finds the device's rows in place.
    dialogs_.configure_device(name, selected_model);
    {
        Transaction t(db_);
        db_.exec("UPDATE devicenames SET xpos = ?1, ypos = ?2 WHERE hostname = ?3",
                 {std::int64_t{x}, std::int64_t{y}, name});
        t.commit();
    }
    // Fills the spare entry and appends a new one. Until this point mouse hits cannot find the
    // device, because the scans read device_table and not the canvas.
    device_table[device_count_] = DeviceEntry{std::to_string(x), std::to_string(y), model, name};
    ++device_count_;
    device_table.emplace_back();
}

void DesignModel::portsadd_ip(const std::string& host_name) {
    // Reads selected_model, which place_device() must have set, and opens no transaction of its
    // own: it runs inside the caller's.
    const PortSet p = port_set(selected_model);
    if (p.management.empty()) return;
    // Starts one below the next free index because the loop raises n before using it.
    int n = next_ip_index() - 1;
    // Ports are filed under "Ethernet" whatever their name says, so the three Ethernet connectors
    // can all offer a FastEthernet0/1.
    Stmt port = db_.prepare(R"(INSERT INTO ip (interfacetype, ipadd, maskadd, hostname, int_category, "index")
                               VALUES (?1, 'NA', 'NA', ?2, 'Ethernet', ?3))");
    for (const auto& name : p.ports) {
        port.reset();
        port.bind(1, name).bind(2, host_name).bind(3, ++n).run();
    }
    // 'NA' in todevice keeps the management interface out of offered_interfaces(), so no link can
    // be drawn to it. The index is asked for again here because the ports have used up numbers in
    // the meantime.
    db_.exec(R"(INSERT INTO ip (interfacetype, hostname, todevice, tointerface, int_category, "index")
                VALUES (?1, ?2, 'NA', 'NA', ?3, ?4))",
             {p.management, host_name, p.management_category, std::int64_t{next_ip_index()}});
    db_.exec("INSERT INTO switch_macaddr (mac_addr, dev_name) VALUES (?1, ?2)",
             {std::string(kMacPrefix) + create_mac_suffix(random_), host_name});
}

// ------------------------------------------------------------------ links

std::vector<std::string> DesignModel::offered_interfaces(const std::string& hostname) const {
    std::vector<std::string> out;
    {
        // Depends on int_cat, set by start_link(). In SQL a null todevice fails the <> test as
        // well, so an interface needs a non-null value there to be offered.
        Stmt s = db_.prepare(R"(SELECT interfacetype FROM ip WHERE hostname = ?1 AND connected = 0
                                AND int_category = ?2 AND todevice <> 'NA' ORDER BY rowid)");
        s.bind(1, hostname).bind(2, int_cat);
        while (s.next()) out.push_back(s.text(0));
    }
    // The first subinterface marks its interface as connected, which hides it from the query
    // above. Frame relay may put further links on it, so it is added back here.
    if (link_connector && link_connector->frame_relay) {
        // Interfaces that already carry subinterfaces, once each.
        Stmt s = db_.prepare(R"(SELECT DISTINCT s.ref, ip.interfacetype FROM ip JOIN sub_int_det s
                                ON ip."index" = s.ref WHERE ip.hostname = ?1 ORDER BY s.ref)");
        s.bind(1, hostname);
        while (s.next()) out.push_back(s.text(1));
    }
    return out;
}

void DesignModel::warn_frame_relay_address(const std::string& hostname, const std::string& interface) {
    if (!link_connector || !link_connector->frame_relay) return;
    // An interface with no address, or with the unassigned marker, needs no warning and is not put
    // on the list that complete_link() clears.
    auto address =
        db_.scalar_text("SELECT ipadd FROM ip WHERE hostname = ?1 AND interfacetype = ?2", {hostname, interface});
    if (!address || address->empty() || *address == marker::unassigned) return;
    ui_.message("I.P Address Configured on this Interface will be removed", kDesignerTitle, UiPort::Buttons::Ok,
                UiPort::Icon::Information);
    // Taken off when the link is written, not before: a link given up keeps
    // the address.
    frame_relay_clear_.emplace_back(hostname, interface);
}

void DesignModel::start_link(const Connector& c, int x, int y) {
    // The first device in table order wins where boxes overlap. The spare entry is left out by the
    // loop bound.
    int hit = -1;
    for (int i = 0; i < device_count_; ++i)
        if (device_table[i].holds(x, y)) {
            hit = i;
            break;
        }
    if (hit < 0) {
        device_picked = false;
        return;
    }
    // The connector and category must be set before offered_interfaces() runs, since it filters by
    // both. Emptying the list drops entries left by a link that was given up.
    link_connector = &c;
    int_cat = c.category;
    link_from_device = device_table[hit].hostname;
    frame_relay_clear_.clear();
    auto offered = offered_interfaces(link_from_device);
    if (offered.empty()) {
        ui_.message("There are no free interfaces for this device", kDesignerTitle, UiPort::Buttons::Ok,
                    UiPort::Icon::Critical);
        return;
    }
    link_first_end_chosen = false;
    auto choice = dialogs_.choose_interface(offered, c.conn_type_choice, false, link_from_device);
    // Only an interface from the offered list is accepted. Nothing has been added yet, so
    // returning here leaves no line behind.
    if (!choice || std::find(offered.begin(), offered.end(), choice->interface) == offered.end()) return;
    link_from_interface = choice->interface;
    warn_frame_relay_address(link_from_device, link_from_interface);
    conn_type_choice = choice->conn_type;

    // The line gets the next number now, though its rows are written only with the second end.
    // drop() refuses new work in between, so the pending line stays the last one.
    ++link_count_;
    LinkLine line;
    // The line starts at the click itself, which lies strictly inside the device's box.
    // move_device() later relies on that to tell which lines belong to a device.
    line.x1 = x;
    line.y1 = y;
    // A provisional end near the icon, used until mouse_move() makes it follow the pointer.
    line.x2 = device_table[hit].ix() + 35;
    line.y2 = device_table[hit].iy() + 20;
    line.template_colour = c.template_colour;
    line.rgb = c.rgb;
    line.width = c.width;
    line.visible = true;
    lines_.resize(link_count_ + 1);
    lines_[link_count_] = line;
    link_in_progress = true;
    canvas_->lines_changed();
}

void DesignModel::remove_pending_line() {
    // Takes off the last line only, so the numbers of the other lines, which are stored in the
    // tables, stay right.
    if (link_count_ <= 0) return;
    --link_count_;
    lines_.resize(link_count_ + 1);
    canvas_->lines_changed();
}

void DesignModel::second_end(int x, int y) {
    // The device where the link began is skipped, so a link cannot return to its own device.
    int hit = -1;
    for (int i = 0; i <= device_count_ && i < static_cast<int>(device_table.size()); ++i)
        if (device_table[i].holds(x, y) && device_table[i].hostname != link_from_device) {
            hit = i;
            break;
        }
    if (hit >= 0) {
        link_to_device = device_table[hit].hostname;
        auto offered = offered_interfaces(link_to_device);
        // With no free interface the code goes on to the question at the end, so the user sees
        // both messages and can pick another device or cancel.
        if (offered.empty()) {
            ui_.message("There are no free interfaces for this device", kDesignerTitle, UiPort::Buttons::Ok,
                        UiPort::Icon::Critical);
        } else {
            // Clearing link_in_progress while the dialog is open stops mouse_move() from dragging
            // the line. If the choice is cancelled, it is set again below and the line keeps
            // waiting for its end.
            link_first_end_chosen = true;
            link_in_progress = false;
            auto choice = dialogs_.choose_interface(offered, link_connector && link_connector->conn_type_choice, true,
                                                    link_to_device);
            link_first_end_chosen = false;
            if (!choice || std::find(offered.begin(), offered.end(), choice->interface) == offered.end()) {
                link_in_progress = true;
                return;
            }
            link_to_interface = choice->interface;
            warn_frame_relay_address(link_to_device, link_to_interface);
            link_scratch = choice->conn_type;
            const bool frame_relay = link_connector && link_connector->frame_relay;
            try {
                Transaction t(db_);
                complete_link(*choice);
                const int first = find_device(link_from_device);
                // Set by complete_link(). True means the link has a line of its own, which is now
                // fixed at the click; false means it shares the line of an earlier frame relay
                // link between the same interfaces.
                if (link_own_line) {
                    lines_[link_count_].x2 = x;
                    lines_[link_count_].y2 = y;
                    canvas_->lines_changed();
                    // Here x and y are the click, not the icon's corner, so the corner is passed
                    // separately for the overlap test. The second call passes the corner itself
                    // and needs no extra argument.
                    drawlbl_move(link_count_, hit, first, link_to_interface, x, y, link_from_device,
                                 link_from_interface, frame_relay,
                                 std::pair{device_table[hit].ix(), device_table[hit].iy()});
                    if (first >= 0)
                        drawlbl_move(link_count_, first, hit, link_from_interface, device_table[first].ix(),
                                     device_table[first].iy(), link_to_device, link_to_interface, frame_relay);
                } else {
                    // The new pair shows its labels where the earlier pairs show theirs.
                    auto copy = [&](const std::string& dev, const std::string& iface, const std::string& todev,
                                    const std::string& toint) {
                        // Takes the label position from the oldest row of the same pair and writes
                        // it to all rows of that pair, so the new subinterface lands on the
                        // existing label. If no row is found, nothing changes.
                        auto ref = db_.scalar_int(
                            R"(SELECT "index" FROM ip WHERE hostname = ?1 AND interfacetype = ?2)", {dev, iface});
                        if (!ref) return;
                        Stmt s = db_.prepare(R"(SELECT label_x, label_y FROM sub_int_det WHERE ref = ?1
                                                AND todevice = ?2 AND tointerface = ?3 ORDER BY rowid LIMIT 1)");
                        s.bind(1, *ref).bind(2, todev).bind(3, toint);
                        if (!s.next()) return;
                        db_.exec(R"(UPDATE sub_int_det SET label_x = ?1, label_y = ?2 WHERE ref = ?3
                                    AND todevice = ?4 AND tointerface = ?5)",
                                 {s.value(0), s.value(1), *ref, todev, toint});
                    };
                    copy(link_from_device, link_from_interface, link_to_device, link_to_interface);
                    copy(link_to_device, link_to_interface, link_from_device, link_from_interface);
                }
                t.commit();
            } catch (const std::exception& e) {
                // The link is not made: the line goes with it.
                if (link_own_line) remove_pending_line();
                report(e);
            }
            mark_changed();
            int_cat.clear();
            frame_relay_clear_.clear();
            link_connector = nullptr;
            return;
        }
    }
    // Ok keeps the line waiting for another click, while Cancel takes it off and forgets the
    // connector and the addresses due for removal.
    auto answer = ui_.message(
        "Please select the appropriate place to make the Connection.\r\nClick on Cancel to cancel this connection",
        "Improper Selection", UiPort::Buttons::OkCancel, UiPort::Icon::None);
    if (answer == UiPort::Answer::Cancel) {
        link_in_progress = false;
        remove_pending_line();
        frame_relay_clear_.clear();
        link_connector = nullptr;
    }
}

void DesignModel::complete_link(const InterfaceChoice& second) {
    const std::string& from = link_from_device;
    const std::string& from_if = link_from_interface;
    const std::string& to = link_to_device;
    const std::string& to_if = link_to_interface;
    // An ordinary link is stored in the ip rows of both ends, each naming the other, with the same
    // line number and its own connection type.
    if (!link_connector || !link_connector->frame_relay) {
        link_own_line = true;
        const char* end = R"(UPDATE ip SET todevice = ?1, tointerface = ?2, lineno = ?3, connected = 1,
                             conn_type = ?4 WHERE hostname = ?5 AND interfacetype = ?6)";
        db_.exec(end, {from, from_if, std::int64_t{link_count_}, second.conn_type, to, to_if});
        db_.exec(end, {to, to_if, std::int64_t{link_count_}, conn_type_choice, from, from_if});
        return;
    }
    // Frame relay rows hang on the interface's index, so a missing interface throws; second_end()
    // catches it and reports the link as not made.
    auto index_of = [&](const std::string& dev, const std::string& iface) {
        auto v = db_.scalar_int(R"(SELECT "index" FROM ip WHERE hostname = ?1 AND interfacetype = ?2)", {dev, iface});
        if (!v) throw DbError(0, fmt::format("{} has no interface {}", dev, iface));
        return *v;
    };
    const std::int64_t r1 = index_of(from, from_if);
    const std::int64_t r2 = index_of(to, to_if);
    auto pointing = [&](std::int64_t ref, const std::string& dev, const std::string& iface) {
        return db_.scalar_int("SELECT count(*) FROM sub_int_det WHERE ref = ?1 AND todevice = ?2 AND tointerface = ?3",
                              {ref, dev, iface})
                   .value_or(0) > 0;
    };
    // Worked out before add_end() inserts anything; afterwards the new rows themselves would
    // match, and each link would seem to repeat an earlier one.
    link_own_line = !(pointing(r1, to, to_if) && pointing(r2, from, from_if));
    auto add_end = [&](std::int64_t ref, const std::string& dev, const std::string& iface, const std::string& conn,
                       const std::string& todev, const std::string& toint) {
        // Subinterfaces are numbered from 1 on each interface: with none so far n is 0, the new
        // one becomes 1, and the interface itself is marked connected. The next gets 2 and leaves
        // the ip row alone.
        auto n = db_.scalar_int("SELECT coalesce(max(sun_int_num), 0) FROM sub_int_det WHERE ref = ?1", {ref})
                     .value_or(0);
        if (n == 0)
            db_.exec("UPDATE ip SET connected = 1, conn_type = ?1 WHERE hostname = ?2 AND interfacetype = ?3",
                     {conn, dev, iface});
        db_.exec("INSERT INTO sub_int_det (sun_int_num, todevice, tointerface, ref) VALUES (?1, ?2, ?3, ?4)",
                 {n + 1, todev, toint, ref});
        return n + 1;
    };
    const std::int64_t n2 = add_end(r2, to, to_if, second.conn_type, from, from_if);
    const std::int64_t m1 = add_end(r1, from, from_if, conn_type_choice, to, to_if);
    // Each row stores the number of its partner at the other end. Both numbers are known only once
    // both rows exist, hence the separate updates.
    db_.exec("UPDATE sub_int_det SET to_sub_int_num = ?1 WHERE ref = ?2 AND sun_int_num = ?3", {m1, r2, n2});
    db_.exec("UPDATE sub_int_det SET to_sub_int_num = ?1 WHERE ref = ?2 AND sun_int_num = ?3", {n2, r1, m1});
    std::int64_t line = link_count_;
    // The oldest row of the pair holds the number of the line already drawn, and the new rows take
    // it over.
    if (!link_own_line)
        line = db_.scalar_int(R"(SELECT lineno FROM sub_int_det WHERE ref = ?1 AND todevice = ?2 AND tointerface = ?3
                                 ORDER BY rowid LIMIT 1)",
                              {r1, to, to_if})
                   .value_or(link_count_);
    const char* number = "UPDATE sub_int_det SET lineno = ?1 WHERE ref = ?2 AND todevice = ?3 AND tointerface = ?4";
    db_.exec(number, {line, r1, to, to_if});
    db_.exec(number, {line, r2, from, from_if});
    for (const auto& [dev, iface] : frame_relay_clear_)
        db_.exec("UPDATE ip SET ipadd = 'UA', maskadd = 'UA' WHERE hostname = ?1 AND interfacetype = ?2", {dev, iface});
    // The line drawn for this link is not needed, as the earlier one stands for both. second_end()
    // must not remove a line again after this, or it would take another link's; it checks
    // link_own_line for that reason.
    if (!link_own_line) remove_pending_line();
}

// ------------------------------------------------------------------ mouse

DesignModel::PressResult DesignModel::mouse_down(bool left, bool right, int x, int y, const std::string&) {
    PressResult r;
    // Kept for double_click(), which gets no coordinates of its own.
    mouse_down_x = x;
    mouse_down_y = y;
    device_picked = false;
    // While a link waits, a left press can only mean its second end, so no device is picked up for
    // dragging.
    if (left && link_in_progress) {
        try {
            second_end(x, y);
        } catch (const std::exception& e) {
            report(e);
        }
        return r;
    }
    if (left) {
        for (int i = 0; i < device_count_; ++i)
            if (device_table[i].holds(x, y)) {
                // move_device() rebuilds the device's entry from these fields, so the model, the
                // name and the index must be set together.
                drag_model = device_table[i].model;
                selected_hostname = device_table[i].hostname;
                picked_device = i;
                device_picked = true;
                r.pointer = Pointer::Icon;
                break;
            }
    } else if (right && !link_in_progress) {
        // Unlike the left button, this collects each device under the pointer, so the caller can
        // offer a choice where boxes overlap.
        for (int i = 0; i <= device_count_ && i < static_cast<int>(device_table.size()); ++i)
            if (device_table[i].holds(mouse_down_x, mouse_down_y)) r.popup_devices.push_back(i);
    }
    return r;
}

void DesignModel::select_for_popup(int i) {
    // Takes an index from popup_devices and ignores one out of range. It sets the same fields as a
    // left press, plus selected_model.
    if (i < 0 || i >= static_cast<int>(device_table.size())) return;
    picked_device = i;
    drag_model = selected_model = device_table[i].model;
    selected_hostname = device_table[i].hostname;
}

bool DesignModel::mouse_move(bool left_held, int x, int y, Pointer& pointer) {
    pointer = Pointer::Default;
    // Returning true tells the caller that a device is being dragged. moving_device makes the
    // following drop() a move and not a new placement.
    if (left_held && device_picked) {
        moving_device = true;
        pointer = Pointer::Icon;
        return true;
    }
    // The pending line is the last one, and its free end follows the pointer. Over a device the
    // pointer becomes a cross, even over the one where the link began.
    if (link_in_progress && link_count_ > 0) {
        for (int i = 0; i <= device_count_ && i < static_cast<int>(device_table.size()); ++i)
            if (device_table[i].holds(x, y)) pointer = Pointer::Cross;
        lines_[link_count_].x2 = x;
        lines_[link_count_].y2 = y;
        canvas_->lines_changed();
    }
    return false;
}

std::vector<int> DesignModel::double_click() const {
    std::vector<int> out;
    // Returns indexes and not a single device, because boxes may overlap. A waiting link gives
    // none.
    if (link_in_progress) return out;
    for (int i = 0; i < device_count_; ++i)
        if (device_table[i].holds(mouse_down_x, mouse_down_y)) out.push_back(i);
    return out;
}

// ------------------------------------------------------------------ moves

std::string DesignModel::end_label_lookup(int line, const std::string& hostname, std::string& interface, int& lx,
                                          int& ly, bool& subint) const {
    {
        // Ordinary links keep their line number in ip, frame relay links in sub_int_det, so ip is
        // asked first and the other only if it has no match. subint reports which table answered,
        // and drawlbl_move() needs it to write the position back.
        Stmt s = db_.prepare(R"(SELECT interfacetype, label_x, label_y, todevice, tointerface FROM ip
                                WHERE lineno = ?1 AND hostname = ?2 ORDER BY rowid LIMIT 1)");
        s.bind(1, line).bind(2, hostname);
        if (s.next()) {
            interface = s.text(0);
            lx = static_cast<int>(s.integer(1));
            ly = static_cast<int>(s.integer(2));
            subint = false;
            // The far device and interface come back as one text, such as "R2" and "Serial0" with
            // a line feed between them. A hostname cannot contain that character, so cutting at
            // the first one is unambiguous.
            return s.text(3) + '\n' + s.text(4);
        }
    }
    Stmt s = db_.prepare(R"(SELECT ip.interfacetype, s.label_x, s.label_y, s.todevice, s.tointerface
                            FROM ip JOIN sub_int_det s ON ip."index" = s.ref
                            WHERE s.lineno = ?1 AND ip.hostname = ?2 ORDER BY s.rowid LIMIT 1)");
    s.bind(1, line).bind(2, hostname);
    if (s.next()) {
        interface = s.text(0);
        lx = static_cast<int>(s.integer(1));
        ly = static_cast<int>(s.integer(2));
        subint = true;
        return s.text(3) + '\n' + s.text(4);
    }
    // An empty text means this device has no end on the line, and the output arguments are left as
    // they were.
    return {};
}

void DesignModel::move_drawint(int line_num, const std::string& h_name) {
    std::string iface;
    int lx = 0, ly = 0;
    bool subint = false;
    // Erases by the positions still stored in the tables, so it must run before drawlbl_move()
    // overwrites them; otherwise the old labels would stay on the canvas.
    std::string far = end_label_lookup(line_num, h_name, iface, lx, ly, subint);
    if (far.empty()) return;
    canvas_->erase_label(lx, ly, link_label(iface));
    std::string far_device = far.substr(0, far.find('\n'));
    if (!end_label_lookup(line_num, far_device, iface, lx, ly, subint).empty())
        canvas_->erase_label(lx, ly, link_label(iface));
}

void DesignModel::drawlbl_move(int line_num, int dev_num, int todev_num, const std::string& int_name, int new_x,
                               int new_y, const std::string& todev, const std::string& toint, bool subint,
                               std::optional<std::pair<int, int>> icon_corner) {
    if (line_num <= 0 || line_num >= static_cast<int>(lines_.size())) return;
    if (dev_num < 0 || todev_num < 0 || todev_num >= static_cast<int>(device_table.size()) ||
        dev_num >= static_cast<int>(device_table.size()))
        return;
    const LinkLine& l = lines_[line_num];
    // The label is offset by half the line's extent, cut down to under 45 to the right, 15 to the
    // left, 40 down and 10 up. A line from x 100 to 300 gives 100, which becomes 44 towards a far
    // device on the right and 14 towards one on the left.
    double dx = std::abs(l.x2 - l.x1) / 2.0;
    double dy = std::abs(l.y2 - l.y1) / 2.0;
    const DeviceEntry& far = device_table[todev_num];
    double lx, ly;
    if (far.ix() >= new_x) {
        while (dx >= 45) dx -= 1;
        lx = new_x + dx;
    } else {
        while (dx >= 15) dx -= 1;
        lx = new_x - dx;
    }
    if (far.iy() >= new_y) {
        while (dy >= 40) dy -= 1;
        ly = new_y + dy;
    } else {
        while (dy >= 10) dy -= 1;
        ly = new_y - dy;
    }
    int x = whole(lx), y = whole(ly);
    {
        // A label over the icon moves clear of it by the shorter way toward
        // the far device: sideways, or up, or down past the host name line.
        const auto [cx, cy] = icon_corner.value_or(std::pair{new_x, new_y});
        const auto [w, h] = canvas_->label_extent(link_label(int_name));
        constexpr int gap = 2;
        const int left = cx - gap, top = cy - gap, right = cx + kDeviceBox + gap, bottom = cy + kDeviceBox + gap;
        if (x < right && x + w > left && y < bottom && y + h > top) {
            const int to_x = far.ix() >= new_x ? right : left - w;
            const int to_y = far.iy() >= new_y ? bottom + h : top - h;
            // Example with the icon corner at 100,100, a label 20 wide and 12 high at 95,91, and
            // the far device up and to the left: clearing sideways means x 78, a shift of 17, and
            // clearing upwards means y 86, a shift of 5. The label goes up.
            if (std::abs(to_x - x) <= std::abs(to_y - y)) {
                x = to_x;
            } else {
                y = to_y;
            }
        }
    }
    const std::string& dev = device_table[dev_num].hostname;
    // A frame relay position is written to all rows of the interface pair, so parallel links keep
    // sharing one label. An ordinary one is found by device and line number.
    if (subint) {
        auto ref = db_.scalar_int(R"(SELECT "index" FROM ip WHERE hostname = ?1 AND interfacetype = ?2)",
                                  {dev, int_name});
        if (ref)
            db_.exec(R"(UPDATE sub_int_det SET label_x = ?1, label_y = ?2 WHERE ref = ?3 AND todevice = ?4
                        AND tointerface = ?5)",
                     {std::int64_t{x}, std::int64_t{y}, *ref, todev, toint});
    } else {
        db_.exec("UPDATE ip SET label_x = ?1, label_y = ?2 WHERE hostname = ?3 AND lineno = ?4",
                 {std::int64_t{x}, std::int64_t{y}, dev, std::int64_t{line_num}});
    }
    canvas_->print_label(x, y, link_label(int_name));
}

void DesignModel::move_device(int x, int y) {
    // Set by mouse_down() or select_for_popup(); an index that no longer fits the table cancels
    // the move.
    const int picked = picked_device;
    if (picked < 0 || picked >= device_count_) {
        moving_device = false;
        return;
    }
    // The old corner is copied because the lines are tested against it below, while x and y
    // already hold the new one.
    const std::string host = device_table[picked].hostname;
    const int x0 = device_table[picked].ix(), y0 = device_table[picked].iy();
    Transaction t(db_);
    for (int n = 1; n <= link_count_; ++n) {
        LinkLine& l = lines_[n];
        // A line end belongs to the device if it lies inside the old box, and it keeps its offset
        // from the corner. With the corner at 100,100 and an end at 110,115, a drop at 300,200
        // puts the end at 310,215. A line has its ends on two devices, so at most one of them is
        // moved.
        if (strictly_in(l.x1, l.y1, x0, y0, kDeviceBox)) {
            l.x1 = x + (l.x1 - x0);
            l.y1 = y + (l.y1 - y0);
        } else if (strictly_in(l.x2, l.y2, x0, y0, kDeviceBox)) {
            l.x2 = x + (l.x2 - x0);
            l.y2 = y + (l.y2 - y0);
        } else {
            continue;
        }
        // Goes before the label updates because it needs the stored old positions.
        move_drawint(n, host);
        std::string iface;
        int lx = 0, ly = 0;
        std::string far = end_label_lookup(n, host, iface, lx, ly, subint_label_move);
        if (far.empty()) continue;
        const std::string far_dev = far.substr(0, far.find('\n'));
        const std::string far_if = far.substr(far.find('\n') + 1);
        const int j = find_device(far_dev);
        if (j < 0) continue;
        // The moved device's entry still holds its old corner: the far end's
        // side is judged from the far device's own corner.
        drawlbl_move(n, picked, j, iface, x, y, far_dev, far_if, subint_label_move);
        // The label at the other end is placed anew too, since its offset depends on the line's
        // extent, which has just changed.
        std::string far_iface;
        std::string back = end_label_lookup(n, far_dev, far_iface, lx, ly, subint_label_move);
        if (back.empty()) continue;
        drawlbl_move(n, j, picked, far_iface, device_table[j].ix(), device_table[j].iy(), back.substr(0, back.find('\n')),
                     back.substr(back.find('\n') + 1), subint_label_move);
    }
    // Written after the loop, because the loop still reads the old entry. The name and model come
    // from the press that picked the device.
    device_table[picked] = DeviceEntry{std::to_string(x), std::to_string(y), drag_model, selected_hostname};
    db_.exec("UPDATE devicenames SET xpos = ?1, ypos = ?2 WHERE hostname = ?3",
             {std::int64_t{x}, std::int64_t{y}, selected_hostname});
    t.commit();
    moving_device = false;
    mark_changed();
    canvas_->lines_changed();
    // Makes the repaint read the tables just written; without it, a restore_from_map callback
    // would run and could replace the lines.
    repaint_from_tables = true;
    repaint();
}

// ------------------------------------------------------------------ repaint

void DesignModel::repaint() {
    canvas_->clear();
    paintpic();
}

void DesignModel::paintpic() {
    // When a map is to be restored, the line count starts at 0 and the callback below supplies the
    // lines after the icons are drawn.
    if (!repaint_from_tables && restore_from_map) link_count_ = 0;
    {
        // The ref stored by place_device() comes from device_models, so devicetemplate must use
        // the same index for the same model. A device without a match there is not drawn.
        Stmt s = db_.prepare(R"(SELECT t.device, d.hostname, d.xpos, d.ypos FROM devicetemplate t
                                JOIN devicenames d ON t."index" = d.ref)");
        while (s.next()) {
            Kind k = model_kind(s.text(0));
            if (k == Kind::None) continue;
            canvas_->draw_device(k, static_cast<int>(s.integer(2)), static_cast<int>(s.integer(3)), s.text(1));
        }
    }
    if (!repaint_from_tables && restore_from_map) restore_from_map();
    {
        // A label_x of 0 is taken as a label not yet placed, so connected interfaces without a
        // position are not printed in the corner.
        Stmt s = db_.prepare("SELECT interfacetype, label_x, label_y FROM ip WHERE connected = 1");
        while (s.next())
            if (s.integer(1) != 0)
                canvas_->print_label(static_cast<int>(s.integer(1)), static_cast<int>(s.integer(2)),
                                     link_label(s.text(0)));
    }
    {
        Stmt s = db_.prepare(R"(SELECT ip.interfacetype, s.label_x, s.label_y FROM ip
                                JOIN sub_int_det s ON ip."index" = s.ref)");
        while (s.next())
            canvas_->print_label(static_cast<int>(s.integer(1)), static_cast<int>(s.integer(2)),
                                 link_label(s.text(0)));
    }
    // The flag holds for one repaint only; the next goes back to restore_from_map if that is set.
    repaint_from_tables = false;
}

}  // namespace velmora::designer
