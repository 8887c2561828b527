// velmora: the simulator program.
#include <QApplication>

#include <fmt/format.h>

#include <memory>

#include "app/areas.h"
#include "common/app.h"
#include "common/paths.h"
#include "common/startup.h"
#include "designer/install.h"
#include "formkit/qtuiport.h"
#include "interpreter/tree.h"
#include "shell/frmkestrelmain.h"
#include "shell/shellwindows.h"
#include "shell/singlestart.h"

using namespace velmora;

int main(int argc, char** argv) {
    // The application object exists before any message box, so the startup failures below can be
    // shown although no main window has been built yet.
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("velmora");
    QApplication::setOrganizationName("velmora");

    App app;
    install_areas(app.hooks);
    designer::install_designer(app.hooks);
    QtUiPort ui;
    app.ui = &ui;
    app.program_folder = program_folder();
    app.data_folder = data_folder();
    std::unique_ptr<DataFolderLock> lock;  // held until the simulator ends
    try {
        // Taken before start_database, so that a second process over the same data folder is
        // turned away before it starts the database.
        lock = std::make_unique<DataFolderLock>(app.data_folder);
        start_database(app.db, app.program_folder, app.data_folder, settings_file("velmora"));
        command_tree(app);  // read once, before the first typed line
    } catch (const StartupError& e) {
        // A second start: the running simulator comes forward, and that is all.
        if (e.code() == kAlreadyRunning && ask_running_simulator_forward(running_simulator_socket(app.data_folder)))
            return 0;
        // Every other startup failure lands here, and so does a second start whose request to the
        // running simulator failed; the user then sees the error instead of nothing.
        ui.message(fmt::format("Error {}: {}", e.code(), e.what()), kApplicationTitle, UiPort::Buttons::Ok,
                   UiPort::Icon::Critical);
        return 1;
    } catch (const std::exception& e) {
        ui.message(fmt::format("The command tree of the simulation database cannot be read: {}", e.what()),
                   kApplicationTitle, UiPort::Buttons::Ok, UiPort::Icon::Critical);
        return 1;
    }

    // Declared after app and ui, so it is destroyed before both of them.
    FrmKestrelMain main_window(app);
    ui.set_parent(&main_window);
    install_shell_windows(app, main_window);
    // Uses the socket name a second start asks above; both sides derive it from the data folder,
    // so they meet only when that folder is the same.
    RunningSimulator running(running_simulator_socket(app.data_folder));
    main_window.show();
    return QApplication::exec();
}
