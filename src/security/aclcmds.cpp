// Numbered and named access lists: entries, deletions and bindings.
#include <fmt/format.h>

#include "security/acl.h"
#include "security/aclinternal.h"
#include "security/acl_address.h"

namespace velmora::acl {

namespace {

constexpr const char* kAny = "0.0.0.0";
constexpr const char* kAnyWildcard = "255.255.255.255";
constexpr const char* kHostWildcard = "0.0.0.0";

// Case is folded here because the caller passes the word as typed, not its expanded form.
bool is_operator(const std::string& w) {
    const std::string o = to_lower(w);
    return o == "eq" || o == "lt" || o == "gt" || o == "neq";
}

struct Side {
    std::string address, wildcard;
    // Position, counted from 1, of the first word after this side. It is where the next read
    // starts and may lie one past the last word.
    std::size_t next = 0;
};

// One side from word k: "any", "host A", "A W" (when `take_wildcard` and a
// second dotted word follows) or "A" alone.
std::optional<Side> read_side(const std::vector<std::string>& typed, const std::vector<std::string>& expanded,
                              std::size_t k, bool take_wildcard) {
    // Positions outside the line read as an empty word, so the looks ahead to k + 1 below need no
    // length check.
    auto t = [&](std::size_t i) -> const std::string& {
        static const std::string none;
        return i >= 1 && i <= typed.size() ? typed[i - 1] : none;
    };
    auto e = [&](std::size_t i) -> const std::string& {
        static const std::string none;
        return i >= 1 && i <= expanded.size() ? expanded[i - 1] : none;
    };
    if (k > typed.size()) return std::nullopt;
    // Keywords are recognised in the expanded words, while addresses are taken from the typed
    // ones.
    if (e(k) == "any") return Side{kAny, kAnyWildcard, k + 1};
    if (e(k) == "host") {
        if (!is_ipv4(t(k + 1))) return std::nullopt;
        return Side{t(k + 1), kHostWildcard, k + 2};
    }
    if (!is_ipv4(t(k))) return std::nullopt;
    if (take_wildcard && is_ipv4(t(k + 1))) return Side{t(k), t(k + 1), k + 2};
    return Side{t(k), kHostWildcard, k + 1};
}

// The current interface's bound list number of a direction; nothing when the
// interface has no row.
std::optional<int> bound_number(App& app, int dev_no, const std::string& column) {
    // The column name is formatted into the SQL because a bound parameter cannot stand for a
    // column. Callers pass one of two literals, and a typed word must not reach this argument.
    auto v = app.db.scalar(fmt::format("SELECT {} FROM {} WHERE ref = ?1 AND int_name = ?2 ORDER BY rowid LIMIT 1",
                                       column, Db::ident(app.state.tables.route_ip_table)),
                           {dev_no, current_interface(app.state)});
    if (!v) return std::nullopt;
    if (auto* n = std::get_if<std::int64_t>(&*v)) return static_cast<int>(*n);
    if (auto* s = std::get_if<std::string>(&*v)) {
        // A text cell counts as a number too. number_in takes at most nine digits, so the bound 1
        // << 30 (1,073,741,824) cuts nothing off.
        if (auto n = number_in(std::string(trim(*s)), 0, 1 << 30)) return *n;
        if (trim(*s) == "-1") return -1;
    }
    return -1;  // NULL or an unreadable value: no list
}

}  // namespace

// ----------------------------------------------------------------- helpers

std::optional<int> number_in(const std::string& word, int lo, int hi) {
    // At most nine digits keep v below 1,000,000,000, so the multiplication below cannot overflow
    // an int. Leading zeros count toward the nine, and a sign is refused: "0150" reads as 150,
    // "-1" as nothing.
    if (word.empty() || word.size() > 9) return std::nullopt;
    int v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

// The storage type of the cell picks the test, because the same column may hold an integer, a real
// or a text.
bool truth_value(const Stmt& s, int column) {
    if (s.is_null(column)) return false;
    Value v = s.value(column);
    if (auto* n = std::get_if<std::int64_t>(&v)) return *n != 0;
    if (auto* d = std::get_if<double>(&v)) return *d != 0;
    if (auto* t = std::get_if<std::string>(&v)) {
        std::string_view w = trim(*t);
        if (iequals(w, "true") || iequals(w, "yes")) return true;
        // One sign is dropped and the rest must be digits: "-1" is true, "00" is false, and "1.0"
        // is false because of the dot. A lone "-" leaves no digit and is false as well.
        if (!w.empty() && (w.front() == '-' || w.front() == '+')) w.remove_prefix(1);
        bool nonzero = false;
        for (char c : w) {
            if (c < '0' || c > '9') return false;
            nonzero = nonzero || c != '0';
        }
        return nonzero;
    }
    return false;
}

// The table name comes from the state at each call, so the number belongs to the table set in use
// now and should not be kept across a change of set. The commands below stop without writing when
// there is no row.
std::optional<int> rout_dev_no(App& app) {
    auto v = app.db.scalar_int(fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1",
                                           Db::ident(app.state.tables.rout_dev_table)),
                               {console_device(app.state)});
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

// Rows that refer to the NAT device table, such as the static pairs, are keyed by this number and
// not by the one of rout_dev_no.
std::optional<int> nat_dev_no(App& app) {
    auto v = app.db.scalar_int(fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1",
                                           Db::ident(app.state.tables.nat_dev_table)),
                               {console_device(app.state)});
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

// Writes one value to three tables so that their copies agree; bound_number reads back just the
// routing one. A table without a row for the interface stays as it is, since UPDATE adds none. The
// column is formatted into the SQL and must be a name from the code.
void set_interface_column(App& app, int dev_no, const std::string& int_name, const char* column, int value) {
    const auto& t = app.state.tables;
    for (const std::string* table : {&t.route_ip_table, &t.ospf_ip_table, &t.eigrp_ip_table})
        app.db.exec(fmt::format("UPDATE {} SET {} = ?1 WHERE ref = ?2 AND int_name = ?3", Db::ident(*table), column),
                    {value, dev_no, int_name});
}

// A name in the table wins over the digits of the word. When its stored number lies outside 0 to
// 65535, the word itself is tried as digits.
std::optional<int> port_number(App& app, const std::string& word) {
    if (word.empty()) return std::nullopt;
    auto named = app.db.scalar_int("SELECT Prot_num FROM Protocols WHERE Prot_name = ?1 ORDER BY rowid LIMIT 1",
                                   {word});
    if (named && *named >= 0 && *named <= 65535) return static_cast<int>(*named);
    return number_in(word, 0, 65535);
}

// Reads from left to right: source, destination, then an optional operator with its port. The port
// lookup comes in as a callback, so the parser itself needs no App. Nothing is returned unless
// both sides are complete.
std::optional<ParsedEntry> parse_extended_words(const std::vector<std::string>& typed,
                                                const std::vector<std::string>& expanded, std::size_t first,
                                                const std::function<std::optional<int>(const std::string&)>& port) {
    // A source "A B" is an address with its wildcard when a destination
    // follows; otherwise A is the source host and B the destination.
    std::optional<Side> src = read_side(typed, expanded, first, true);
    if (!src) return std::nullopt;
    std::optional<Side> dst = read_side(typed, expanded, src->next, true);
    if (!dst && src->next == first + 2 && is_ipv4(typed[first - 1])) {
        src = read_side(typed, expanded, first, false);
        dst = read_side(typed, expanded, src->next, true);
    }
    if (!dst) return std::nullopt;
    ParsedEntry e;
    e.saddr = src->address;
    e.swcmask = src->wildcard;
    e.daddr = dst->address;
    e.dwcmask = dst->wildcard;
    const std::size_t k = dst->next;
    // Words after the destination that do not start with an operator are ignored.
    if (k <= typed.size() && is_operator(typed[k - 1])) {
        e.doptr = to_lower(typed[k - 1]);
        // typed counts from 0, so typed[k] is the word after the operator. Without that word the
        // entry keeps the initial dportno; with a word that is no port the whole entry is refused.
        if (k + 1 <= typed.size() && !typed[k].empty()) {
            auto n = port(typed[k]);
            if (!n) return std::nullopt;
            e.dportno = *n;
        }
    }
    return e;
}

// ------------------------------------------------------- numbered entries

void cmd_access_list_standard(App& app, const LineWords& words) {
    const Words ws(words);
    // Numbers 1 to 99 are standard lists and 100 to 199 extended ones. The same split picks the
    // table in cmd_no_access_list and the check that applies to an interface.
    auto number = number_in(ws.w(2), 1, 99);
    auto dev = rout_dev_no(app);
    if (!number || !dev) return;
    std::string address, wildcard;
    if (ws.W(4) == "any") {
        address = kAny, wildcard = kAnyWildcard;
    } else if (ws.W(4) == "host") {
        address = ws.w(5), wildcard = kHostWildcard;
    } else if (ws.count() >= 5 && is_ipv4(ws.w(5))) {
        // Words after the wildcard are ignored; the wildcard stays.
        address = ws.w(4), wildcard = ws.w(5);
    } else {
        address = ws.w(4), wildcard = kHostWildcard;
    }
    // The branches above take their words unchecked, so "host" without an address, or a word that
    // is no address, is stopped here.
    if (!is_ipv4(address) || !is_ipv4(wildcard)) return;
    const bool deny = ws.W(3) == "deny";
    if (!deny && ws.W(3) != "permit") return;
    // Entries are read back by rowid and the first match decides, so the order of typing is the
    // order of the list. No search for an equal entry is made.
    app.db.exec("INSERT INTO access_list (accesslist_num, ip, wildcard_mask, deny, ref_devce) VALUES (?1, ?2, ?3, ?4, ?5)",
                {*number, address, wildcard, deny ? 1 : 0, *dev});
}

void cmd_access_list_extended(App& app, const LineWords& words) {
    const Words ws(words);
    auto number = number_in(ws.w(2), 100, 199);
    auto dev = rout_dev_no(app);
    if (!number || !dev || ws.w(4).empty()) return;
    const bool permit = ws.W(3) == "permit", deny = ws.W(3) == "deny";
    if (!permit && !deny) return;
    // In "access-list 101 permit tcp any any" the source is word 5.
    auto e = parse_extended_words(ws.typed, ws.expanded, 5, [&](const std::string& w) { return port_number(app, w); });
    if (!e) return;
    // The protocol is stored as typed; SecurityTables::read turns it to lower case before it is
    // compared.
    app.db.exec(
        "INSERT INTO Ext_Aclist (acl_num, acl_pmt, acl_deny, prot_type, saddr, swcmask, acl_spare, ref_device, daddr, "
        "dwcmask, doptr, dportno) VALUES (?1, ?2, ?3, ?4, ?5, ?6, '', ?7, ?8, ?9, ?10, ?11)",
        {*number, permit ? 1 : 0, deny ? 1 : 0, ws.w(4), e->saddr, e->swcmask, *dev, e->daddr, e->dwcmask, e->doptr,
         e->dportno});
}

// Removes the whole list of this router, whatever follows the number. Interfaces bound to it keep
// the number, and the checks let packets pass for a numbered list that has no entries.
void cmd_no_access_list(App& app, const LineWords& words) {
    const Words ws(words);
    auto number = number_in(ws.w(3), 1, 199);
    auto dev = rout_dev_no(app);
    if (!number || !dev) return;
    if (*number <= 99)
        app.db.exec("DELETE FROM access_list WHERE accesslist_num = ?1 AND ref_devce = ?2", {*number, *dev});
    else
        app.db.exec("DELETE FROM Ext_Aclist WHERE acl_num = ?1 AND ref_device = ?2", {*number, *dev});
}

// ---------------------------------------------------------------- bindings

void cmd_ip_access_group(App& app, const LineWords& words) {
    const Words ws(words);
    auto number = number_in(ws.w(3), 1, 199);
    auto dev = rout_dev_no(app);
    if (!number || !dev) return;
    const char* column = ws.W(4) == "in" ? "in_acl_num" : "out_acl_num";
    auto bound = bound_number(app, *dev, column);
    if (!bound) return;  // the interface has no row
    // An interface holds one numbered list per direction. Even the number already bound gets the
    // message, and the old binding has to be removed first.
    if (*bound != -1) {
        output_text(app.state) = "Another access list is applied on this interface\r\nPlease remove that list";
        return;
    }
    set_interface_column(app, *dev, current_interface(app.state), column, *number);
}

void cmd_no_ip_access_group(App& app, const LineWords& words) {
    const Words ws(words);
    auto number = number_in(ws.w(4), 1, 199);
    auto dev = rout_dev_no(app);
    if (!number || !dev) return;
    const char* column = ws.W(5) == "in" ? "in_acl_num" : "out_acl_num";
    auto bound = bound_number(app, *dev, column);
    // The binding is cleared when the line names the bound list: with 10 bound, a line naming 20
    // changes nothing. The value -1 is what bound_number reports as no list.
    if (bound && *bound == *number) set_interface_column(app, *dev, current_interface(app.state), column, -1);
}

// ------------------------------------------------------------ named lists

void cmd_ip_access_list_extended(App& app, const LineWords& words) {
    const Words ws(words);
    auto dev = rout_dev_no(app);
    if (!dev) return;
    if (ws.W(1) == "ip" && ws.W(2) == "access-list" && ws.W(3) == "extended") {
        if (ws.w(4).empty()) return;
        // The blank interface marks the row as unbound, which lets the first binding below take it
        // over instead of adding a row.
        app.db.exec("INSERT INTO Namd_Aclist (acl_name, ref_dev, in_acl_name, out_acl_name, intname) "
                    "VALUES (?1, ?2, '', '', '')",
                    {ws.w(4), *dev});
        return;
    }
    if (ws.W(1) != "ip" || ws.W(2) != "access-group") return;
    const std::string& name = ws.w(3);
    // A direction other than in or out leaves the pointer null, and the line is dropped before the
    // column name reaches the SQL.
    const char* column = ws.W(4) == "in" ? "in_acl_name" : ws.W(4) == "out" ? "out_acl_name" : nullptr;
    const std::string& iface = current_interface(app.state);
    if (!column || name.empty() || iface.empty()) return;
    // A name that is no list of the device binds nothing.
    if (!app.db.scalar_int("SELECT 1 FROM Namd_Aclist WHERE ref_dev = ?1 AND acl_name = ?2 LIMIT 1", {*dev, name}))
        return;
    // The row of this list on this interface, else the list's row not bound
    // to an interface yet, else a new row for this interface.
    auto row = app.db.scalar_int(
        "SELECT rowid FROM Namd_Aclist WHERE ref_dev = ?1 AND acl_name = ?2 AND intname = ?3 ORDER BY rowid LIMIT 1",
        {*dev, name, iface});
    if (!row)
        row = app.db.scalar_int(
            "SELECT rowid FROM Namd_Aclist WHERE ref_dev = ?1 AND acl_name = ?2 AND IFNULL(intname, '') = '' "
            "ORDER BY rowid LIMIT 1",
            {*dev, name});
    if (row) {
        // One direction column is set and the other kept, so binding a list in and then out on the
        // same interface ends in one row that holds both.
        app.db.exec(fmt::format("UPDATE Namd_Aclist SET {} = ?1, intname = ?2 WHERE rowid = ?3", column),
                    {name, iface, *row});
        return;
    }
    // Reached when the list's rows all belong to other interfaces. The direction column repeats
    // the list name, which is how SecurityTables::read recognises a binding.
    app.db.exec("INSERT INTO Namd_Aclist (acl_name, ref_dev, in_acl_name, out_acl_name, intname) "
                "VALUES (?1, ?2, ?3, ?4, ?5)",
                {name, *dev, std::string(column) == "in_acl_name" ? name : std::string(),
                 std::string(column) == "out_acl_name" ? name : std::string(), iface});
}

// The entry is stored under the router's number, and the check and the show code read it back by
// that number. The protocol is word 2, so the source starts at word 3, two words earlier than in a
// numbered entry.
void cmd_named_acl_entry(App& app, const LineWords& words) {
    const Words ws(words);
    auto dev = rout_dev_no(app);
    if (!dev || ws.w(2).empty()) return;
    const bool deny = ws.W(1) == "deny", permit = ws.W(1) == "permit";
    if (!deny && !permit) return;
    // Named entries carry no port: an operator and its port are read and dropped.
    auto e = parse_extended_words(ws.typed, ws.expanded, 3, [&](const std::string& w) { return port_number(app, w); });
    // A port word that cannot be read still refuses the entry, although no port would be stored.
    if (!e) return;
    app.db.exec("INSERT INTO Namd_Aclist_Det (acl_pmt, acl_deny, prot_type, saddr, swcmask, det_spare, ref_dev, daddr, "
                "dwcmask) VALUES (?1, ?2, ?3, ?4, ?5, '', ?6, ?7, ?8)",
                {permit ? 1 : 0, deny ? 1 : 0, ws.w(2), e->saddr, e->swcmask, *dev, e->daddr, e->dwcmask});
}

}  // namespace velmora::acl
