/*
 * Runs the main window and hands the user on to the simulator's other windows. A menu click either
 * sets the two mode flags in the shared session and builds the console, or goes through a hook in
 * app_.hooks.windows; an unset hook ends in a message. Resizes and state changes rescale the form
 * and record the window state that the manual windows read later. The status bar appears when a
 * top-level menu opens and goes away on mouse activity over the client area. Closing asks first,
 * then refuses while the designer's marker says it is open.
 */
#include "shell/frmkestrelmain.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "common/paths.h"
#include "console/ui/frmroutsim.h"
#include "formkit/modresize.h"
#include "formkit/placement.h"
#include "shell/designermarker.h"
#include "shell/frmabout.h"
#include "shell/menuhints.h"

namespace velmora {

namespace {

constexpr const char* kSection = "frmkestrelmain";
// At 96 dots per inch a pixel is 15 twips, which would make the bar 25 pixels high.
constexpr int kStatusBarHeight = 375;  // twips

// With VELMORA_REPORT_SHOWN naming a file, the first show of the main window
// writes the monotonic clock (nanoseconds) into it and ends the program: the
// start-up benchmark measures the launcher against it.
void report_first_show() {
    const char* path = std::getenv("VELMORA_REPORT_SHOWN");
    // Unset and empty both mean a normal run, which goes on untouched.
    if (!path || !*path) return;
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    {
        // The inner block closes the stream, and so flushes it, before the exit is requested.
        std::ofstream out(path, std::ios::trunc);
        // The long long factor keeps the product in 64 bits: 12 s and 345 ns are written as
        // 12000000345.
        out << static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec << '\n';
    }
    QCoreApplication::exit(0);
}

}  // namespace

// The child widgets are built before the placement is restored, because the resize path reads
// client and StatusBar1 without a null check.
FrmKestrelMain::FrmKestrelMain(App& app) : app_(app) {
    setObjectName("frmkestrelmain");
    setWindowTitle("Network Simulator");
    setWindowIcon(program_icon());
    end_process = [] { QCoreApplication::exit(0); };
    // Designed at left 60, top 630, 11880 x 8115 twips.
    resize(twips_to_px(11880), twips_to_px(8115));
    move(twips_to_px(60), twips_to_px(630));

    client = new QWidget(this);
    client->setObjectName("client");
    client->setProperty("resizerSkip", true);
    // Without tracking, Qt sends mouse moves only while a button is held, and eventFilter could
    // not hide the status bar on a plain hover.
    client->setMouseTracking(true);
    client->installEventFilter(this);
    setCentralWidget(client);

    // Line1: a rule across the top of the client area, 3 pixels wide, in the
    // colour of active title bars.
    Line1 = new LineControl(client);
    Line1->setObjectName("Line1");
    Line1->set_border_width(3);
    Line1->set_color(palette().color(QPalette::Active, QPalette::Highlight));
    Line1->set_line(0, 0, twips_to_px(11880), 0);

    // StatusBar1: aligned to the bottom edge; its one panel is as wide as the bar.
    StatusBar1 = new QStatusBar(client);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setProperty("resizerSkip", true);  // placed by its alignment
    StatusBar1->setSizeGripEnabled(false);
    panel1 = new QLabel(StatusBar1);
    panel1->setObjectName("Panel1");
    panel1->setFrameShape(QFrame::Panel);
    panel1->setFrameShadow(QFrame::Sunken);
    panel1->setTextFormat(Qt::PlainText);
    // The stretch factor of 1 is what makes the panel take the full width.
    StatusBar1->addWidget(panel1, 1);

    // Adds a top-level menu and gives the menu and its action the same object name, so either can
    // be found by it.
    auto top = [this](const char* name, const char* caption) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        // Opening a top-level menu shows the status bar, so a hint is visible.
        connect(m, &QMenu::aboutToShow, this, [this] { StatusBar1->show(); });
        return m;
    };
    auto item = [](QMenu* m, const char* name, const char* caption) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    mnuRsim = top("mnuRsim", "&Simulator");
    mnuKestrel = item(mnuRsim, "mnuKestrel", "&Network Simulator");
    mnuRoutSim = item(mnuRsim, "mnuRoutSim", "&Router Simulator");
    mnuSwitSim = item(mnuRsim, "mnuSwitSim", "&Switch Simulator");
    mnuex = mnuRsim->addSeparator();
    mnuex->setObjectName("mnuex");
    mnuExit = item(mnuRsim, "mnuExit", "E&xit");
    mnunwdes = top("mnunwdes", "&Network Designer");
    mnuload = item(mnunwdes, "mnuload", "Open Network Designer");
    mnulabman = top("mnulabman", "&Manuals");
    mnunetwork = item(mnulabman, "mnunetwork", "&Networking Essentials");
    mnuzeltaman = item(mnulabman, "mnuzeltaman", "&Lab Exercises");
    mnuhelp = top("mnuhelp", "&Help");
    mnucont = item(mnuhelp, "mnucont", "&Contents");
    mnudisc = item(mnuhelp, "mnudisc", "&Disclaimer");
    mnuabout = item(mnuhelp, "mnuabout", "&About");

    connect(mnuKestrel, &QAction::triggered, this, &FrmKestrelMain::mnuKestrel_Click);
    connect(mnuRoutSim, &QAction::triggered, this, &FrmKestrelMain::mnuRoutSim_Click);
    connect(mnuSwitSim, &QAction::triggered, this, &FrmKestrelMain::mnuSwitSim_Click);
    // Exit goes through close(), so it meets the same question and designer check in closeEvent as
    // the title bar's close button.
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuload, &QAction::triggered, this, &FrmKestrelMain::mnuload_Click);
    connect(mnunetwork, &QAction::triggered, this, &FrmKestrelMain::mnunetwork_Click);
    connect(mnuzeltaman, &QAction::triggered, this, &FrmKestrelMain::mnuzeltaman_Click);
    connect(mnucont, &QAction::triggered, this, &FrmKestrelMain::mnucont_Click);
    connect(mnudisc, &QAction::triggered, this, &FrmKestrelMain::mnudisc_Click);
    connect(mnuabout, &QAction::triggered, this, &FrmKestrelMain::mnuabout_Click);

    // Form_Load.
    restore_window_placement(*this, kSection, settings_file("velmora"), form_resizer(app_));
    StatusBar1->hide();
    place_status_bar();
    // Done before the menus can be used, since mnuload_Click and closeEvent both ask designer_open
    // about this same folder.
    remove_stale_designer_marker(marker_folder());
    install_menu_hints(*menuBar(), *panel1);
}

// The per-user data folder holds the designer marker.
std::filesystem::path FrmKestrelMain::marker_folder() const {
    // A folder set on the App wins; an empty one falls back to the general data_folder().
    return app_.data_folder.empty() ? data_folder() : app_.data_folder;
}

// ----------------------------------------------------------- resize, mouse

void FrmKestrelMain::form_resize() {
    form_resizer(app_).resize_form(*this);
    // The session keeps "1" for minimized, "2" for maximized and "0" for the rest. Minimized is
    // tested first, so a maximized window that is then minimized gives "1". The manual windows
    // compare this text with "2" when they open.
    app_.state.session.main_window_state = isMinimized() ? "1" : isMaximized() ? "2" : "0";
}

void FrmKestrelMain::place_status_bar() {
    // The bar is a plain child of client, outside any layout, so its place is computed by hand:
    // with a client 500 high and a bar 25 high, its top is at 475.
    const int h = twips_to_px(kStatusBarHeight);
    StatusBar1->setGeometry(0, client->height() - h, client->width(), h);
}

void FrmKestrelMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    place_status_bar();
    form_resize();
}

void FrmKestrelMain::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // A state change is handled apart from resizing so that the session's record follows it even
    // when no new size arrives.
    if (e->type() == QEvent::WindowStateChange) form_resize();
}

void FrmKestrelMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The window is hidden and shown again around the other windows; the flag limits the report to
    // the first show.
    if (!shown_once_) {
        shown_once_ = true;
        // The zero timer lets this show event finish and control return to the event loop before
        // the clock is read.
        QTimer::singleShot(0, this, [] { report_first_show(); });
    }
}

bool FrmKestrelMain::eventFilter(QObject* o, QEvent* e) {
    if (o == client) {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove: StatusBar1->hide(); break;
            // The layout can size client after the window's own resizeEvent has run, so the bar is
            // placed again from the client's new size.
            case QEvent::Resize: place_status_bar(); break;
            default: break;
        }
    }
    // Nothing is swallowed: the events handled above still go on to client.
    return QMainWindow::eventFilter(o, e);
}

// ---------------------------------------------------------- simulator modes

void FrmKestrelMain::open_console() {
    // Callers set the mode flags before this call. If the constructor throws, console_ keeps its
    // earlier value, the flags are cleared and this window is enabled again, which undoes the
    // setEnabled(false) of the router and switch modes.
    try {
        console_ = new FrmRoutSim(app_, this);
    } catch (const std::exception& e) {
        // The console could not be loaded: the main window stays in charge.
        log_failed_statement("open the console", e);
        app_.state.session.router_sim_mode = false;
        app_.state.session.switch_sim_mode = false;
        app_.ui->message(e.what(), kApplicationTitle, UiPort::Buttons::Ok, UiPort::Icon::Critical);
        setEnabled(true);
        // The show is put off because mnuKestrel_Click calls hide() after open_console returns; a
        // direct show() would be undone by it.
        QTimer::singleShot(0, this, [this] { show(); });
        return;
    }
    console_->show();
}

void FrmKestrelMain::mnuKestrel_Click() {
    // Both flags false stand for the network mode. Unlike the other two modes, this one leaves the
    // main window enabled while it is hidden.
    app_.state.session.router_sim_mode = false;
    app_.state.session.switch_sim_mode = false;
    open_console();
    hide();
}

void FrmKestrelMain::mnuRoutSim_Click() {
    app_.state.session.router_sim_mode = true;
    app_.state.session.switch_sim_mode = false;
    setEnabled(false);
    hide();
    open_console();
}

void FrmKestrelMain::mnuSwitSim_Click() {
    setEnabled(false);
    hide();
    app_.state.session.router_sim_mode = false;
    app_.state.session.switch_sim_mode = true;
    open_console();
}

// ------------------------------------------------- designer, manuals, help

void FrmKestrelMain::mnuload_Click() {
    // The marker is checked before the hook, so a second click cannot start another designer while
    // the first counts as open.
    if (designer_open(marker_folder())) {
        app_.ui->message("Already opened");
        return;
    }
    if (!app_.hooks.windows.open_network_designer) {
        missing("The Network Designer");
        return;
    }
    const WindowHooks::DesignerStart start = app_.hooks.windows.open_network_designer(app_);
    // A start without a positive process id counts as a failure too, because the marker written
    // below needs the id.
    if (!start.started || start.pid <= 0) {
        app_.ui->message("The Network Designer could not be started: " +
                             (start.error.empty() ? std::string("no reason given") : start.error),
                         kApplicationTitle, UiPort::Buttons::Ok, UiPort::Icon::Critical);
        return;
    }
    // An empty string means success. A failed write gives a warning and leaves the designer
    // running.
    const std::string failed = write_designer_marker(marker_folder(), start.pid);
    if (!failed.empty())
        app_.ui->message("The Network Designer is open, but its marker file could not be written: " + failed,
                         kApplicationTitle, UiPort::Buttons::Ok, UiPort::Icon::Warning);
}

void FrmKestrelMain::call(const WindowHooks::Open& hook, const char* what) {
    if (hook) hook(app_);
    else missing(what);
}

void FrmKestrelMain::mnunetwork_Click() {
    call(app_.hooks.windows.open_networking_essentials, "The Networking Essentials manual");
}

void FrmKestrelMain::mnuzeltaman_Click() { call(app_.hooks.windows.open_lab_exercises, "The lab manual"); }

void FrmKestrelMain::mnucont_Click() { call(app_.hooks.windows.open_help_contents, "The help"); }

void FrmKestrelMain::mnudisc_Click() { call(app_.hooks.windows.open_disclaimer, "The help"); }

void FrmKestrelMain::mnuabout_Click() {
    about_ = new FrmAbout(this);
    // show() returns at once, unlike exec(); about_ is a QPointer and turns null when the box is
    // destroyed.
    about_->show();
}

void FrmKestrelMain::missing(const char* what) {
    app_.ui->message(std::string(what) + " is not available in this build.", kApplicationTitle,
                     UiPort::Buttons::Ok, UiPort::Icon::Information);
}

// ---------------------------------------------------------------- exiting

void FrmKestrelMain::closeEvent(QCloseEvent* e) {
    const auto answer =
        app_.ui->message("Do you want to exit?", "Exit", UiPort::Buttons::YesNo, UiPort::Icon::Question);
    // Any answer but Yes keeps the window open, with nothing saved.
    if (answer != UiPort::Answer::Yes) {
        e->ignore();
        return;
    }
    // Saved ahead of the designer check, so the placement is stored even when that check then
    // refuses the exit.
    save_window_placement(*this, kSection, settings_file("velmora"));
    StatusBar1->show();
    if (designer_open(marker_folder())) {
        app_.ui->message("Please close the network designer before exiting the application");
        e->ignore();
        return;
    }
    // The process ends at once: other open windows go with it without their
    // own closing steps.
    e->accept();
    // An empty function is allowed: the window then closes and the process is left to run.
    if (end_process) end_process();
}

}  // namespace velmora
