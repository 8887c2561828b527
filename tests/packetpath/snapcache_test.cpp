// The network snapshot is kept between commands and taken again exactly when
// a command, a load or another writer changed the network.
#include "lab.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include "common/db.h"
#include "networkfiles/loaders.h"
#include "rib/snapcache.h"
#include "rib/snapshot.h"

using namespace velmora;

namespace {

class SnapshotKept : public test::DefaultLab {
protected:
    // Types the lines on a device from a prompt; true when the snapshot
    // after them is another one than before.
    bool retaken_after(const std::string& device, const std::string& prompt, const std::vector<std::string>& lines) {
        auto before = network_snapshot(app);
        on(device, prompt);
        for (const auto& l : lines) type(l);
        auto after = network_snapshot(app);
        EXPECT_EQ(network_snapshot(app), after) << "a second call without a change keeps it";
        return before != after;
    }
};

TEST_F(SnapshotKept, TakenAgainAfterEveryKindOfChangeAndNotOtherwise) {
    struct Case {
        const char* what;
        const char* device;
        const char* prompt;
        std::vector<std::string> lines;
        bool changes;
    };
    const Case cases[] = {
        {"show commands", "R1", "#", {"show ip interface brief", "show running-config", "show ip route"}, false},
        {"ping and traceroute", "R1", "#", {"ping 10.2.2.2", "traceroute 10.2.2.2", "ping 10.9.9.9"}, false},
        {"entering and leaving modes", "R1", "#", {"configure terminal", "interface serial0", "exit", "exit"}, false},
        {"an address", "R1", "(config)#", {"interface serial1", "ip address 10.7.7.1 255.255.255.0"}, true},
        {"an address refused", "R1", "(config)#", {"interface serial1", "ip address 10.2.2.2 255.255.255.0"}, false},
        {"shutdown", "R2", "(config)#", {"interface serial1", "shutdown"}, true},
        {"no shutdown", "R2", "(config)#", {"interface serial1", "no shutdown"}, true},
        {"a static route", "R1", "(config)#", {"ip route 10.2.2.0 255.255.255.0 10.1.1.2"}, true},
        {"a routing protocol", "R1", "(config)#", {"router rip", "network 10.1.1.0"}, true},
        {"an access list", "R2", "(config)#", {"access-list 1 deny host 10.1.1.1"}, true},
        {"an access list on an interface", "R2", "(config)#", {"interface serial0", "ip access-group 1 in"}, true},
        {"NAT", "R1", "(config)#", {"interface serial0", "ip nat outside"}, true},
        {"a VLAN", "2950", "#", {"vlan database", "vlan 10"}, true},
        {"the encapsulation", "R1", "(config)#", {"interface serial0", "encapsulation ppp"}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(retaken_after(c.device, c.prompt, c.lines), c.changes) << c.what;
}

TEST_F(SnapshotKept, ReadsTheChangedNetwork) {
    on("R1", "#");
    EXPECT_NE(type("ping 10.1.1.2").find("!!!!!"), std::string::npos);
    on("R2", "(config)#");
    type("interface serial0");
    type("shutdown");
    on("R1", "#");
    EXPECT_EQ(type("ping 10.1.1.2").find("!!!!!"), std::string::npos);
}

TEST_F(SnapshotKept, TakenAgainAfterLoadsRollbacksAndOtherWriters) {
    // A reset to the default lab and a configuration saved and loaded again.
    auto before = network_snapshot(app);
    ASSERT_TRUE(set_default(app));
    auto after_reset = network_snapshot(app);
    EXPECT_NE(before, after_reset);
    const auto file = env.root() / "lab.con";
    save_config(app, file);
    EXPECT_EQ(network_snapshot(app), after_reset) << "saving changes nothing";
    load_config(app, file);
    auto after_load = network_snapshot(app);
    EXPECT_NE(after_load, after_reset);

    // A snapshot taken inside a unit of work that is then rolled back.
    std::shared_ptr<const NetworkSnapshot> inside;
    {
        Transaction t(app.db);
        app.db.exec("UPDATE route_ip SET int_status = 0");
        inside = network_snapshot(app);
        EXPECT_NE(inside, after_load);
    }
    EXPECT_NE(network_snapshot(app), inside);

    // A commit of another connection to the same database.
    auto kept = network_snapshot(app);
    {
        Db other(app.db.path());
        other.exec("UPDATE route_ip SET metric = 7");
    }
    EXPECT_NE(network_snapshot(app), kept);

    // The other table set taken into use.
    kept = network_snapshot(app);
    app.state.tables.select_default_lab();
    EXPECT_NE(network_snapshot(app), kept);
}

}  // namespace

namespace {

// The unit of work a change ran in is rolled back by SQLite itself, as after a
// full disk: the change must be gone for the next command, in every kind of
// table, the access lists read on first use included.
class ImplicitRollback : public SnapshotKept {
protected:
    // A statement that fails for want of room; SQLite then rolls the whole
    // transaction back by itself.
    void fill_the_disk() {
        const auto pages = app.db.scalar_int("PRAGMA page_count").value_or(0);
        app.db.exec(fmt::format("PRAGMA max_page_count = {}", pages));
        try {
            app.db.exec("INSERT INTO ARP (int_name) VALUES (zeroblob(4000000))");
            ADD_FAILURE() << "the insert found room";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), SQLITE_FULL) << e.what();
        }
        app.db.exec("PRAGMA max_page_count = 1073741823");
    }
    std::string ping_from_r1(const std::string& target) {
        on("R1", "#");
        return type("ping " + target);
    }
};

TEST_F(ImplicitRollback, TheNextCommandSeesTheNetworkAsItWas) {
    struct Line {
        const char* device;
        const char* line;
    };
    struct Case {
        const char* what;
        std::vector<Line> lines;  // typed in order from configuration mode on each device
        const char* target;       // pinged from R1 before, inside and after
    };
    const Case cases[] = {
        {"an interface shut", {{"R2", "interface serial0"}, {"R2", "shutdown"}}, "10.1.1.2"},
        {"an address", {{"R2", "interface serial0"}, {"R2", "ip address 10.5.5.2 255.255.255.0"}}, "10.1.1.2"},
        {"the encapsulation", {{"R1", "interface serial0"}, {"R1", "encapsulation ppp"}}, "10.1.1.2"},
        {"static routes there and back",
         {{"R1", "ip route 10.2.2.0 255.255.255.0 10.1.1.2"}, {"R3", "ip route 10.1.1.0 255.255.255.0 10.2.2.1"}},
         "10.2.2.2"},
        {"a routing protocol on the three routers",
         {{"R1", "router rip"}, {"R1", "network 10.0.0.0"},
          {"R2", "router rip"}, {"R2", "network 10.0.0.0"},
          {"R3", "router rip"}, {"R3", "network 10.0.0.0"}},
         "10.2.2.2"},
        {"an access list on an interface",
         {{"R2", "access-list 1 deny host 10.1.1.1"}, {"R2", "interface serial0"}, {"R2", "ip access-group 1 in"}},
         "10.1.1.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = ping_from_r1(c.target);
        {
            Transaction unit(app.db);
            std::string device;
            for (const auto& l : c.lines) {
                if (device != l.device) on(device = l.device, "(config)#");
                type(l.line);
            }
            ASSERT_NE(ping_from_r1(c.target), before) << "the change shows inside its unit";
            fill_the_disk();
            ASSERT_FALSE(app.db.in_transaction()) << "SQLite rolled the unit back";
        }
        EXPECT_EQ(ping_from_r1(c.target), before);
    }
}

}  // namespace
