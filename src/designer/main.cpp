// KestrelDesActxexeprj: the network designer. Started by the simulator with
// `--desmaincall NAME`: it opens the shared database, shows the design window
// and reports "shown PID" (or "error TEXT") on the local socket NAME. Started
// without it, it does the same and reports failures in a message box.
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <fmt/format.h>

#include <random>
#include <string>

#include "common/paths.h"
#include "common/session.h"
#include "designer/model.h"
#include "designer/start.h"
#include "designer/ui/frmdesmain.h"
#include "formkit/qtuiport.h"

using namespace velmora;
using namespace velmora::designer;

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(kDesignerProgram);
    QApplication::setOrganizationName("velmora");

    // Other arguments are passed over.
    QCommandLineParser parser;
    const QCommandLineOption call_option("desmaincall", "", "socket"), screen_option("screenmode", "", "mode");
    parser.addOptions({call_option, screen_option});
    parser.parse(QCoreApplication::arguments());
    const std::string socket_name = parser.value(call_option).toStdString();
    // --screenmode is kept for the caller; nothing reads it.

    QtUiPort ui;
    auto fail = [&](const std::string& text) {
        if (socket_name.empty() || !report_to_simulator(socket_name, "error " + text))
            ui.message(text, kDesignerTitle, UiPort::Buttons::Ok, UiPort::Icon::Critical);
        return 1;
    };

    const auto folder = program_folder();
    const auto data = data_folder();
    Db db;
    try {
        open_designer_database(db, folder, settings_file("velmora"));
    } catch (const StartupError& e) {
        return fail(fmt::format("Error {}: {}", e.code(), e.what()));
    } catch (const std::exception& e) {
        return fail(e.what());
    }


    std::mt19937 random{std::random_device{}()};
    std::unique_ptr<FrmDesMain> window;
    try {
        // The map and export dialogs start where the simulator's file
        // dialogs last were, and leave their folder for them in turn: a lab
        // exported here is found by Open Exported File.
        window = std::make_unique<FrmDesMain>(db, ui, random, folder, data / kDesignerMarkerFile,
                                              settings_file(kDesignerProgram), settings_file("velmora"));
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    ui.set_parent(window.get());
    window->show();
    if (!socket_name.empty())
        QTimer::singleShot(0, [&] {
            report_to_simulator(socket_name, "shown " + std::to_string(QCoreApplication::applicationPid()));
        });
    return QApplication::exec();
}
