// The built-in rules of the placeholder words of the command-word tree.
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "common/devsettings.h"
#include "common/ipv4.h"
#include "common/text.h"
#include "interpreter/interpreter.h"
#include "interpreter/internal.h"
#include "interpreter/tree.h"

namespace velmora {

namespace {

using Rule = std::function<bool(App&, const std::string&)>;

// A plain decimal number: optional sign, digits with an optional fraction.
std::optional<double> number(std::string_view w) {
    // The index only moves forward over sign, digits, point and fraction digits, so anything else
    // in the word stops it early. "-1.5" is walked to its end, while "1e3" stops at the "e" and "
    // 5" at the blank.
    std::size_t i = 0;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    std::size_t digits = 0, frac = 0;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++digits;
    if (i < w.size() && w[i] == '.') {
        ++i;
        while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++frac;
    }
    // The whole word must be used up and must hold a digit on one side of the point. So "5." and
    // ".5" are numbers, but "", "+" and "." are not.
    if (i != w.size() || digits + frac == 0) return std::nullopt;
    try {
        return std::stod(std::string(w));
    } catch (const std::out_of_range&) {  // too great for a double
        return std::nullopt;
    }
}

// Both ends belong to the range, and a word that is no number is outside it. A fraction such as
// 1.5 lies within 1 to 12, so a rule that needs whole numbers has to test for them itself, as
// rule_pnum1 does.
bool in_range(std::string_view w, double lo, double hi) {
    auto v = number(w);
    return v && *v >= lo && *v <= hi;
}

// The upper end is excluded here, unlike in in_range: with hi = 60, 59 passes and 60 does not.
bool below(std::string_view w, double hi) {
    auto v = number(w);
    return v && *v < hi;
}

// Empty pieces are kept, so n separators always give n + 1 pieces: "/3" gives "" and "3", and an
// empty text gives one empty piece. Callers rely on this when they compare the piece count or read
// the second piece after finding a separator.
std::vector<std::string> split_at(std::string_view s, char c) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The loop goes one step past the last character, where the end of the text acts as a
    // separator and closes the final piece.
    for (std::size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == c) {
            out.emplace_back(s.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length is tested before the characters, with both limits included. With min at 0 an empty
// word would pass, since no character is left to refuse it.
template <typename Pred>
bool all_of_chars(std::string_view w, std::size_t min, std::size_t max, Pred p) {
    if (w.size() < min || w.size() > max) return false;
    for (char c : w)
        if (!p(c)) return false;
    return true;
}

// Stores a value in the next slot of the current line. Values beyond the
// seventh are not kept.
void record(App& app, const std::string& value) {
    auto& st = app.state;
    // arg_count is the index of the next free slot. When the slots are full the count stays as it
    // is and the calling rule still accepts the word. The test against zero comes first because
    // the cast below would turn a negative count into a huge index.
    if (st.line.arg_count >= 0 && st.line.arg_count < static_cast<int>(st.line.arg_values.size())) {
        st.line.arg_values[static_cast<std::size_t>(st.line.arg_count)] = value;
        ++st.line.arg_count;
    }
}

// Turns a plain test of a word into a rule that also keeps the word as typed. The test runs first,
// so a refused word never takes up a slot and the values stay in the order of the accepted words.
Rule recorded(std::function<bool(const std::string&)> test) {
    return [test](App& app, const std::string& w) {
        if (!test(w)) return false;
        record(app, w);
        return true;
    };
}

// The counterpart of recorded for words that are only checked: the slots and their count are left
// alone, so a handler finds no value for such a word in arg_values.
Rule unrecorded(std::function<bool(const std::string&)> test) {
    return [test](App&, const std::string& w) { return test(w); };
}

bool one_of_any_case(const std::string& w, std::initializer_list<const char*> words) {
    for (const char* k : words)
        if (iequals(w, k)) return true;
    return false;
}

bool one_of_exact(const std::string& w, std::initializer_list<const char*> words) {
    for (const char* k : words)
        if (w == k) return true;
    return false;
}

// ------------------------------------------------------- interface forms

const std::string& word_at(App& app, std::size_t i) { return app.state.line.command_words[i]; }

// Picks the word that names the interface type, which sits at a different place in each command:
// the fourth in "show ipv6 interface serial 0", the third in "show interfaces serial 0", the
// second in "interface serial 0". The indexes are not checked, so command_words must have an entry
// at each place read.
std::string keyword_form1(App& app) {
    const auto& w = app.state.line.command_words;
    if (w[0] == "show" && w[1] == "ipv6") return w[3];
    if (w[0] == "show" && (w[1] == "interfaces" || w[1] == "controller" || w[1] == "controllers")) return w[2];
    return w[1];
}

// The variant for words with a slot, used by rule_slot_port and rule_slot1_port1: "show interfaces
// serial 0/1" gives "serial", as does "interface serial 0/1".
std::string keyword_form2(App& app) {
    const auto& w = app.state.line.command_words;
    if (w[0] == "show" && w[1] == "ipv6") return w[3];
    if (w[0] == "show" && w[1] == "interfaces") return w[2];
    return w[1];
}

// The variant for words with a subinterface: a show line takes its third word, whatever the second
// one is, and other lines take the second.
std::string keyword_form3(App& app) {
    const auto& w = app.state.line.command_words;
    return w[0] == "show" ? w[2] : w[1];
}

// Rewrites the command words in place, so it must run before keyword_form1 or keyword_form2 reads
// them; otherwise the candidate would start with "bri" and not with "IsdnBri". The change stays in
// the line even if the rule then refuses the word. Only the exact lower-case "bri" is replaced.
void isdn_name(App& app) {
    for (std::size_t i : {1u, 2u})
        if (app.state.line.command_words[i] == "bri") app.state.line.command_words[i] = "IsdnBri";
}

// Interface names of the console device, in table order.
std::vector<std::string> interface_list(App& app) {
    std::vector<std::string> out;
    // The join ties each interface row to its device through int_det.ref, and the order by rowid
    // fixes the sequence in which rule_slot1_port1 tries the names. A NULL name becomes an empty
    // text below and does not drop out of the list.
    Stmt s = app.db.prepare(
        "SELECT int_device.dev_name, int_det.int_name FROM int_device JOIN int_det "
        "ON int_device.\"index\" = int_det.ref WHERE int_device.dev_name = ?1 ORDER BY int_det.rowid");
    s.bind(1, app.state.device.current_device);
    while (s.next()) out.push_back(s.is_null(1) ? std::string() : s.text(1));
    return out;
}

bool subinterface_ok(std::string_view s) { return in_range(s, 1, 429497293); }

// Accepts when the device has an interface of the candidate name (and, with
// a subinterface part, that part is within its bounds).
bool interface_lookup(App& app, const std::string& candidate, const std::string* subint = nullptr) {
    // A null subint means that the word has no such part. The bounds are tested first, so an
    // impossible subinterface is refused without a query.
    if (subint && !subinterface_ok(*subint)) return false;
    // Upper and lower case count as equal, and the name found is not handed back. What the callers
    // keep in the mode state is therefore their own candidate, in the spelling that was typed.
    for (const auto& name : interface_list(app))
        if (iequals(name, candidate)) return true;
    return false;
}

// Takes a port typed as 0/b with b from 1 to 12, so "0/5" passes while "1/5" and "0/13" do not.
// The limits are fixed here, and the interface tables are not consulted.
bool rule_pnum(App& app, const std::string& w) {
    auto parts = split_at(w, '/');
    if (parts.size() != 2) return false;
    auto a = number(parts[0]);
    if (!a || *a != 0 || !in_range(parts[1], 1, 12)) return false;
    auto& st = app.state;
    // "interface fastethernet 0/5" gives "fastethernet0/5". This has to be set before the hook
    // below, which receives nothing but app and can learn the port only from the state.
    st.mode.current_interface = word_at(app, 1) + w;
    // Show lines only read, so they do not reach the hook; without a handler the word is accepted
    // all the same.
    if (word_at(app, 0) != "show" && app.hooks.handlers.stp_add_port) app.hooks.handlers.stp_add_port(app);
    return true;
}

// The end of a port range, typed as 0/a - b: the first port is the part
// after "/" of the word before "-".
bool rule_pnum1(App& app, const std::string& w) {
    // Works on the raw line because the first port was typed in an earlier word than w. The "-"
    // must stand alone between blanks to be found.
    auto typed = split_blank(app.state.line.command_line);
    std::size_t dash = 0;
    // The search starts at 1 so that a word before the dash always exists. That leaves 0 free to
    // mean that no dash was found.
    for (std::size_t i = 1; i < typed.size(); ++i)
        if (typed[i] == "-") {
            dash = i;
            break;
        }
    if (dash == 0) return false;
    auto parts = split_at(typed[dash - 1], '/');
    if (parts.size() != 2) return false;
    auto a = number(parts[1]);
    auto b = number(w);
    // Only whole ports count: a value that differs from its own floor, such as 3.5, is refused at
    // either end.
    if (!a || !b || *a != std::floor(*a) || *b != std::floor(*b)) return false;
    // For "0/3 - 7" a is 3 and b is 7, which passes: the range does not run backwards and stays
    // within 1 to 12. A range of one port, such as "0/3 - 3", is allowed.
    if (!(*b >= *a && *a >= 1 && *b <= 12)) return false;
    // "interface range fastethernet 0/3 - 7" becomes "fastethernet0/3-7", one text for the whole
    // range, built on the third command word.
    app.state.mode.current_interface = word_at(app, 2) + "0/" + parts[1] + "-" + w;
    return true;
}

bool rule_port_number(App& app, const std::string& w) {
    auto& st = app.state;
    // Cleared before any test, so a subinterface chosen by an earlier line does not cling to the
    // plain port, and it stays cleared even if this word is refused.
    st.mode.subinterface_number.clear();
    if (w.find('/') != std::string::npos) return false;
    isdn_name(app);
    // The candidate goes into the state before the lookup. A refusal therefore leaves
    // current_interface naming an interface that the device does not have, and readers must depend
    // on the result and not on the field.
    st.mode.current_interface = keyword_form1(app) + w;
    return interface_lookup(app, st.mode.current_interface);
}

bool rule_port_subint(App& app, const std::string& w) {
    auto parts = split_at(w, '.');
    // Exactly one "." is required and no slot: "0.100" splits into port 0 and subinterface 100,
    // while "0", "0.1.2" and "0/1.100" are left to other rules.
    if (parts.size() != 2 || parts[0].find('/') != std::string::npos) return false;
    auto& st = app.state;
    st.mode.current_interface = keyword_form3(app) + parts[0];
    if (!interface_lookup(app, st.mode.current_interface, &parts[1])) return false;
    // Both parts are stored only after the lookup has succeeded, so a refused word keeps the
    // earlier port and subinterface numbers, although current_interface has already changed.
    st.mode.port_number = parts[0];
    st.mode.subinterface_number = parts[1];
    return true;
}

bool rule_slot_port(App& app, const std::string& w) {
    if (w.find('/') == std::string::npos) return false;
    auto parts = split_at(w, '/');
    auto& st = app.state;
    isdn_name(app);
    // With "interface serial 0/1" the port is "serial1" and the full name "WAN Slot 0/serial1":
    // the type word stands between slot and port, not in front of the slot.
    st.mode.current_port = keyword_form2(app) + parts[1];
    st.mode.current_interface = "WAN Slot " + parts[0] + "/" + st.mode.current_port;
    return interface_lookup(app, st.mode.current_interface);
}

// Head (slot/port) and subinterface of a word slot/port.sub.
bool split_slotted_subint(const std::string& w, std::string& slot, std::string& port, std::string& sub) {
    // The word is cut at its first "." and the subinterface ends at the next one, if there is any.
    // "0/1.5" gives slot "0", port "1" and sub "5".
    auto dot = w.find('.');
    if (dot == std::string::npos) return false;
    std::string head = w.substr(0, dot);
    std::string rest = w.substr(dot + 1);
    sub = rest.substr(0, rest.find('.'));
    if (head.find('/') == std::string::npos) return false;
    // The test above has found a "/", so split_at returns at least two pieces and parts[1] exists.
    auto parts = split_at(head, '/');
    slot = parts[0];
    port = parts[1];
    return true;
}

bool rule_slot_port_subint(App& app, const std::string& w) {
    std::string slot, port, sub;
    if (!split_slotted_subint(w, slot, port, sub)) return false;
    auto& st = app.state;
    // Builds the same "WAN Slot" name as rule_slot_port but takes the type from keyword_form3. For
    // "interface serial 0/1.5" it looks up "WAN Slot 0/serial1" and checks 5 against the
    // subinterface bounds.
    st.mode.current_port = keyword_form3(app) + port;
    st.mode.current_interface = "WAN Slot " + slot + "/" + st.mode.current_port;
    if (!interface_lookup(app, st.mode.current_interface, &sub)) return false;
    st.mode.port_number = port;
    st.mode.subinterface_number = sub;
    return true;
}

bool rule_slot1_port1_subint1(App& app, const std::string& w) {
    std::string slot, port, sub;
    if (!split_slotted_subint(w, slot, port, sub)) return false;
    auto& st = app.state;
    // Here the interface is looked up by type and slot alone: "interface fastethernet 0/1.5"
    // searches for "fastethernet0", while the port goes into current_port as "fastethernet1" and
    // into port_number as "1".
    st.mode.current_interface = word_at(app, 1) + slot;
    st.mode.current_port = keyword_form3(app) + port;
    if (!interface_lookup(app, st.mode.current_interface, &sub)) return false;
    st.mode.port_number = port;
    st.mode.subinterface_number = sub;
    return true;
}

bool rule_slot1_port1(App& app, const std::string& w) {
    auto& st = app.state;
    st.mode.subinterface_number.clear();
    if (w.find('/') == std::string::npos || w.find('.') != std::string::npos) return false;
    auto parts = split_at(w, '/');
    const std::string& a = parts[0];
    const std::string& b = parts[1];
    isdn_name(app);
    std::string k = keyword_form2(app);
    // Slot and type are joined first; the loop adds the port only for interfaces whose own name
    // has a "/".
    st.mode.current_port = k + a;
    // Each name on the device decides the form in which it is compared. For type fastethernet and
    // word "0/1" the candidate is "WAN Slot 0/fastethernet1" for a WAN name, "fastethernet0/1" for
    // another name with a "/", and "fastethernet0" for the rest. The WAN test must come first,
    // because those names may contain a "/" too.
    for (const auto& name : interface_list(app)) {
        std::string cand;
        if (name.find("WAN Slot") != std::string::npos) cand = "WAN Slot " + a + "/" + k + b;
        else if (name.find('/') != std::string::npos) cand = st.mode.current_port + "/" + b;
        else cand = st.mode.current_port;
        // On acceptance the field holds the candidate that matched. On refusal it holds the last
        // one tried, or its earlier value if the device has no interfaces.
        st.mode.current_interface = cand;
        if (iequals(name, cand)) return true;
    }
    return false;
}

bool rule_port1(App& app, const std::string& w) {
    // The type is read from the eighth command word, so this rule fits only commands long enough
    // to name an interface there.
    app.state.mode.current_interface = word_at(app, 7) + w;
    return interface_lookup(app, app.state.mode.current_interface);
}

bool rule_loopback_num(App& app, const std::string& w) {
    auto v = number(w);
    if (!v || *v < 0 || *v > 9) return false;
    // The name carries no number: "loopback" is the same for all ten values from 0 to 9, and
    // loopback_number tells them apart. No interface table is asked.
    app.state.mode.current_interface = "loopback";
    app.state.mode.loopback_number = static_cast<int>(*v);
    return true;
}

// ---------------------------------------------------------- other rules

bool rule_line(App& app, const std::string&) {
    // The text of the line after its first word: the rest of the line is the
    // value (a description of several words is kept whole).
    const std::string& line = app.state.line.command_line;
    // Everything after the first blank is the value, so the word passed in is ignored.
    // "description Link to HQ" records "Link to HQ" in one slot.
    auto blank = line.find(' ');
    if (blank == std::string::npos) return false;
    std::string text = line.substr(blank + 1);
    // A value of 1 to 255 characters is accepted. A longer one is refused as a whole and not cut
    // short.
    if (text.empty() || text.size() > 255) return false;
    record(app, text);
    return true;
}

bool rule_banner(App& app, const std::string&) {
    // The first two words are the command itself, and the rest is joined again into one text. From
    // "banner motd # Hello all #" the part left is "# Hello all #".
    auto pieces = split_blank(app.state.line.command_line);
    if (pieces.size() < 3) return false;
    std::string part = join(std::vector<std::string>(pieces.begin() + 2, pieces.end()), " ");
    if (part.empty()) return false;
    char delim = part[0];
    // The first character of the part is the delimiter, whatever it is. The search starts behind
    // it, since it would otherwise find itself; without a second one the banner is refused.
    auto close = part.find(delim, 1);
    if (close == std::string::npos) return false;
    // With the closing sign at index close, the text between the two signs is close - 1 characters
    // long. Blanks at its ends are trimmed before the limit of 255 applies, and whatever follows
    // the closing sign is dropped.
    std::string text(trim(std::string_view(part).substr(1, close - 1)));
    if (text.size() > 255) return false;
    record(app, text);
    return true;
}

bool rule_ipv6_prefix(App& app, const std::string& w) {
    auto slash = w.find('/');
    if (slash == std::string::npos) return false;
    std::string addr = w.substr(0, slash);
    std::string rest = w.substr(slash + 1);
    std::string len = rest.substr(0, rest.find('/'));
    auto& h = app.hooks.handlers;
    std::string result;
    // A blank inside the length part means that more than a number follows the "/", and such a
    // word goes to the EUI-64 check; a bare length goes to the ordinary one.
    if (len.find(' ') != std::string::npos) {
        if (h.check_ipv6_eui64_prefix) result = h.check_ipv6_eui64_prefix(app, addr, len);
    } else if (h.check_ipv6_prefix) {
        result = h.check_ipv6_prefix(app, addr, len);
    }
    // The handler's text is stored even when it is empty, so a refused prefix also wipes the one
    // kept before. A handler that is not set leaves the result empty and thus refuses the word.
    app.state.mode.ipv6_prefix_arg = result;
    return !result.empty();
}

bool rule_ipv6_address(App& app, const std::string& w) {
    auto& h = app.hooks.handlers;
    auto slash = w.find('/');
    // With a "/" the word is checked as a prefix, without one as a bare address. Nothing is
    // recorded in either case, and a missing handler means refusal.
    if (slash != std::string::npos) {
        std::string addr = w.substr(0, slash);
        std::string rest = w.substr(slash + 1);
        std::string len = rest.substr(0, rest.find('/'));
        if (len.find(' ') != std::string::npos) return false;
        return h.check_ipv6_prefix_syntax && h.check_ipv6_prefix_syntax(app, addr, len);
    }
    return h.check_ipv6_address && h.check_ipv6_address(app, w);
}

bool rule_agnum(App& app, const std::string& w) {
    // The word must equal the stored setting character for character, and without a setting no
    // word is accepted.
    auto v = get_setting(app, app.state.device.current_device, "accesslist_num");
    return v && *v == w;
}

bool rule_telnet_id(App& app, const std::string& w) {
    // "nill" in a session cell stands for no session, as rule_telnet_host also reads it. Without
    // this line the typed word "nill" would match such a cell.
    if (w == "nill") return false;
    const auto& table = app.state.tables.routervariables_table;
    // A table name cannot be bound as a parameter, so it becomes part of the SQL text and has to
    // pass as an identifier first.
    if (!Db::valid_identifier(table)) return false;
    Stmt s = app.db.prepare("SELECT * FROM " + Db::ident(table) + " WHERE Config_Variable = ?1 ORDER BY rowid LIMIT 1");
    s.bind(1, "telnetsession_id");
    if (!s.next()) return false;
    // The row has one column per device next to its other columns. Only device columns that hold a
    // value are compared, so a match in the name column does not count.
    for (int i = 0; i < s.column_count(); ++i) {
        if (!detail::is_device_column(app.state, i, s.column_name(i)) || s.is_null(i)) continue;
        if (s.text(i) == w) return true;
    }
    return false;
}

// The hostname of a device that holds a telnet session number.
bool rule_telnet_host(App& app, const std::string& w) {
    const auto& table = app.state.tables.routervariables_table;
    if (w.empty() || !Db::valid_identifier(table)) return false;
    std::vector<std::string> hostnames, sessions;
    Stmt s = app.db.prepare("SELECT * FROM " + Db::ident(table) +
                            " WHERE Config_Variable IN ('hostname', 'telnetsession_id') ORDER BY rowid");
    bool seen_hostname = false, seen_session = false;
    while (s.next()) {
        // The first column is taken as Config_Variable and tells the two kinds of row apart; a row
        // that is not a hostname row is a session row, since the query lets no others through.
        const bool hostname = !s.is_null(0) && iequals(s.text(0), "hostname");
        // Only the first row of each kind counts, in rowid order, and later duplicates are
        // skipped.
        if (hostname ? seen_hostname : seen_session) continue;
        (hostname ? seen_hostname : seen_session) = true;
        auto& into = hostname ? hostnames : sessions;
        // Both lists get one entry per column, so the same index means the same device in each.
        // Cells that are NULL or belong to no device stay empty.
        into.assign(static_cast<std::size_t>(s.column_count()), std::string());
        for (int i = 0; i < s.column_count(); ++i)
            if (detail::is_device_column(app.state, i, s.column_name(i)) && !s.is_null(i))
                into[static_cast<std::size_t>(i)] = s.text(i);
    }
    // The hostname and the session must stand in the same column: a device called R2 is accepted
    // only if R2's own session cell is filled and is not "nill".
    for (std::size_t i = 0; i < hostnames.size() && i < sessions.size(); ++i)
        if (hostnames[i] == w && !sessions[i].empty() && sessions[i] != "nill") return true;
    return false;
}

// An address of four numbers of 0 to 255 joined by "."; it is kept as the
// device keeps it, each number without leading zeros (010.1.1.001 is
// 10.1.1.1), so every command and every lookup meets one text for it.
std::optional<std::string> address_value(std::string_view w) {
    auto p = split_at(w, '.');
    if (p.size() != 4) return std::nullopt;
    std::uint32_t address = 0;
    for (auto& x : p) {
        if (!in_range(x, 0, 255)) return std::nullopt;
        address = (address << 8) | static_cast<std::uint32_t>(*number(x));
    }
    return ipv4_text(address);
}

// Four hex digits, in either case.
bool mac_group(std::string_view g) {
    if (g.size() != 4) return false;
    for (char c : g)
        if (!is_digit(c) && !(c >= 'a' && c <= 'f') && !(c >= 'A' && c <= 'F')) return false;
    return true;
}

const std::unordered_map<std::string, Rule>& rules() {
    // Built on the first call and then shared for the rest of the run, so rules must not hold
    // anything that belongs to one App; they receive it with each call.
    static const std::unordered_map<std::string, Rule> table = [] {
        std::unordered_map<std::string, Rule> r;
        // The bounds are captured by value because the rules outlive this builder. The table r is
        // captured by reference, which is enough as the helper itself is used only while the table
        // is being filled.
        auto range_rec = [&](std::initializer_list<const char*> names, double lo, double hi) {
            for (const char* n : names) r[n] = recorded([lo, hi](const std::string& w) { return in_range(w, lo, hi); });
        };
        auto range_plain = [&](std::initializer_list<const char*> names, double lo, double hi) {
            for (const char* n : names) r[n] = unrecorded([lo, hi](const std::string& w) { return in_range(w, lo, hi); });
        };
        // Numbers whose value is kept for the handler.
        range_rec({"<NUMBER>"}, 1200, 1200);
        // Equal bounds leave a single permitted value.
        range_rec({"<PROC_ID>"}, 1, 1);
        r["<SECONDS>"] = recorded([](const std::string& w) { return below(w, 3600); });
        r["<MINUTES>"] = recorded([](const std::string& w) { return below(w, 60); });
        range_rec({"<ANUM>", "<AGROUP>"}, 1, 99);
        range_rec({"<ANUM1>", "<AGROUP1>"}, 100, 199);
        // Both ends are excluded here, so whole numbers from 1 to 99 pass.
        for (const char* n : {"<D_LIST_NUM>", "<D_GROUP_NUM>"})
            r[n] = recorded([](const std::string& w) {
                auto v = number(w);
                return v && *v > 0 && *v < 100;
            });
        range_rec({"<VLAN_NUM>"}, 1, 1005);
        range_rec({"<MAX_MACADD>"}, 1, 132);
        range_rec({"<DLCI_NUM>"}, 16, 1007);
        range_rec({"<DAY>"}, 1, 31);
        // The month by number or by name (March, mar, MAR ...).
        r["<MONTH>"] = recorded([](const std::string& w) { return in_range(w, 1, 12) || month_of_year(w).has_value(); });
        range_rec({"<YEAR>"}, 2004, 2050);
        range_rec({"<AREA_ID>"}, 0, 65535);
        range_rec({"<AUT_SYS>"}, 1, 65535);
        range_rec({"<CLOCK_RATE>"}, 300, 8000000);
        range_rec({"<BANDWIDTH>"}, 0, 44736);
        // Numbers checked only.
        range_plain({"<NUMBER1>"}, 1, 64);
        // The bound is the greatest unsigned 32-bit value. It is written as a double, which holds
        // it exactly, because the comparison is made in double.
        range_plain({"<Metric>", "<Delay>", "<MTU>", "<local_preference>"}, 0, 4294967295.0);
        range_plain({"<Bandwidth1>"}, 1, 4294967295.0);
        range_plain({"<Load>", "<Dist_Metric>"}, 1, 255);
        range_plain({"<Reliability>", "<Port_Priority>"}, 0, 255);
        r["<SECONDS1>"] = unrecorded([](const std::string& w) { return below(w, 3600); });
        range_plain({"<PROTOCOL_PNUM>", "<weight>", "<sequence-number>", "<PROC_ID1>", "<AS_NUMBER>"}, 0, 65535);
        range_plain({"<Cost>"}, 1, 65535);
        range_plain({"<HELLO_TIME>"}, 1, 10);
        range_plain({"<Forward_Time>"}, 10, 200);
        range_plain({"<Max_Age>"}, 6, 200);
        range_plain({"<Diameter>"}, 2, 7);
        // Accepts multiples of 4096 from 0 to 61440, which is 15 times 4096. 0 and 4096 are
        // compared as numbers and the higher steps as text: "8192" passes, "5000" fails, and
        // "08192" fails although its value fits.
        r["<Switch_Priority>"] = unrecorded([](const std::string& w) {
            if (!in_range(w, 0, 61440)) return false;
            double v = *number(w);
            if (v == 0 || v == 4096) return true;
            for (int k = 2; k <= 15; ++k)
                if (w == std::to_string(k * 4096)) return true;
            return false;
        });
        r["<AUT_SYSNUM>"] = [](App& app, const std::string& w) {
            if (!in_range(w, 1, 64511)) return false;
            const auto& cw = app.state.line.command_words;
            // The number is kept only on a "router bgp" line, and in the mode state rather than in
            // a slot. Other commands with this placeholder get the range check alone.
            if (cw[0] == "router" && cw[1] == "bgp") app.state.mode.bgp_as_number = static_cast<std::int32_t>(*number(w));
            return true;
        };
        // Keyword lists.
        auto kw_rec_any = [&](const char* n, std::initializer_list<const char*> words) {
            // The words are copied because the array behind an initializer_list ends with the
            // call, while the rule made from it lives on in the table. The typed spelling is what
            // gets recorded, so handlers may meet "PERMIT" as well as "permit".
            std::vector<std::string> list(words.begin(), words.end());
            r[n] = recorded([list](const std::string& w) {
                for (auto& k : list)
                    if (iequals(w, k)) return true;
                return false;
            });
        };
        kw_rec_any("<PPP/HDLC>", {"PPP", "hdlc"});
        kw_rec_any("<PERMIT/DENY>", {"permit", "deny"});
        kw_rec_any("<dotlq>", {"dot1q", "802.1Q"});
        kw_rec_any("<DUPLEX_TYPE>", {"auto", "full", "half"});
        kw_rec_any("<LMI_TYPE>", {"zelta", "ansi", "q933a"});
        kw_rec_any("<VIOLAT_MODE>", {"shutdown", "restrict", "protect"});
        kw_rec_any("<PROTOCOL_NAME>", {"ip"});
        r["<SPEED>"] = recorded([](const std::string& w) {
            auto v = number(w);
            return (v && (*v == 10 || *v == 100)) || iequals(w, "auto");
        });
        r["<SWITCH_TYPE>"] = recorded([](const std::string& w) {
            return one_of_exact(w, {"basic-5ess", "basic-dms100", "basic-ni1", "basic-ni2", "pri-net5"});
        });
        r["<BROADCAST>"] = recorded([](const std::string& w) { return w == "broadcast"; });
        // Unlike <PERMIT/DENY> above, this one takes the lower-case spelling only.
        r["<PERMIT_DENY>"] = recorded([](const std::string& w) { return one_of_exact(w, {"permit", "deny"}); });
        r["<PROT_TYPE>"] = unrecorded([](const std::string& w) { return one_of_any_case(w, {"tcp", "udp", "icmp", "ip"}); });
        r["<OPRTR>"] = unrecorded([](const std::string& w) { return one_of_any_case(w, {"lt", "gt", "eq", "neq"}); });
        r["<PROTOCOL_PORT>"] = unrecorded(
            [](const std::string& w) {
                return one_of_any_case(w, {"telnet", "ftp", "ftp-data", "tftp", "pop3", "http", "www", "domain", "smtp",
                                           "snmp", "ntp", "bgp", "ssh", "bootps", "bootpc"});
            });
        // Names and free text.
        // Names as devices and network files take them: Branch-1, LAN-POOL,
        // SALES_BLOCK.
        for (const char* n : {"<WORD>", "<Pool_Name>", "<peer-group-name>"})
            r[n] = recorded([](const std::string& w) {
                return all_of_chars(w, 1, 40, [](char c) { return is_letter(c) || is_digit(c) || c == '-' || c == '_'; });
            });
        // A dot is allowed here but neither "-" nor "_", so "lab.local" passes.
        r["<Domain_Name>"] = recorded([](const std::string& w) {
            return all_of_chars(w, 1, 40, [](char c) { return is_letter(c) || is_digit(c) || c == '.'; });
        });
        // Letters only, and no slot is used. On a route-map line the word is kept as the map's
        // name in the mode state; elsewhere it is merely checked.
        for (const char* n : {"<WORD1>", "<map-tag>"})
            r[n] = [](App& app, const std::string& w) {
                if (!all_of_chars(w, 1, 40, is_letter)) return false;
                if (app.state.line.command_words[0] == "route-map") app.state.mode.route_map_name = w;
                return true;
            };
        // Only the length matters: up to nine characters of any kind.
        r["<SPID_NUM>"] = recorded([](const std::string& w) { return w.size() < 10; });
        r["<DEST_PHONE>"] = recorded([](const std::string& w) { return all_of_chars(w, 1, 10, is_digit); });
        r["<LINE>"] = rule_line;
        r["<BANNER>"] = rule_banner;
        // Addresses, times, MAC addresses.
        r["<A.B.C.D>"] = [](App& app, const std::string& w) {
            auto address = address_value(w);
            if (!address) return false;
            // Records the tidied address and not the typed word, in agreement with what
            // accepted_word returns for the same input.
            record(app, *address);
            return true;
        };
        // Each part is judged by its value, so "9:5:0" is as good as "09:05:00", and the typed
        // form is recorded.
        r["<HH:MM:SS>"] = recorded([](const std::string& w) {
            auto p = split_at(w, ':');
            return p.size() == 3 && in_range(p[0], 0, 23) && in_range(p[1], 0, 59) && in_range(p[2], 0, 59);
        });
        r["<MAC_ADDR>"] = recorded([](const std::string& w) {
            auto p = split_at(w, '.');
            return p.size() == 3 && mac_group(p[0]) && mac_group(p[1]) && mac_group(p[2]);
        });
        r["<ipv6-prefix/prefixlength>"] = rule_ipv6_prefix;
        r["<ipv6-address>"] = rule_ipv6_address;
        r["<AGNUM>"] = rule_agnum;
        r["<TELNET_ID>"] = rule_telnet_id;
        r["<TELNET_HOST>"] = rule_telnet_host;
        // Interfaces and ports.
        r["<PNUM>"] = rule_pnum;
        r["<PNUM1>"] = rule_pnum1;
        r["<PORT_NUMBER>"] = rule_port_number;
        // The key is the complete placeholder text, with its "/" and "." included. Such a form is
        // one word with one rule, not a chain of the rules of its parts.
        r["<PORT_NUMBER>.<SUBINT_NUM>"] = rule_port_subint;
        r["<SLOT_NUMBER>/<PORT_NUMBER>"] = rule_slot_port;
        r["<SLOT_NUMBER>/<PORT_NUMBER>.<SUBINT_NUM>"] = rule_slot_port_subint;
        r["<SLOT_NUMBER1>/<PORT_NUMBER1>"] = rule_slot1_port1;
        r["<SLOT_NUMBER1>/<PORT_NUMBER1>.<SUBINT_NUM1>"] = rule_slot1_port1_subint1;
        r["<PORT1>"] = rule_port1;
        r["<LOOPBACK_NUM>"] = rule_loopback_num;
        return r;
    }();
    return table;
}

}  // namespace

// The names come in the order of an unordered_map, which is unspecified; sort them where the order
// matters.
std::vector<std::string> placeholder_rule_names() {
    std::vector<std::string> out;
    for (const auto& [name, rule] : rules()) out.push_back(name);
    return out;
}

std::string accepted_word(std::string_view placeholder, const std::string& word) {
    if (placeholder == "<A.B.C.D>")
        if (auto address = address_value(word)) return *address;
    return word;
}

bool eval_placeholder(App& app, std::string_view placeholder, const std::string& word) {
    // A placeholder needs both an entry in the tree's enabled list and a rule in the table. If
    // either is absent the word is refused without an error.
    if (!command_tree(app).placeholder_enabled(placeholder)) return false;
    auto it = rules().find(std::string(placeholder));
    if (it == rules().end()) return false;
    // Not a pure test: a rule may fill a slot, change the mode state or call a hook, and some
    // change the state even when they refuse. Evaluating the same word twice can therefore record
    // it twice.
    return it->second(app, word);
}

}  // namespace velmora
