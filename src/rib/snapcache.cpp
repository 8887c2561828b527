#include "rib/snapcache.h"

#include "common/app.h"

namespace velmora {

namespace {

// The kept snapshot in the application's caches, with the database's write
// mark and the table set it was taken at.
struct KeptNetworkSlot {
    std::shared_ptr<KeptNetwork> kept_network;
    Db::WriteMark mark{};
    bool of_loaded_set = false;
};

}  // namespace

std::shared_ptr<const KeptNetwork> kept_network(App& app) {
    KeptNetworkSlot& c = app.caches.get<KeptNetworkSlot>();
    const Db::WriteMark mark = app.db.write_mark();
    const bool loaded_set = app.state.tables.loaded_network_current();
    if (c.kept_network && c.mark == mark && c.of_loaded_set == loaded_set) return c.kept_network;
    // Out of the slot first: should reading fail, the next command takes
    // the snapshot whole.
    std::shared_ptr<KeptNetwork> earlier = std::move(c.kept_network);
    NetworkSnapshot net;
    if (earlier && c.of_loaded_set == loaded_set) {
        // What no write touched is taken over: moved out of the earlier
        // snapshot when no command holds it any more, else copied. Its route
        // tables go with it (they refer to it).
        if (earlier.use_count() == 1)
            net = NetworkSnapshot::take_again(app, std::move(earlier->net), c.mark);
        else
            net = NetworkSnapshot::take_again(app, earlier->net, c.mark);
    } else {
        net = NetworkSnapshot::take(app);
    }
    earlier.reset();
    c.kept_network = std::make_shared<KeptNetwork>(std::move(net));
    // Taking the snapshot writes nothing: the mark read before stands for it.
    c.mark = mark;
    c.of_loaded_set = loaded_set;
    return c.kept_network;
}

std::shared_ptr<const NetworkSnapshot> network_snapshot(App& app) {
    auto kept = kept_network(app);
    return std::shared_ptr<const NetworkSnapshot>(kept, &kept->net);
}

}  // namespace velmora
