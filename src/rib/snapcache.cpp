#include "rib/snapcache.h"

#include "common/app.h"

namespace velmora {

std::shared_ptr<const KeptNetwork> kept_network(App& app) {
    AppCaches& c = app.caches;
    const Db::ChangeStamp stamp = app.db.change_stamp();
    const bool loaded_set = app.state.tables.loaded_network_current();
    if (c.kept_network && c.network_snapshot_stamp == stamp && c.network_snapshot_of_loaded_set == loaded_set)
        return c.kept_network;
    c.kept_network = std::make_shared<const KeptNetwork>(NetworkSnapshot::take(app));
    // Taking the snapshot writes nothing: the stamp read before stands for it.
    c.network_snapshot_stamp = stamp;
    c.network_snapshot_of_loaded_set = loaded_set;
    return c.kept_network;
}

std::shared_ptr<const NetworkSnapshot> network_snapshot(App& app) {
    auto kept = kept_network(app);
    return std::shared_ptr<const NetworkSnapshot>(kept, &kept->net);
}

}  // namespace velmora
