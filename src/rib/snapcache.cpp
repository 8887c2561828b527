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

// Whether a table a part of the snapshot is read from was written since
// the mark.
bool parts_written(App& app, const Db::WriteMark& mark) {
    for (int p = 0; p < NetworkSnapshot::kParts; ++p)
        for (const std::string& table : NetworkSnapshot::tables_of(app, static_cast<NetworkSnapshot::Part>(p)))
            if (app.db.written_since(mark, table)) return true;
    return false;
}

// Whether the security tables read onto the snapshot stand: none of their
// tables was written since the mark.
bool security_stands(App& app, const NetworkSnapshot& net, const Db::WriteMark& mark) {
    const PathServices& services = app.hooks.path;
    if (!net.security) return !services.read_tables;
    if (!services.tables_read) return false;
    for (const std::string& table : services.tables_read(app, net))
        if (app.db.written_since(mark, table)) return false;
    return true;
}

}  // namespace

std::shared_ptr<const KeptNetwork> kept_network(App& app) {
    KeptNetworkSlot& c = app.caches.get<KeptNetworkSlot>();
    const Db::WriteMark mark = app.db.write_mark();
    const bool loaded_set = app.state.tables.loaded_network_current();
    if (c.kept_network && c.mark == mark && c.of_loaded_set == loaded_set) return c.kept_network;
    // Out of the slot first: should reading fail, the next command takes
    // the snapshot whole.
    std::shared_ptr<KeptNetwork> earlier = std::move(c.kept_network);
    if (earlier && c.of_loaded_set == loaded_set && !parts_written(app, c.mark)) {
        // Nothing the snapshot holds was written: it stays, with its route
        // tables; the security tables are read again in it when theirs were
        // written and no command holds it.
        bool stays = security_stands(app, earlier->net, c.mark);
        if (!stays && earlier.use_count() == 1) {
            earlier->net.security.reset();
            if (app.hooks.path.read_tables) app.hooks.path.read_tables(app, earlier->net);
            stays = true;
        }
        if (stays) {
            c.kept_network = std::move(earlier);
            c.mark = mark;
            return c.kept_network;
        }
    }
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
