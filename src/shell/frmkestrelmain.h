// The simulator's main window: a menu bar, a rule under it and a status bar
// for menu hints. From its menus the learner opens the console in one of the
// three simulator modes, starts the network designer, opens the manuals, the
// help and the About box, and leaves the program.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <filesystem>
#include <functional>

#include "common/app.h"
#include "console/ui/frmroutsim.h"
#include "shell/frmabout.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;

namespace velmora {

class FrmRoutSim;
class LineControl;

class FrmKestrelMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmKestrelMain(App& app);

    // Menus and items, named as the window's design names them.
    QMenu* mnuRsim = nullptr;       // &Simulator
    QAction* mnuKestrel = nullptr;  // Network Simulator
    QAction* mnuRoutSim = nullptr;  // Router Simulator
    QAction* mnuSwitSim = nullptr;  // Switch Simulator
    QAction* mnuex = nullptr;       // separator
    QAction* mnuExit = nullptr;
    QMenu* mnunwdes = nullptr;  // &Network Designer
    QAction* mnuload = nullptr;
    QMenu* mnulabman = nullptr;  // &Manuals
    QAction* mnunetwork = nullptr;
    QAction* mnuzeltaman = nullptr;
    QMenu* mnuhelp = nullptr;  // &Help
    QAction* mnucont = nullptr;
    QAction* mnudisc = nullptr;
    QAction* mnuabout = nullptr;

    QWidget* client = nullptr;  // the client area below the menus
    LineControl* Line1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* panel1 = nullptr;  // the status bar's one panel

    FrmRoutSim* console() const { return console_; }
    FrmAbout* about() const { return about_; }

    // Ends the process after an exit answered Yes; the tests replace it.
    std::function<void()> end_process;

public slots:
    void mnuKestrel_Click();
    void mnuRoutSim_Click();
    void mnuSwitSim_Click();
    void mnuload_Click();
    void mnunetwork_Click();
    void mnuzeltaman_Click();
    void mnucont_Click();
    void mnudisc_Click();
    void mnuabout_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::filesystem::path marker_folder() const;
    void form_resize();
    void place_status_bar();
    void open_console();
    void missing(const char* what);
    void call(const WindowHooks::Open& hook, const char* what);

    App& app_;
    QPointer<FrmRoutSim> console_;
    QPointer<FrmAbout> about_;
    bool shown_once_ = false;
};

}  // namespace velmora
