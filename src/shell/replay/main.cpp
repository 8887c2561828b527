// velmora-replay: the console without its window, driven by a key script.
//
//   velmora-replay [--mode network|router|switch] [--open FILE.exp] [--load FILE.con]
//                  [--lab TITLE] [--save FILE.con] [--answers yes,no,...] [--seed N] < script
//
// Starts as the simulator does, on a private copy of the database in a
// temporary data folder, loads the console in the chosen mode, types the
// script and prints the console text with line ends as "\n". Message boxes go
// to standard error; questions take the next of --answers, and a question with
// no answer left ends the run with status 3. --seed N seeds the random
// generator (the generated MAC addresses) so that runs repeat exactly.
// {Device NAME} in the script moves the console to the device NAME as a
// click on its hot spot in the network diagram does.
#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/areas.h"
#include "common/app.h"
#include "common/paths.h"
#include "common/startup.h"
#include "common/text.h"
#include "console/console.h"
#include "console/keyscript.h"
#include "interpreter/tree.h"
#include "networkfiles/loaders.h"
#include "networkfiles/network.h"
#include "shell/netdiagram.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// Thrown through the console when a question finds no answer; deliberately
// not a std::exception, so that nothing on the way takes it for a failed line.
struct NoAnswerLeft {};

class ReplayUi : public UiPort {
public:
    std::vector<Answer> answers;
    std::size_t next = 0;

    Answer message(const std::string& text, const std::string& title, Buttons buttons, Icon) override {
        fmt::print(stderr, "[{}] {}\n", title, text);
        std::fflush(stderr);
        if (buttons == Buttons::Ok) return Answer::Ok;
        if (next >= answers.size()) throw NoAnswerLeft{};
        return answers[next++];
    }
};

int usage(const std::string& why) {
    fmt::print(stderr,
               "velmora-replay: {}\n"
               "usage: velmora-replay [--mode network|router|switch] [--open FILE.exp] [--load FILE.con]\n"
               "                      [--lab TITLE] [--save FILE.con] [--answers yes,no,...] [--seed N] < script\n",
               why);
    return 2;
}

// Load Config or Open Exported File; a refused file is reported and the
// network stays as it was.
void load_network_file(App& app, console::Console& con, const std::string& file, bool config) {
    try {
        if (config)
            load_config(app, file);
        else
            open_exported_file(app, file);
        con.form().loaded_file_path = file;
    } catch (const NetworkFileError& e) {
        report_network_file_error(app, e.what());
    }
}

// A stretch of the script: its keys, then the device the console moves to
// (empty for the last stretch).
struct Stretch {
    std::vector<console::Key> keys;
    std::string device;
};

// Splits the script at its {Device NAME} names. Throws KeyScriptError.
std::vector<Stretch> parse_script(std::string_view script) {
    static constexpr std::string_view kDevice = "{Device ";
    std::vector<Stretch> out;
    std::size_t from = 0, i = 0;
    while (i < script.size()) {
        if (script.substr(i, 3) == "{{}") {
            i += 3;
            continue;
        }
        if (script.substr(i, kDevice.size()) != kDevice) {
            ++i;
            continue;
        }
        std::size_t close = script.find('}', i);
        if (close == std::string_view::npos)
            throw console::KeyScriptError("unclosed key name at offset " + std::to_string(i));
        std::string name(trim(script.substr(i + kDevice.size(), close - i - kDevice.size())));
        if (name.empty()) throw console::KeyScriptError("{Device} names no device");
        out.push_back({console::parse_key_script(script.substr(from, i - from)), name});
        from = i = close + 1;
    }
    out.push_back({console::parse_key_script(script.substr(from)), {}});
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption mode_option("mode", "", "mode"), open_option("open", "", "file"),
        load_option("load", "", "file"), lab_option("lab", "", "title"), save_option("save", "", "file"),
        seed_option("seed", "", "number"), answers_option("answers", "", "list");
    parser.addOptions({mode_option, open_option, load_option, lab_option, save_option, seed_option, answers_option});
    if (!parser.parse(arguments)) return usage(parser.errorText().toStdString());
    if (!parser.positionalArguments().isEmpty())
        return usage("unknown option " + parser.positionalArguments().front().toStdString());

    // A value given twice: the last one holds (every --answers list counts).
    auto last = [&](const QCommandLineOption& o) { return parser.value(o).toStdString(); };
    std::string mode = "network";
    for (const QString& m : parser.values(mode_option)) {
        mode = m.toStdString();
        if (mode != "network" && mode != "router" && mode != "switch")
            return usage("--mode takes network, router or switch");
    }
    const std::string open_file = last(open_option), load_file = last(load_option), lab = last(lab_option),
                      save_file = last(save_option);
    std::optional<unsigned long> seed;
    for (const QString& v : parser.values(seed_option)) {
        const std::string n = v.toStdString();
        if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos || n.size() > 9)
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

    std::string script((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    std::vector<Stretch> stretches;
    try {
        stretches = parse_script(script);
    } catch (const console::KeyScriptError& e) {
        return usage(std::string("key script: ") + e.what());
    }

    std::optional<PrivateUserFolders> tmp;
    App app;
    app.ui = &ui;
    try {
        tmp.emplace("velmora-replay");
        app.program_folder = program_folder();
        app.data_folder = data_folder();
        start_database(app.db, app.program_folder, app.data_folder, settings_file("velmora"));
        command_tree(app);
    } catch (const std::exception& e) {
        fmt::print(stderr, "velmora-replay: start-up failed: {}\n", e.what());
        return 1;
    }

    install_areas(app.hooks);
    if (seed) app.state.random.seed(*seed);
    app.state.session.router_sim_mode = mode == "router";
    app.state.session.switch_sim_mode = mode == "switch";
    console::Console con(app);
    int status = 0;
    try {
        try {
            con.load();
        } catch (const std::exception& e) {
            fmt::print(stderr, "velmora-replay: the console cannot be loaded: {}\n", e.what());
            return 1;
        }
        if (!open_file.empty()) load_network_file(app, con, open_file, false);
        if (!load_file.empty()) load_network_file(app, con, load_file, true);
        if (!lab.empty())
            if (auto full = load_lab(app, lab)) con.form().loaded_file_path = full->string();
        for (const Stretch& part : stretches) {
            for (const console::Key& k : part.keys) con.press(k);
            if (!part.device.empty() && !select_device(app, &con, device_hostname(app, part.device)))
                fmt::print(stderr, "velmora-replay: no device {}\n", part.device);
        }
        if (!save_file.empty()) {
            try {
                save_config(app, save_file);
            } catch (const NetworkFileError& e) {
                report_network_file_error(app, e.what());
            }
        }
    } catch (const NoAnswerLeft&) {
        fmt::print(stderr, "velmora-replay: a question found no answer left\n");
        status = 3;
    }
    std::string out = con.screen();
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return status;
}
