// Static routes: ip route and no ip route in global configuration mode.
#include <fmt/format.h>

#include "common/app.h"
#include "common/devsettings.h"
#include "common/text.h"
#include "packetpath/console.h"
#include "packetpath/packetpath.h"

namespace velmora {

namespace {

// Keeps the console device's static routes in staticroutedet under its device number, which
// console_dev_no looks up by name. A route with zeros for both destination and mask goes to the
// device's default_gateway setting instead and needs no number. Both commands pick their arguments
// by word position, one place later in the "no" form, and silently ignore a line that is too
// short.
std::optional<std::int64_t> console_dev_no(App& app) {
    return app.db.scalar_int(fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1",
                                         Db::ident(app.state.tables.rout_dev_table)),
                             {pp::console_device(app.state)});
}

}  // namespace

void cmd_ip_route(App& app, const LineWords& words) {
    const std::vector<std::string>& w = words.typed;
    if (w.size() < 5) return;
    const std::string &dest = w[2], &mask = w[3], &next_hop = w[4];
    if (dest == "0.0.0.0" && mask == "0.0.0.0") {
        // The gateway of last resort is the router's default gateway.
        set_setting(app, pp::console_device(app.state), "default_gateway", next_hop);
        return;
    }
    // Zeros in only one of the two fields store nothing.
    if (dest == "0.0.0.0" || mask == "0.0.0.0") return;
    app.db.exec("INSERT INTO staticroutedet (dest_ipadd, dest_mask, nexthop_ipadd, refdev) VALUES (?1, ?2, ?3, ?4)",
                {dest, mask, next_hop, console_dev_no(app).value_or(0)});
}

void cmd_no_ip_route(App& app, const LineWords& words) {
    const std::vector<std::string>& w = words.typed;
    if (w.size() < 5) return;
    const std::string &dest = w[3], &mask = w[4];
    const std::string next_hop = w.size() > 5 ? w[5] : std::string();
    const std::string& device = pp::console_device(app.state);
    if (dest == "0.0.0.0" && mask == "0.0.0.0") {
        auto gateway = get_setting(app, device, "default_gateway");
        if (gateway && (next_hop.empty() || *gateway == next_hop))
            set_setting(app, device, "default_gateway", "unassigned");
        return;
    }
    auto dev_no = console_dev_no(app);
    if (!dev_no) return;
    // Without a next hop, each of this device's routes to that destination and mask goes, whatever
    // its next hop.
    if (next_hop.empty())
        app.db.exec("DELETE FROM staticroutedet WHERE refdev = ?1 AND dest_ipadd = ?2 AND dest_mask = ?3",
                    {*dev_no, dest, mask});
    else
        app.db.exec(
            "DELETE FROM staticroutedet WHERE refdev = ?1 AND dest_ipadd = ?2 AND dest_mask = ?3 AND nexthop_ipadd = ?4",
            {*dev_no, dest, mask, next_hop});
}

}  // namespace velmora
