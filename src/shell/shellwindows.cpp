/*
 * Opens the manuals, the lab chooser, the network diagram and the help window, and keeps one of
 * each for reuse. Requests come in through the window hooks that install_shell_windows fills, and
 * each hook lands in one method of ShellWindows. A window is built when it is first needed and is
 * found again through its guarded pointer after that. The openers of the PDF manuals test the file
 * first, and touch the main window or the console only once it has passed.
 */
#include "shell/shellwindows.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QSettings>

#include "common/paths.h"
#include "formkit/modresize.h"
#include "formkit/placement.h"

#include "console/ui/frmroutsim.h"
#include "shell/frmhelp.h"
#include "shell/frmkestrelmain.h"
#include "shell/frmmanual.h"
#include "shell/frmnetdgm1.h"
#include "shell/frmviewandloadlab.h"
#include "shell/pdfviewer.h"

namespace velmora {

ShellWindows::ShellWindows(App& app, FrmKestrelMain* main_window)
    : QObject(main_window), app_(app), main_(main_window) {
    setObjectName("shellWindows");
}

FrmRoutSim* ShellWindows::console() const { return main_ ? main_->console() : nullptr; }

FrmRoutSim* ShellWindows::ensure_console() {
    if (FrmRoutSim* c = console()) return c;
    // The click's outcome is not reported here, so the console is looked up again afterwards. The
    // result can still be null, and callers must check it.
    if (main_) main_->mnuKestrel_Click();
    return console();
}

QString ShellWindows::program_file(const char* relative) const {
    return QDir(QString::fromStdString(app_.program_folder.string())).filePath(relative);
}

// Opens the manual once in a throwaway document before any window is built for it. On a refusal
// the caller returns at once, with nothing hidden or disabled; without a UI port the refusal shows
// no message.
bool ShellWindows::reader_accepts(const QString& manual) {
    const QString refusal = check_pdf_reader(manual);
    if (refusal.isEmpty()) return true;
    if (app_.ui) app_.ui->message(refusal.toStdString(), kApplicationTitle, UiPort::Buttons::Ok, UiPort::Icon::Critical);
    return false;
}

FrmManual* ShellWindows::labs_if_loaded() const { return labs_; }
FrmManual* ShellWindows::essentials() const { return essentials_; }
FrmViewAndLoadLab* ShellWindows::chooser() const { return chooser_; }
FrmNetDgm1* ShellWindows::diagram() const { return diagram_; }
FrmHelp* ShellWindows::help() const { return help_; }

FrmManual* ShellWindows::labs() {
    // The guarded pointer turns null when the manual is deleted, so a deleted manual is built
    // anew, while one that is merely hidden is used again.
    if (!labs_) labs_ = new FrmManual(*this, lab_manual_kind());
    return labs_;
}

FrmViewAndLoadLab* ShellWindows::open_chooser() {
    if (!chooser_) chooser_ = new FrmViewAndLoadLab(*this);
    return chooser_;
}

void ShellWindows::open_lab_manual_from_main() {
    if (!reader_accepts(program_file(lab_manual_kind().manual))) return;
    labs()->show();
    app_.state.session.lab_manual_from_main = true;
    // The manual is already shown when the main window hides, so a window stays on screen
    // throughout.
    if (main_) {
        main_->mnuzeltaman->setEnabled(false);
        main_->hide();
    }
}

void ShellWindows::open_networking_essentials() {
    if (!reader_accepts(program_file(essentials_kind().manual))) return;
    if (!essentials_) essentials_ = new FrmManual(*this, essentials_kind());
    // The manual takes over the maximised or minimised state of the main window; without a main
    // window it opens normally.
    if (main_ && main_->isMaximized()) essentials_->showMaximized();
    else if (main_ && main_->isMinimized()) essentials_->showMinimized();
    else essentials_->show();
    if (main_) main_->mnunetwork->setEnabled(false);
}

void ShellWindows::open_lab_manual_from_console() {
    if (!reader_accepts(program_file(lab_manual_kind().manual))) return;
    FrmManual* manual = labs();
    // Opened for the first time (no place of its own stored), the manual
    // stands beside the console where there is room for half of it or more,
    // so that the reader sees both.
    FrmRoutSim* c = console();
    if (c && !manual->isVisible() && !manual->isMaximized() &&
        QSettings(QString::fromStdString(settings_file("velmora").string()), QSettings::IniFormat)
            .value(QString(lab_manual_kind().form_name) + "/Max")
            .toString()
            .isEmpty()) {
        // The last argument is the least width worth using: a manual 800 wide asks for 400. An
        // empty rectangle means there is no such room, and the manual keeps its own position.
        const QRect beside = place_beside(*manual, *c, manual->width() / 2);
        if (!beside.isEmpty()) {
            // The manual's controls are measured at its designed size first.
            form_resizer(app_).resize_form(*manual);
            set_outer_geometry(*manual, beside);
        }
    }
    manual->show();
    if (FrmRoutSim* c = console()) c->Command6->setEnabled(false);
}

void ShellWindows::show_network_diagram() {
    if (!diagram_) diagram_ = new FrmNetDgm1(*this);
    // A minimised diagram comes back as it was before.
    if (diagram_->isMinimized()) diagram_->setWindowState(diagram_->windowState() & ~Qt::WindowMinimized);
    diagram_->show();
    // Showing a diagram that is already visible does not lift it, so it is raised and given the
    // focus as well.
    diagram_->raise();
    diagram_->activateWindow();
}

// Closes just the lab manual and the diagram; the essentials, the chooser and the help window stay
// open.
void ShellWindows::close_console_windows() {
    if (labs_) labs_->close();
    if (diagram_) diagram_->close();
}

void ShellWindows::open_help(const char* page) {
    if (!help_) help_ = new FrmHelp(program_file("help"));
    help_->show_page(page);
}

ShellWindows* install_shell_windows(App& app, FrmKestrelMain& main_window) {
    // The hooks belong to the App, while the keeper is deleted with the main window. Each hook
    // therefore captures a guarded pointer and does nothing once the keeper is gone.
    QPointer<ShellWindows> w = new ShellWindows(app, &main_window);
    WindowHooks& h = app.hooks.windows;
    h.open_lab_exercises = [w](App&) { if (w) w->open_lab_manual_from_main(); };
    h.open_networking_essentials = [w](App&) { if (w) w->open_networking_essentials(); };
    h.open_lab_manual = [w](App&) { if (w) w->open_lab_manual_from_console(); };
    h.show_network_diagram = [w](App&) { if (w) w->show_network_diagram(); };
    h.close_other_windows = [w](App&) { if (w) w->close_console_windows(); };
    h.open_help_contents = [w](App&) { if (w) w->open_help("index.html"); };
    h.open_disclaimer = [w](App&) { if (w) w->open_help("disclaimer.html"); };
    return w.data();
}

}  // namespace velmora
