// kestrel-replay: the network designer without its window, driven by a list
// of actions.
//
//   kestrel-replay [--answers yes,no,...] [--seed N] < actions
//
// Works on a private copy of the seed database in a temporary data folder,
// from the design window's empty start. Each line of standard input is one
// action, its words split at blanks ("..." keeps blanks together):
//
//   place MODEL X Y HOSTNAME [MODULE...]   drop a model with its icon's corner
//                                          at X,Y; HOSTNAME answers the prompt,
//                                          each MODULE the slot rows in order
//                                          ("-" for none)
//   link CONNECTOR HOST1 IF1 TYPE1 HOST2 IF2 TYPE2
//                                          drop a connector on HOST1, click
//                                          HOST2; TYPE is DTE or DCE
//   move HOST X Y                          drag a device to X,Y
//   title TEXT, description TEXT           the lab title and description
//   export FILE                            the export button: the file dialog
//                                          answers FILE, the title and
//                                          description questions take the next
//                                          of --answers; the picture beside it
//                                          is drawn offscreen as the canvas
//                                          draws it
//   address HOST IF ADDRESS MASK          "IP Address Assign" for an interface
//                                          (IF "-": a switch's own address)
//   unlink HOST IF                         "Remove Connection" of a plain link
//   unlink HOST IF.N                       the subinterface link N of IF
//   remove HOST                            "Remove Device" (both confirmations
//                                          are answered Yes)
//   save FILE, open FILE                   the network map's save and open
//                                          buttons, their dialogs answering FILE
//
// Message boxes go to standard error; questions take the next of --answers,
// and a question with no answer left ends the run with status 3. At the end
// the design tables devicenames, ip and sub_int_det are printed, each as its
// name and then one line per row, values joined by "|".
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/paths.h"
#include "common/startup.h"
#include "common/text.h"
#include "designer/canvasimage.h"
#include "designer/model.h"
#include "designer/replaytext.h"

namespace fs = std::filesystem;
using namespace velmora;
using namespace velmora::designer;

namespace {

struct NoAnswerLeft {};

class ReplayUi : public UiPort {
public:
    std::vector<Answer> answers;
    std::size_t next = 0;
    bool forced_yes = false;  // the confirmations of the removals
    Answer message(const std::string& text, const std::string& title, Buttons buttons, Icon) override {
        std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
        std::fflush(stderr);
        if (buttons == Buttons::Ok) return Answer::Ok;
        if (forced_yes) return Answer::Yes;
        if (next >= answers.size()) throw NoAnswerLeft{};
        return answers[next++];
    }
};

class ScriptDialogs : public DesignerDialogs {
public:
    std::string hostname;
    std::vector<std::string> modules;
    std::deque<InterfaceChoice> interfaces;
    std::string export_file;

    std::string export_as() override { return export_file; }
    std::string save_network_as() override { return export_file; }
    std::string open_network_file() override { return export_file; }
    std::string ask_hostname(const std::string&) override { return hostname; }
    std::optional<std::vector<std::string>> choose_slots(const std::vector<SlotRow>& rows) override {
        std::vector<std::string> texts;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            std::string m = k < modules.size() ? modules[k] : "-";
            texts.push_back(m == "-" ? "(empty)" : m);
        }
        return texts;
    }
    std::optional<InterfaceChoice> choose_interface(const std::vector<std::string>& offered, bool show_conn_type,
                                                    bool, const std::string&) override {
        if (interfaces.empty()) return std::nullopt;
        InterfaceChoice c = interfaces.front();
        interfaces.pop_front();
        if (!show_conn_type) c.conn_type = kDte;
        bool found = false;
        for (const auto& o : offered) found = found || o == c.interface;
        if (!found) {
            std::fprintf(stderr, "kestrel-replay: %s is not offered (offered: %s); the dialog is cancelled\n",
                         c.interface.c_str(), join(offered, ", ").c_str());
            return std::nullopt;
        }
        return c;
    }
};

int usage(const std::string& why) {
    std::fprintf(stderr,
                 "kestrel-replay: %s\n"
                 "usage: kestrel-replay [--answers yes,no,...] [--seed N] < actions\n",
                 why.c_str());
    return 2;
}

std::optional<int> number(const std::string& s) {
    if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoi(s);
}

std::optional<std::string> conn_type(const std::string& s) {
    if (iequals(s, "DTE")) return std::string(kDte);
    if (iequals(s, "DCE")) return std::string(kDce);
    return std::nullopt;
}

// Checks an action's words; the reason when it is malformed.
std::string check_action(const std::vector<std::string>& w) {
    if (w.empty()) return {};
    const std::string& a = w[0];
    if (a == "place") {
        if (w.size() < 5) return "place takes MODEL X Y HOSTNAME [MODULE...]";
        if (!number(w[2]) || !number(w[3])) return "place takes whole numbers X and Y";
    } else if (a == "link") {
        if (w.size() != 8) return "link takes CONNECTOR HOST1 IF1 TYPE1 HOST2 IF2 TYPE2";
        if (!connector(w[1])) return "unknown connector " + w[1];
        if (!conn_type(w[4]) || !conn_type(w[7])) return "link takes DTE or DCE as TYPE";
    } else if (a == "move") {
        if (w.size() != 4 || !number(w[2]) || !number(w[3])) return "move takes HOST X Y";
    } else if (a == "address") {
        if (w.size() != 5) return "address takes HOST IF ADDRESS MASK";
    } else if (a == "unlink") {
        if (w.size() != 3) return "unlink takes HOST IF or HOST IF.N";
    } else if (a == "remove") {
        if (w.size() != 2) return "remove takes HOST";
    } else if (a == "export" || a == "save" || a == "open") {
        if (w.size() != 2) return a + " takes FILE";
    } else if (a == "title" || a == "description") {
        if (w.size() != 2) return a + " takes one TEXT (quote it when it holds blanks)";
    } else {
        return "unknown action " + a;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption seed_option("seed", "", "number"), answers_option("answers", "", "list");
    parser.addOptions({seed_option, answers_option});
    if (!parser.parse(arguments)) return usage(parser.errorText().toStdString());
    if (!parser.positionalArguments().isEmpty())
        return usage("unknown option " + parser.positionalArguments().front().toStdString());

    std::optional<unsigned long> seed;
    for (const QString& v : parser.values(seed_option)) {
        const std::string n = v.toStdString();
        if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos)
            return usage("--seed takes a number");
        seed = std::stoul(n);
    }
    ReplayUi ui;
    for (const QString& list : parser.values(answers_option)) {
        std::string unknown;
        const auto answers = parse_answers(list.toStdString(), unknown);
        if (!answers) return usage("unknown answer \"" + unknown + "\" (yes, no, cancel, ok)");
        ui.answers.insert(ui.answers.end(), answers->begin(), answers->end());
    }

    std::vector<std::vector<std::string>> actions;
    {
        std::string line;
        int n = 0;
        while (std::getline(std::cin, line)) {
            ++n;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            auto words = split_action(line);
            if (!words) return usage("line " + std::to_string(n) + ": a quote is not closed");
            if (std::string why = check_action(*words); !why.empty())
                return usage("line " + std::to_string(n) + ": " + why);
            if (!words->empty()) actions.push_back(std::move(*words));
        }
    }

    std::optional<PrivateUserFolders> tmp;
    App app;
    app.ui = &ui;
    try {
        tmp.emplace("kestrel-replay");
        app.program_folder = program_folder();
        app.data_folder = data_folder();
        start_database(app.db, app.program_folder, app.data_folder, settings_file("velmora"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrel-replay: start-up failed: %s\n", e.what());
        return 1;
    }
    if (seed) app.state.random.seed(*seed);

    // An export draws its picture: the canvas, offscreen, draws along from
    // the start.
    bool exports = false;
    for (const auto& w : actions) exports = exports || w[0] == "export";
    std::unique_ptr<QGuiApplication> gui;
    if (exports) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("XDG_RUNTIME_DIR", tmp->path().c_str(), 0);
        gui = std::make_unique<QGuiApplication>(argc, argv);
    }

    ScriptDialogs dialogs;
    DesignModel model(app.db, ui, app.state.random, dialogs);
    std::optional<OffscreenCanvas> canvas;
    if (exports) {
        try {
            canvas.emplace(model, app.program_folder);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kestrel-replay: start-up failed: %s\n", e.what());
            return 1;
        }
        model.set_canvas(&*canvas);
        model.picture_bytes = [&canvas](const std::filesystem::path& file) { return canvas->picture_bytes(file); };
    }
    int status = 0;
    std::string selected_node;  // the tree keeps the node dragged last selected
    try {
        model.load();
        for (const auto& w : actions) {
            const std::string& a = w[0];
            if (a == "place") {
                selected_node = w[1];
                dialogs.hostname = w[4];
                dialogs.modules.assign(w.begin() + 5, w.end());
                model.drop(selected_node, *number(w[2]), *number(w[3]));
            } else if (a == "link") {
                int from = model.find_device(w[2]);
                int to = model.find_device(w[5]);
                if (from < 0 || to < 0) {
                    std::fprintf(stderr, "kestrel-replay: no device %s\n", (from < 0 ? w[2] : w[5]).c_str());
                    continue;
                }
                dialogs.interfaces = {{w[3], *conn_type(w[4])}, {w[6], *conn_type(w[7])}};
                selected_node = w[1];
                const auto& d1 = model.devices()[from];
                model.drop(selected_node, d1.ix() + kDeviceBox / 2, d1.iy() + kDeviceBox / 2);
                if (model.link_in_progress) {
                    const auto& d2 = model.devices()[to];
                    Pointer p;
                    model.mouse_move(false, d2.ix() + kDeviceBox / 2, d2.iy() + kDeviceBox / 2, p);
                    model.mouse_down(true, false, d2.ix() + kDeviceBox / 2, d2.iy() + kDeviceBox / 2, selected_node);
                }
                dialogs.interfaces.clear();
            } else if (a == "move") {
                int i = model.find_device(w[1]);
                if (i < 0) {
                    std::fprintf(stderr, "kestrel-replay: no device %s\n", w[1].c_str());
                    continue;
                }
                const auto& d = model.devices()[i];
                const int cx = d.ix() + kDeviceBox / 2, cy = d.iy() + kDeviceBox / 2;
                model.mouse_down(true, false, cx, cy, selected_node);
                Pointer p;
                if (model.mouse_move(true, cx + 1, cy + 1, p)) model.drop(selected_node, *number(w[2]), *number(w[3]));
                model.end_move();
            } else if (a == "export") {
                dialogs.export_file = w[1];
                model.export_lab();
            } else if (a == "address") {
                int i = model.find_device(w[1]);
                if (i < 0) {
                    std::fprintf(stderr, "kestrel-replay: no device %s\n", w[1].c_str());
                    continue;
                }
                model.assign_address(w[1], model.devices()[i].model, w[2] == "-" ? w[1] + " IP Configuration" : w[2], w[3],
                                     w[4]);
            } else if (a == "unlink") {
                const auto dot = w[2].rfind('.');
                const auto n = dot == std::string::npos ? std::nullopt : number(w[2].substr(dot + 1));
                if (!n && !model.subinterface_links(w[1], w[2]).empty()) {
                    // The window offers such an interface's links one by one; taking
                    // the interface itself away would leave them behind.
                    std::fprintf(stderr, "kestrel-replay: %s %s carries subinterface links: unlink %s.N\n",
                                 w[1].c_str(), w[2].c_str(), w[2].c_str());
                    continue;
                }
                ui.forced_yes = true;
                if (n)
                    model.remove_subinterface(w[1], w[2].substr(0, dot), *n);
                else
                    model.remove_connection(w[1], w[2]);
                ui.forced_yes = false;
            } else if (a == "remove") {
                int i = model.find_device(w[1]);
                if (i < 0) {
                    std::fprintf(stderr, "kestrel-replay: no device %s\n", w[1].c_str());
                    continue;
                }
                model.select_for_popup(i);
                ui.forced_yes = true;
                model.remove_device();
                ui.forced_yes = false;
            } else if (a == "save") {
                dialogs.export_file = w[1];
                model.save_network();
            } else if (a == "open") {
                dialogs.export_file = w[1];
                model.open_network(true);
            } else if (a == "title") {
                model.title_hint_cleared = true;
                model.title_text = filter_title(w[1]);
            } else if (a == "description") {
                model.description_hint_cleared = true;
                model.description_text = w[1];
            }
        }
    } catch (const NoAnswerLeft&) {
        std::fprintf(stderr, "kestrel-replay: a question found no answer left\n");
        status = 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrel-replay: %s\n", e.what());
        status = 1;
    }
    model.set_canvas(nullptr);
    std::string out;
    for (const char* table : {"devicenames", "ip", "sub_int_det"}) out += dump_table(app.db, table);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return status;
}
