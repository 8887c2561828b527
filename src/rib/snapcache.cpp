#include "rib/snapcache.h"

#include "common/app.h"

namespace velmora {

namespace {

// The kept snapshot in the application's caches, with the database's change
// stamp and the table set it was taken from.
struct KeptNetworkSlot {
    std::shared_ptr<const KeptNetwork> kept_network;
    Db::ChangeStamp network_snapshot_stamp{};
    bool network_snapshot_of_loaded_set = false;
};

}  // namespace

std::shared_ptr<const KeptNetwork> kept_network(App& app) {
    KeptNetworkSlot& c = app.caches.get<KeptNetworkSlot>();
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
