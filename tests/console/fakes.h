// Test doubles for the console: an interpreter that knows a handful of lines,
// the network services, and message boxes that answer from a list.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/app.h"
#include "console/console.h"
#include "console/keyscript.h"

namespace velmora::test {

class ScriptedUi : public UiPort {
public:
    std::deque<Answer> answers;
    std::vector<std::string> shown;
    Db* db = nullptr;
    std::vector<bool> during_transaction;  // whether a unit of work was open while each box waited
    Answer message(const std::string& text, const std::string&, Buttons buttons, Icon) override {
        shown.push_back(text);
        during_transaction.push_back(db && db->in_transaction());
        if (buttons == Buttons::Ok || answers.empty()) return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
};

// n output lines "line 0" .. "line n-1", each followed by CR LF, as show output leaves them.
std::string numbered_lines(int n);

// Knows these lines (in the modes where a device knows them):
//   enable (>), disable (#), configure terminal / conf t (#), interface serial0 (config),
//   line console 0 (config), router rip (config), ip dhcp pool X (config),
//   vlan database (#), hello (reply), t4 (empty reply), amb, inc, dis,
//   reload, show N (N numbered lines), router eigrp 5 / router ospf 9,
//   interface loopback N (config), hostname NAME (config), boom (throws after
//   writing a row to table scratch when it exists), half way (changes the
//   mode, the device, the line's results and the used addresses, then
//   throws), telnet HOST (moves the
//   console there).
struct FakeInterpreter {
    std::vector<std::string> lines;  // every line it was given
    void operator()(App& app);
};

struct Calls {
    int reset_default_lab = 0;
    int renew_tables = 0;
    bool renew_in_transaction = false;
    int clear_network = 0;
    int isdn = 0;
    int frame = 0;
    std::vector<std::string> reloads;
};

// A console on an in-memory database with a per-device settings table for
// R1, R2 and 2950, the fake interpreter and recording services.
class ConsoleRig {
public:
    explicit ConsoleRig(const std::string& mode = "network");

    App app;
    ScriptedUi ui;
    FakeInterpreter interp;
    Calls calls;
    console::ConsoleServices& services = app.hooks.console;
    console::HelpServices& help = app.hooks.areas.get<console::HelpServices>();
    std::unique_ptr<console::Console> con;

    // Sets a setting of a device in the settings table.
    void setting(const std::string& device, const std::string& name, const std::string& value);
    void load();
    void keys(std::string_view script);
    std::string tail(std::size_t n) const { return con->tail(n); }
    std::string screen() const { return con->screen(); }
};

}  // namespace velmora::test
