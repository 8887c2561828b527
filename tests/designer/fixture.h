// A design on a private copy of the seed database, with scripted answers to
// the designer's dialogs and message boxes and a canvas that records what is
// drawn.
#pragma once

#include <deque>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/db.h"
#include "common/paths.h"
#include "designer/model.h"
#include "support/testenv.h"

namespace velmora::test {

using namespace velmora::designer;

// Drives a design model without a screen: SetUp opens a private database copy and loads the model,
// and the helpers then act on it as a user would, by drops and mouse events. The model's questions
// go to scripted objects that take queued answers from the front, so a test queues answers in the
// order the model will ask. What was asked, offered or drawn stays in public vectors to check
// afterwards. Queues are not emptied between steps, so an unused answer goes to the next question.
struct Message {
    std::string text, title;
    UiPort::Buttons buttons;
    UiPort::Icon icon;
};

class ScriptedUi : public UiPort {
public:
    std::vector<Message> shown;
    std::deque<Answer> answers;
    Answer message(const std::string& text, const std::string& title, Buttons buttons, Icon icon) override {
        shown.push_back({text, title, buttons, icon});
        // An Ok-only box is recorded but takes nothing from the queue, so tests queue answers for
        // real questions only.
        if (buttons == Buttons::Ok) return Answer::Ok;
        if (answers.empty()) {
            // ADD_FAILURE marks the test failed but lets it run on, hence the Cancel returned
            // below.
            ADD_FAILURE() << "unexpected question: " << text;
            return Answer::Cancel;
        }
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : shown) out.push_back(m.text);
        return out;
    }
};

class ScriptedDialogs : public DesignerDialogs {
public:
    std::deque<std::string> hostnames;
    std::vector<std::string> slot_texts;
    std::vector<SlotRow> last_slot_rows;
    std::deque<std::optional<InterfaceChoice>> interfaces;
    std::vector<std::vector<std::string>> offered;  // every list the interface dialog showed
    std::vector<bool> conn_type_shown;
    std::string save_as;
    int address_dialogs = 0;
    // Called as the slot and address dialogs come up, with the dialog's name.
    std::function<void(const std::string&)> opened;

    std::string ask_hostname(const std::string& proposed) override {
        // Recorded even when a scripted name replaces the proposal; with no name queued the
        // proposal is accepted.
        proposals.push_back(proposed);
        if (hostnames.empty()) return proposed;
        std::string h = hostnames.front();
        hostnames.pop_front();
        return h;
    }
    std::optional<std::vector<std::string>> choose_slots(const std::vector<SlotRow>& rows) override {
        if (opened) opened("slots");
        last_slot_rows = rows;
        std::vector<std::string> t = slot_texts;
        // Gives one text per row: missing ones become "(empty)", surplus ones are cut off. With
        // one text and three rows the last two are "(empty)".
        t.resize(rows.size(), "(empty)");
        return t;
    }
    std::optional<InterfaceChoice> choose_interface(const std::vector<std::string>& list, bool show, bool,
                                                    const std::string&) override {
        offered.push_back(list);
        conn_type_shown.push_back(show);
        // An empty queue acts like a queued nullopt: the dialog counts as cancelled.
        if (interfaces.empty()) return std::nullopt;
        auto c = interfaces.front();
        interfaces.pop_front();
        // Without the connection type choice a scripted kDce is overridden, so an Ethernet link
        // scripted as DCE is still stored as DTE.
        if (c && !show) c->conn_type = kDte;
        return c;
    }
    void configure_device(const std::string&, const std::string&) override {
        if (opened) opened("address");
        ++address_dialogs;
    }
    std::string save_network_as() override { return save_as; }
    std::string export_as() override { return export_file; }
    std::string export_file;
    std::vector<std::string> proposals;
};

class RecordingCanvas : public CanvasSink {
public:
    struct Text {
        int x, y;
        std::string text;
    };
    std::vector<Text> labels, erased, devices;
    int clears = 0;
    // Keeps erased, which therefore covers the whole test, while labels and devices hold only what
    // was drawn since the last clear.
    void clear() override {
        ++clears;
        labels.clear();
        devices.clear();
    }
    void draw_device(Kind, int x, int y, const std::string& h) override { devices.push_back({x, y, h}); }
    void print_label(int x, int y, const std::string& t) override { labels.push_back({x, y, t}); }
    void erase_label(int x, int y, const std::string& t) override { erased.push_back({x, y, t}); }
};

class DesignTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(env.root() / "db");
        // copy_file fails if the target exists, so each test needs a fresh root.
        fs::copy_file(program_dir() / kSeedDatabase, env.root() / "db" / "work.db");
        db.open((env.root() / "db" / "work.db").string());
        // A fixed seed makes the model's random choices the same in every run.
        random.seed(11);
        model.set_canvas(&canvas);
        marker = env.root() / "marlowtempstr.txt";
        model.set_marker(marker);
        model.load();
    }

    // Drops a model node at (x, y), answering the prompt with `name`.
    void place(const std::string& model_name, int x, int y, const std::string& name,
               std::vector<std::string> slots = {}) {
        dialogs.hostnames.push_back(name);
        dialogs.slot_texts = std::move(slots);
        model.drop(model_name, x, y);
    }
    std::pair<int, int> centre(const std::string& host) {
        int i = model.find_device(host);
        EXPECT_GE(i, 0) << host;
        if (i < 0) return {0, 0};
        // Steps from the icon's corner to its inside: a device at 300,100 gives 315,115.
        return {model.devices()[i].ix() + 15, model.devices()[i].iy() + 15};
    }
    // Draws a link: the connector dropped on `a`, then `b` clicked.
    void link(const std::string& connector, const std::string& a, const std::string& ia, const std::string& b,
              const std::string& ib, const char* ta = kDte, const char* tb = kDte) {
        // Both ends are queued up front, since the drop asks for the first and the click for the
        // second.
        dialogs.interfaces.push_back(InterfaceChoice{ia, ta});
        dialogs.interfaces.push_back(InterfaceChoice{ib, tb});
        auto [x1, y1] = centre(a);
        model.drop(connector, x1, y1);
        auto [x2, y2] = centre(b);
        Pointer p;
        model.mouse_move(false, x2, y2, p);
        model.mouse_down(true, false, x2, y2, connector);
    }
    // Joins columns with "|" and ends each row with a newline, as in "UA|UA\n"; NULL looks like
    // empty text, and no rows give an empty string.
    std::string rows(const std::string& sql, std::initializer_list<Value> values = {}) {
        std::string out;
        Stmt s = db.prepare(sql);
        s.bind_all(values);
        while (s.next()) {
            for (int i = 0; i < s.column_count(); ++i) out += (i ? "|" : "") + (s.is_null(i) ? "" : s.text(i));
            out += "\n";
        }
        return out;
    }

    // Declared first and so destroyed last, after the database inside its folder is closed.
    TempEnv env;
    Db db;
    std::mt19937 random;
    ScriptedUi ui;
    ScriptedDialogs dialogs;
    RecordingCanvas canvas;
    // Must follow db, ui, random and dialogs, because members are initialised in declaration
    // order.
    DesignModel model{db, ui, random, dialogs};
    std::filesystem::path marker;
};

}  // namespace velmora::test
