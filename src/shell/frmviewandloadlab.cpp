/*
 * Asks what to do with the lab selected in the session: read it in the manual, load it into the
 * simulator, or go back. Viewing opens the manual at the lab's destination and closes the chooser.
 * Loading first lets an open console save its changes, then runs the loader with a progress bar,
 * opens the manual and brings the console to the front. The flag leaving_ separates the buttons'
 * own closing from the close box, which brings the manual back.
 */
#include "shell/frmviewandloadlab.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "console/ui/consoleview.h"
#include "console/ui/frmroutsim.h"
#include "formkit/formface.h"
#include "formkit/modresize.h"
#include "formkit/placement.h"
#include "formkit/programicon.h"
#include "networkfiles/loaders.h"
#include "shell/frmmanual.h"
#include "shell/manualindex.h"
#include "shell/pdfviewer.h"
#include "shell/shellwindows.h"

namespace velmora {

namespace {
}  // namespace

QString FrmViewAndLoadLab::note() {
    return QString("Note: Please select one of the options below.\r\n"
                   "Click \"View Lab\" button to view this particular lab.\r\n"
                   "Click \"Load Lab\" button to load the particular lab into the simulator.");
}

FrmViewAndLoadLab::FrmViewAndLoadLab(ShellWindows& shell) : QWidget(nullptr, Qt::Window), shell_(shell) {
    setObjectName("frmviewandloadlab");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Router Simulator - Labs");
    setWindowIcon(program_icon());
    // Naming the hints one by one leaves out the minimize and maximize buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(twips_to_px(7185), twips_to_px(3495));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    keep_in_work_area(*this, true);
    auto place = [](QWidget* w, int l, int t, int wd, int h) {
        w->setGeometry(twips_to_px(l), twips_to_px(t), twips_to_px(wd), twips_to_px(h));
    };

    txtlabname = new QPlainTextEdit(this);
    txtlabname->setObjectName("txtlabname");
    txtlabname->setReadOnly(true);
    txtlabname->setFrameShape(QFrame::NoFrame);
    txtlabname->setFont(form_face(9.75, true));
    QPalette p = txtlabname->palette();
    // With the button colour as its base and no frame, the read-only box looks like a label.
    p.setColor(QPalette::Base, palette().color(QPalette::Button));
    p.setColor(QPalette::Text, QColor(0, 0, 128));
    txtlabname->setPalette(p);
    place(txtlabname, 1080, 360, 4815, 495);

    lblnote = new QLabel(this);
    lblnote->setObjectName("lblnote");
    lblnote->setWordWrap(true);
    lblnote->setFont(form_face(8.25));
    place(lblnote, 1080, 1200, 6015, 210);

    // The buttons are 1455 twips wide, so the lefts 1080, 2640 and 4200 leave gaps of 105.
    auto button = [&](const char* name, const char* caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setFont(form_face(9.75));
        place(b, left, 2400, 1455, 375);
        return b;
    };
    cmdviewlab = button("cmdviewlab", "&View Lab", 1080);
    cmdloadlab = button("cmdloadlab", "&Load Lab", 2640);
    cmdcancel = button("cmdcancel", "&Cancel", 4200);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    place(ProgressBar1, 0, 3120, 3255, 375);
    ProgressBar1->hide();
    connect(cmdviewlab, &QPushButton::clicked, this, &FrmViewAndLoadLab::cmdviewlab_Click);
    connect(cmdloadlab, &QPushButton::clicked, this, &FrmViewAndLoadLab::cmdloadlab_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &FrmViewAndLoadLab::cmdcancel_Click);

    // Form_Load.
    txtlabname->setPlainText("Lab Exercise- " + QString::fromStdString(shell_.app().state.session.selected_lab));
    // The text must be set before the height is asked for.
    lblnote->setText(note());
    // The label keeps its designed width and grows to the height of its text.
    lblnote->resize(lblnote->width(), lblnote->heightForWidth(lblnote->width()));
    txtlabname->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(cmdviewlab);
    cmdviewlab->setFocus();
}

// Opens the manual at the selected lab. A lab without an entry in the index still opens the
// manual, which then stays where it is.
void FrmViewAndLoadLab::open_lab_in_manual() {
    App& app = shell_.app();
    const auto dest = find_lab_destination(app.program_folder / lab_manual_kind().index, app.state.session.selected_lab);
    FrmManual* manual = shell_.labs();
    manual->show();
    if (dest) manual->viewer->setNamedDest(QString::fromStdString(*dest));
    // The keys go to the page being read.
    manual->viewer->setFocus();
}

// The flag must be set before close(), or closeEvent() would take this for the close box and show
// the manual.
void FrmViewAndLoadLab::unload() {
    leaving_ = true;
    close();
}

void FrmViewAndLoadLab::cmdviewlab_Click() {
    open_lab_in_manual();
    unload();
}

void FrmViewAndLoadLab::cmdcancel_Click() {
    // The window deletes itself on closing, but Qt defers that, so shell_ can still be used on the
    // next line.
    unload();
    shell_.labs()->show();
}

// Each early return leaves the chooser open: a refusal at the save question, before anything is
// changed, and a failed load. A missing console does not stop the load; the steps that need one
// are skipped.
void FrmViewAndLoadLab::cmdloadlab_Click() {
    App& app = shell_.app();
    // The learner's changed network is not dropped without a question.
    if (FrmRoutSim* open = shell_.console(); open && !open->ask_to_save_changes()) return;
    app.state.session.lab_manual_from_console = true;
    FrmRoutSim* console = shell_.ensure_console();
    if (console) console->show();
    ProgressBar1->setRange(0, kLoadLabSteps);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    LoadProgress progress = [this](int step, int max) {
        if (step <= max) {
            ProgressBar1->setValue(step);
            // The loader runs inside this click handler, so an ordinary update would wait for the
            // event loop; repaint() draws the step at once. Steps beyond the maximum are ignored.
            ProgressBar1->repaint();
        }
    };
    const auto full = load_lab(app, app.state.session.selected_lab, progress);
    // An empty result means the load failed; otherwise it holds the path of the loaded file.
    if (!full) {
        ProgressBar1->hide();
        return;  // the loader said why; the chooser stays
    }
    if (console) {
        // The path is recorded before the console is told that a network has been loaded.
        console->console().form().loaded_file_path = full->string();
        console->network_loaded(QString("Lab loaded: %1").arg(QString::fromStdString(app.state.session.selected_lab)));
    }
    try {
        // The manual opens before the console is raised, because it takes the keyboard focus; the
        // order leaves the console in front with the focus in its view.
        open_lab_in_manual();
    } catch (const std::exception&) {
        // the lab is loaded whatever the manual does
    }
    ProgressBar1->hide();
    if (console) {
        if (console->consoleView()) console->consoleView()->sync();
        console->show();
        console->raise();
        console->activateWindow();
        if (console->consoleView()) console->consoleView()->setFocus();
    }
    // Comes last, since the progress bar belongs to this window.
    unload();
}

// Enter clicks the button that has the focus, else View Lab; Escape is Cancel.
void FrmViewAndLoadLab::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        cmdcancel->click();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        // The cast gives null when no button has the focus, the text box included, and View Lab is
        // clicked instead.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused ? focused : cmdviewlab)->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void FrmViewAndLoadLab::closeEvent(QCloseEvent* e) {
    // The close box does what Cancel does: the manual comes back.
    if (!leaving_) {
        leaving_ = true;
        // Shows the manual if there is one; a null result is passed over. Setting the flag first
        // keeps a second close event from repeating this.
        if (FrmManual* manual = shell_.labs_if_loaded()) manual->show();
    }
    e->accept();
}

}  // namespace velmora
