// show users: the vty line of the telnet session the console arrived by.
#include <fmt/format.h>

#include "common/app.h"
#include "common/devsettings.h"
#include "packetpath/console.h"
#include "packetpath/packetpath.h"
#include "show/show.h"

namespace velmora {

// Prints the header, then at most one session line for the device the console is on. The session
// number and home device are those telnet_session_open stores, so without a session only the
// header appears.
void show_users(App& app, ShowRun& run) {
    SimState& st = app.state;
    const TableSet& t = st.tables;
    ScratchOutput& out = run.scratch;
    out.open();
    out.print("Line         User      Host(s)    Idle        Location");

    const std::string session = get_setting(app, pp::console_device(st), "telnetsession_id").value_or("");
    // "nill" is the stored marker for no value, so it counts the same as an empty setting.
    if (session.empty() || session == "nill") return;
    const std::string& home = pp::home_device(st);

    // The home device's address on its link to this device.
    std::string address;
    // The home device's dev_no selects its rows by ref. If either lookup finds nothing, address
    // stays empty and the line is still printed.
    if (auto home_no = app.db.scalar_int(
            fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1", Db::ident(t.rout_dev_table)),
            {home}))
        address = app.db
                      .scalar_text(fmt::format("SELECT ip FROM {} WHERE ref = ?1 AND next_hop_devname = ?2 "
                                               "ORDER BY rowid LIMIT 1",
                                               Db::ident(t.route_ip_table)),
                                   {*home_no, pp::console_device(st)})
                      .value_or("");
    // A translated session is seen from its inside-global address.
    std::string location = address;
    // The pool is asked only when this table yields no address; with neither, location stays the
    // link address.
    if (auto g = app.db.scalar_text(
            fmt::format("SELECT inside_global FROM {} ORDER BY rowid LIMIT 1", Db::ident(t.nat_inout_table))))
        location = *g;
    else if (auto p = app.db.scalar_text("SELECT beg_in_global FROM nat_pool ORDER BY rowid LIMIT 1"))
        location = *p;

    // Pads to the ten-character User column: "R1" gains eight spaces, while a longer name is kept
    // whole and shifts the rest right.
    std::string name = home;
    if (name.size() < 10) name.resize(10, ' ');
    out.print("*2 vty 0     " + name + "idle       00:00:00    " + location);
}

}  // namespace velmora
