// The template engine and the field substitution of the per-interface shows.
#include <string>
#include <vector>

#include "common/marker.h"
#include "common/text.h"
#include "show/show_internal.h"

namespace velmora::show_detail {

// The templates are fetched on first use and kept in the environment, so all lines of a show come
// from the same set.
const TemplateFile& ShowEnv::template_file() {
    if (!templates) templates = show_templates(app);
    return *templates;
}

// A value longer than the width is not cut: pad("12", 7) adds five blanks, while an eight-letter
// value stays whole and shifts the columns after it.
std::string pad(std::string_view value, std::size_t width) {
    std::string out(value);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

// Matches anywhere in the name and in any case, so FastEthernet0/1 counts as well as Ethernet0.
bool is_ethernet(std::string_view interface_name) {
    std::string up(interface_name);
    for (char& c : up)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return up.find("ETHERNET") != std::string::npos;
}

// Without a hook the result is the unassigned marker, the same value callers test for when no
// address was obtained.
std::string dhcp_address(ShowEnv& env, const std::string& interface_name) {
    if (!env.hooks.dhcp_interface_address) return marker::unassigned;
    return env.hooks.dhcp_interface_address(env.app, interface_name, env.app.state.device.current_device);
}

std::string dhcp_mask(ShowEnv& env, const std::string& interface_name) {
    if (!env.hooks.dhcp_interface_mask) return marker::unassigned;
    return env.hooks.dhcp_interface_mask(env.app, interface_name, env.app.state.device.current_device);
}

namespace {

// Strips spaces but not tabs or line ends. The result views the caller's text, which must outlive
// it.
std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

// Fills one template line for the current interface. Each field takes the first source that knows
// it: uptime, the PVC values, the switch or interface field, the device's setting, then the
// interface row. A source that ends in continue without writing drops the field together with its
// tail, so the order of these checks decides both value and layout.
std::string engine_line(ShowEnv& env, std::string_view line) {
    if (line.find('$') == std::string_view::npos) return std::string(line);
    const ShowRun& run = env.run;
    const std::string& iface = env.app.state.mode.current_interface;
    std::string_view lead;
    std::vector<TemplateField> fields;
    split_template_line(line, lead, fields);
    std::string out(lead);
    const bool pvc = run.text == kPvcText;
    const bool switchport = run.text == kSwitchportText;

    for (const TemplateField& f : fields) {
        if (f.name == "uptime") {
            // The minutes since the console was loaded, in their line.
            const std::tm now = show_local_time(env.hooks);
            out += std::to_string(
                uptime_minutes(now, env.app.state.session.console_start_hour, env.app.state.session.console_start_minute));
            out += f.tail;
            continue;
        }
        // True when the value ends at or before the template column of the tail. With 10
        // characters written and a value of 5, a tail column of 15 fits and 14 does not. It reads
        // the current length of out, so it must be called before the value is appended.
        auto fits = [&](std::size_t len) { return f.tail_column >= out.size() + len; };

        // These come from the run, where pvc_setup() puts them when one DLCI is typed.
        if (pvc && (f.name == "int_num" || f.name == "dlci_num")) {
            out += f.name == "int_num" ? run.dlci_interface : run.typed_dlci;
            out += f.tail;
            continue;
        }
        if (pvc && f.name == "pvc_status") {
            // The PVC is active while its interface's line protocol is up.
            out += env.dev.interface_value(run.dlci_interface, "prot").value_or("") == "up" ? "ACTIVE" : "INACTIVE";
            out += f.tail;
            continue;
        }
        if (!pvc && !switchport && env.app.state.device.device_kind == kSwitch) {
            // An empty text means the field is known but has nothing to show, so it is dropped
            // with its tail. nullopt means it is not known here, and the search goes on to the
            // settings.
            if (std::optional<std::string> v = switch_field(env, f.name)) {
                if (!v->empty()) {
                    out += *v;
                    out += f.tail;
                }
                continue;
            }
        }
        // The fields that describe the interface shown as a whole.
        if (!pvc && !switchport && env.app.state.device.device_kind != kSwitch) {
            if (std::optional<std::string> v = interface_field(env, iface, f.name)) {
                if (!v->empty()) {
                    out += *v;
                    out += f.tail;
                }
                continue;
            }
        }

        std::string key(f.name);
        std::string default_value;
        if (switchport) {
            // The port's number goes between the prefix and the field name: argument 0/1 and field
            // _line ask for FastEthernet0/1_line, and Fa0/1 stands in when there is no such row.
            key = "FastEthernet" + run.argument_text + key;
            default_value = "Fa" + run.argument_text;
        }

        const DeviceView::Setting s = env.dev.setting(key);
        if (s.kind == DeviceView::Setting::NoColumn) continue;  // dropped with its tail
        if (s.kind == DeviceView::Setting::Found) {
            // Two shows put two blanks after a value that fits, and this one also strips the
            // tail's own blanks. Other shows, and values too long for their place, are followed by
            // the tail as it stands.
            if (fits(s.value.size()) && run.text == "show Router cdp") {
                out += s.value;
                out += "  ";
                out += trim_blanks(f.tail);
            } else if (fits(s.value.size()) && run.text == "show Switch interfaces") {
                out += s.value;
                out += "  ";
                out += f.tail;
            } else {
                out += s.value;
                out += f.tail;
            }
            continue;
        }

        // Switches and interfaces with subinterfaces do not fall back to the interface row. The
        // default is empty except for switchport, and the tail is left out.
        if (env.app.state.device.device_kind == kSwitch || run.subinterface_mark) {
            out += default_value;
            continue;
        }

        std::optional<std::string> v = env.dev.interface_value(iface, f.name);
        if (!v) continue;  // no interface row or no such column: dropped
        if (v->empty() || *v == " ") *v = marker::unassigned;
        if (is_ethernet(iface)) {
            // An Ethernet address missing from the row is asked of DHCP, and reads "Not Set" if
            // that has none either. Other interfaces keep the unassigned marker.
            if (f.name == "ip_address" && (*v == marker::unassigned || *v == "Not Set")) {
                *v = dhcp_address(env, iface);
                if (*v == marker::unassigned) *v = "Not Set";
            } else if (f.name == "mask_address" && (*v == marker::unassigned || *v == "Not Set")) {
                *v = dhcp_mask(env, iface);
                if (*v == marker::unassigned) *v = "Not Set";
            }
        }
        const bool fit = fits(v->size());
        out += *v;
        if (fit) out += "  ";
        out += f.tail;
    }
    return out;
}

void run_template_engine(ShowEnv& env) {
    // The scratch output is opened before any line is printed. The set-ups must have run by now,
    // since run.text picks the sections.
    env.run.scratch.open();
    for (const TemplateSection* s : env.template_file().sections(env.run.text, env.run.model))
        for (const std::string& line : s->body) env.run.scratch.print(engine_line(env, line));
}

// Works like engine_line() for an interface named by the caller rather than the current one, with
// the OSPF view as a last source. A field that no source knows vanishes with its tail.
std::string interface_line(ShowEnv& env, std::string_view line, const std::string& iface) {
    if (line.find('$') == std::string_view::npos) return std::string(line);
    std::string_view lead;
    std::vector<TemplateField> fields;
    split_template_line(line, lead, fields);
    std::string out(lead);

    for (const TemplateField& f : fields) {
        auto fits = [&](std::size_t len) { return f.tail_column >= out.size() + len; };

        if (std::optional<std::string> v = interface_field(env, iface, f.name)) {
            if (!v->empty()) {
                out += *v;
                out += f.tail;
            }
            continue;
        }

        const DeviceView::Setting s = env.dev.setting(f.name);
        if (s.kind == DeviceView::Setting::NoColumn) continue;
        if (s.kind == DeviceView::Setting::Found) {
            // Measured before the value is appended, because fits() counts what out already holds.
            const bool fit = fits(s.value.size());
            out += s.value;
            if (fit) {
                out += ' ';
                out += trim_blanks(f.tail);
            } else {
                out += f.tail;
            }
            continue;
        }

        if (std::optional<std::string> v = env.dev.interface_value(iface, f.name)) {
            // Only the unassigned marker leads to DHCP here: an empty stored value stays empty,
            // and a failed lookup keeps the marker.
            if (is_ethernet(iface)) {
                if (f.name == "ip_address" && *v == marker::unassigned)
                    *v = dhcp_address(env, iface);
                else if (f.name == "mask_address" && *v == marker::unassigned)
                    *v = dhcp_mask(env, iface);
            }
            const bool fit = fits(v->size());
            out += *v;
            if (fit) out += ' ';
            out += f.tail;
            continue;
        }

        if (std::optional<std::string> v = env.dev.ospf_value(iface, f.name)) {
            const std::size_t len = out.size() + v->size();
            out += *v;
            // Blanks keep the tail in its template column: with 10 characters written, a value of
            // 8 and a tail at 25, seven are added. A longer value pushes the tail right.
            if (f.tail_column > len) out.append(f.tail_column - len, ' ');
            out += f.tail;
        }
    }
    return out;
}

}  // namespace velmora::show_detail
