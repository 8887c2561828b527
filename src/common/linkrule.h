// The rule a link's two ends follow: the status word of an interface and
// whether its line protocol is up, from what is configured at both ends. The
// interface commands and the loaders store what it gives (the interface
// tables' line, prot and int_status, a switch port's _line and _prot); the
// route tables judge a snapshot's links by it too.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace velmora::link {

// What an interface's name says about its medium.
enum class Medium { serial, isdn, lan, loopback };

inline bool name_has(std::string_view name, std::string_view part) {
    if (part.size() > name.size()) return false;
    for (std::size_t i = 0; i + part.size() <= name.size(); ++i) {
        std::size_t k = 0;
        while (k < part.size() &&
               std::tolower(static_cast<unsigned char>(name[i + k])) == static_cast<unsigned char>(part[k]))
            ++k;
        if (k == part.size()) return true;
    }
    return false;
}

inline Medium medium_of(std::string_view int_name) {
    if (name_has(int_name, "serial")) return Medium::serial;
    if (name_has(int_name, "isdnbri") || name_has(int_name, "bri")) return Medium::isdn;
    if (name_has(int_name, "loopback")) return Medium::loopback;
    return Medium::lan;
}

// The encapsulation a serial end speaks: "ppp", "framerelay", and HDLC for
// anything else (nothing set included).
enum class Encap { hdlc, ppp, frame_relay };

inline bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

inline Encap encap_of(std::string_view encap_short) {
    if (same_word(encap_short, "ppp")) return Encap::ppp;
    if (same_word(encap_short, "framerelay") || same_word(encap_short, "frame-relay")) return Encap::frame_relay;
    return Encap::hdlc;
}

// One end of a link as configured.
struct End {
    Medium medium = Medium::lan;
    bool admin_up = false;       // not shut down
    bool cabled = false;         // a far end is recorded
    Encap encap = Encap::hdlc;   // serial ends
    std::string lmi;             // frame-relay LMI type
    bool layer2_ready = true;    // frame relay and ISDN: their link layer is configured
    bool unclocked_dce = false;  // recorded as the DCE end and without a clock rate
};

inline constexpr std::string_view kAdminDown = "administratively down";

// The interface's status: "administratively down" when shut down, "down"
// when nothing is cabled to it, else "up" (a loopback needs no cable).
inline std::string_view status_word(const End& me) {
    if (!me.admin_up) return kAdminDown;
    if (me.medium == Medium::loopback || me.cabled) return "up";
    return "down";
}

// The line protocol is up when the status is, and the far end is up (not shut
// down); on a serial link both ends speak one encapsulation (frame relay: one
// LMI type), and a DCE end gives the clock; frame relay and ISDN need their
// link layer configured at both ends.
inline bool protocol_up(const End& me, const End* far) {
    if (status_word(me) != "up") return false;
    if (me.medium == Medium::loopback) return true;
    if (!far || !far->admin_up) return false;
    if (!me.layer2_ready || !far->layer2_ready) return false;
    if (me.medium == Medium::serial || far->medium == Medium::serial) {
        if (me.encap != far->encap) return false;
        if (me.encap == Encap::frame_relay && !same_word(me.lmi, far->lmi)) return false;
        if (me.unclocked_dce || far->unclocked_dce) return false;
    }
    return true;
}

}  // namespace velmora::link
