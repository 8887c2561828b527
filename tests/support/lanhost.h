// A host cabled to a router's Ethernet interface of the default lab, whose
// routers R2 and R3 have nothing on their ethernet0: a LAN comes up only with
// something cabled to it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "common/app.h"
#include "interfaces/interfaces.h"

namespace velmora::test {

inline void add_lan_host(App& app, const std::string& router, const std::string& interface_name,
                         const std::string& host) {
    const auto router_no = app.db.scalar_int("SELECT dev_no FROM rout_dev_def WHERE dev_name = ?1", {router});
    ASSERT_TRUE(router_no) << router;
    // Once: a reset of the default lab keeps the rows of the views.
    app.db.exec("DELETE FROM route_ip_def WHERE ref IN (SELECT dev_no FROM rout_dev_def WHERE dev_name = ?1)", {host});
    app.db.exec("DELETE FROM rout_dev_def WHERE dev_name = ?1", {host});
    app.db.exec("DELETE FROM device WHERE Device_Name = ?1", {host});
    app.db.exec("INSERT INTO device (\"index\", Dev_cat, Device_Name) VALUES (3, 'Work Station', ?1)", {host});
    const auto no = app.db.scalar_int("SELECT max(dev_no) + 1 FROM rout_dev_def").value_or(1);
    const auto index = app.db.scalar_int("SELECT max(\"index\") + 1 FROM route_ip_def").value_or(1);
    app.db.exec("INSERT INTO rout_dev_def (dev_no, dev_name) VALUES (?1, ?2)", {no, host});
    app.db.exec("INSERT INTO route_ip_def (int_name, ref, next_hop_devname, next_hop_intname, int_status, \"index\") "
                "VALUES ('ethernet0', ?1, ?2, ?3, 1, ?4)",
                {no, router, interface_name, index});
    for (const char* view : {"route_ip_def", "ospf_ip_def", "eigrp_ip_def"})
        app.db.exec(std::string("UPDATE ") + view +
                        " SET next_hop_devname = ?1, next_hop_intname = 'ethernet0' WHERE ref = ?2 AND int_name = ?3",
                    {host, *router_no, interface_name});
    // Its settings, as a work station of the default lab has them: a saved
    // network holds a device block for every device its sections name.
    const auto columns = app.db.column_names("routervariables_def");
    if (std::find(columns.begin(), columns.end(), host) == columns.end()) {
        for (const std::string& col : {"def_" + host, host}) {
            app.db.exec("ALTER TABLE routervariables_def ADD COLUMN " + Db::ident(col) + " TEXT COLLATE NOCASE");
            app.db.exec("UPDATE routervariables_def SET " + Db::ident(col) + " = " +
                        Db::ident(col == host ? std::string("WS1") : std::string("def_WS1")));
        }
    }
}

}  // namespace velmora::test
