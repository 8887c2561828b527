// The windows around the console that the main window's menus and the
// console's buttons open: the lab manual, the Networking Essentials manual,
// the lab chooser, the network diagram and the help window. One object per
// main window keeps them and fills the registry's window hooks.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <filesystem>

#include "common/app.h"

class QWidget;

namespace velmora {

class FrmKestrelMain;
class FrmRoutSim;
class FrmManual;
class FrmViewAndLoadLab;
class FrmNetDgm1;
class FrmHelp;

class ShellWindows : public QObject {
    Q_OBJECT
public:
    ShellWindows(App& app, FrmKestrelMain* main_window);

    App& app() { return app_; }
    FrmKestrelMain* main_window() const { return main_; }
    // The open console, if any.
    FrmRoutSim* console() const;
    // The open console, opened in network mode when there is none.
    FrmRoutSim* ensure_console();

    // A file of the program folder ("labs/Zelta-Manual.pdf").
    QString program_file(const char* relative) const;

    // The openers behind the hooks.
    void open_lab_manual_from_main();
    void open_networking_essentials();
    void open_lab_manual_from_console();
    void show_network_diagram();
    void close_console_windows();
    void open_help(const char* page);

    // The lab manual, loaded (not shown) when it is not.
    FrmManual* labs();
    FrmManual* labs_if_loaded() const;
    FrmManual* essentials() const;
    FrmViewAndLoadLab* chooser() const;
    FrmViewAndLoadLab* open_chooser();
    FrmNetDgm1* diagram() const;
    FrmHelp* help() const;

private:
    bool reader_accepts(const QString& manual);

    App& app_;
    FrmKestrelMain* main_;
    QPointer<FrmManual> labs_;
    QPointer<FrmManual> essentials_;
    QPointer<FrmViewAndLoadLab> chooser_;
    QPointer<FrmNetDgm1> diagram_;
    QPointer<FrmHelp> help_;
};

// Creates the windows' keeper as a child of the main window and fills the
// window hooks it builds (manuals, diagram, help, closing with the console).
ShellWindows* install_shell_windows(App& app, FrmKestrelMain& main_window);

}  // namespace velmora
