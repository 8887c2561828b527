// The simulator's main window with its shell windows, on a private database,
// for the window tests. Messages are recorded and questions answered No.
#pragma once

#include <QApplication>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/areas.h"
#include "common/paths.h"
#include "common/startup.h"
#include "common/uiport.h"
#include "console/ui/frmroutsim.h"
#include "interpreter/tree.h"
#include "shell/frmkestrelmain.h"
#include "shell/shellwindows.h"
#include "support/testenv.h"

namespace velmora::test {

// Records each message with its title, so that no box waits for a user during a test.
class RecordingUi : public UiPort {
public:
    std::vector<std::pair<std::string, std::string>> shown;  // text, title
    Answer message(const std::string& text, const std::string& title, Buttons buttons, Icon) override {
        shown.emplace_back(text, title);
        // A box with a lone Ok button gets Ok; every other set of buttons gets No.
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
};

// The member order matters: env comes first, so its folders are set before any path is asked for,
// and it goes last, after the window and the application.
struct ShellRig {
    TempEnv env;
    App app;
    RecordingUi ui;
    std::unique_ptr<FrmKestrelMain> main;
    ShellWindows* shell = nullptr;

    ShellRig() {
        app.ui = &ui;
        app.program_folder = program_dir();
        app.data_folder = data_folder();
        install_areas(app.hooks);
        start_database(app.db, app.program_folder, app.data_folder, settings_file("velmora"));
        command_tree(app);
        main = std::make_unique<FrmKestrelMain>(app);
        // Replaced by an empty function, so a window that calls it does not end the test program.
        main->end_process = [] {};
        shell = install_shell_windows(app, *main);
        main->show();
    }
    ~ShellRig() {
        // The main window is left out because the unique_ptr deletes it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main.get() && w->testAttribute(Qt::WA_DeleteOnClose)) w->close();
        if (main && main->console()) main->console()->close();
        // Delete-on-close windows are deleted through a posted event; it is delivered here while
        // app and main still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ShellRig(const ShellRig&) = delete;
    ShellRig& operator=(const ShellRig&) = delete;
};

}  // namespace velmora::test
