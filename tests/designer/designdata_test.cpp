// The designer's static rows: every model of the tree can be placed, and
// every interface a placed router or host can get is one the console
// reaches and has address settings for the export.
#include <regex>
#include <set>

#include "common/text.h"
#include "fixture.h"

namespace velmora::test {
namespace {

using DesignData = DesignTest;

TEST_F(DesignData, ModelsOfTheTree) {
    std::vector<std::string> models;
    for (const auto& g : device_tree())
        if (std::string(g.text) != "Connectors")
            for (const char* c : g.children) models.push_back(c);
    ASSERT_EQ(models.size(), 17u);
    for (const auto& m : models) {
        EXPECT_EQ(rows(R"(SELECT count(*) FROM device_models d JOIN devicetemplate t ON t."index" = d."index"
                          AND t.device = d.device_model WHERE d.device_model = ?1)",
                       {m}),
                  "1\n")
            << m;
        // Routers and hosts have built-in interfaces; switches take fixed port sets.
        auto builtin = rows(R"(SELECT count(*) FROM device_models d JOIN slot_info s ON s.ref = d."index"
                               WHERE d.device_model = ?1 AND s.slot_number = 'default_slot')",
                            {m});
        EXPECT_EQ(builtin, model_kind(m) == Kind::Switch ? "0\n" : "1\n") << m;
        if (model_kind(m) == Kind::Switch) EXPECT_FALSE(port_set(m).ports.empty()) << m;
    }
    EXPECT_EQ(rows("SELECT count(*) FROM device_models"), "17\n");
    EXPECT_EQ(rows(R"(SELECT count(*) FROM interface_info i LEFT JOIN slot_info s ON s."index" = i.ref
                      WHERE s."index" IS NULL)"),
              "0\n");
    // The dialog has room for five slots; "configure" exactly where slots are chosen.
    EXPECT_EQ(rows(R"(SELECT d.device_model FROM device_models d WHERE d.configure <> (EXISTS (SELECT 1 FROM slot_info s
                      WHERE s.ref = d."index" AND s.slot_number <> 'default_slot')))"),
              "");
    EXPECT_EQ(rows(R"(SELECT ref FROM slot_info WHERE slot_number <> 'default_slot' GROUP BY ref HAVING count(*) > 5)"),
              "");
}

TEST_F(DesignData, EveryInterfaceIsReachableAndAddressable) {
    std::set<std::string> settings;
    {
        Stmt s = db.prepare("SELECT Config_Variable FROM config_template");
        while (s.next()) settings.insert(to_lower(s.text(0)));
    }
    // The names the console's interface words reach: a keyword and a number;
    // fastethernet slot/port; a slotted interface typed as kind slot/port.
    const std::regex reachable(
        "(Serial|Ethernet|FastEthernet|IsdnBri)[0-9]|FastEthernet0/[0-9]|WAN Slot [0-9]/(Serial|Ethernet|FastEthernet)[0-9]");
    int checked = 0;
    for (const auto& g : device_tree()) {
        for (const char* m : g.children) {
            Kind k = model_kind(m);
            if (k == Kind::None) continue;
            std::vector<std::string> names;
            if (k == Kind::Switch) {
                names.push_back(port_set(m).management);
            } else {
                // Built-in interfaces, and every module in every slot.
                for (const auto& r : slot_rows(db, m))
                    for (const auto& item : r.items) {
                        for (const auto& choice : slot_choices_for({r.slot}, {item}))
                            for (auto& [n, c] : module_interfaces(choice)) names.push_back(n);
                    }
                for (auto& [n, c] : model_interfaces(db, m, SlotChoices{})) names.push_back(n);
            }
            EXPECT_FALSE(names.empty()) << m;
            for (const auto& n : names) {
                if (k != Kind::Switch) EXPECT_TRUE(std::regex_match(n, reachable)) << m << " " << n;
                EXPECT_TRUE(settings.count(to_lower(n + "_ip_address")) && settings.count(to_lower(n + "_dec_mask")))
                    << m << " " << n;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 60);
}

}  // namespace
}  // namespace velmora::test
