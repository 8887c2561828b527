#include "shell/frmkestrelmain.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "console/ui/frmroutsim.h"

namespace velmora {

FrmKestrelMain::FrmKestrelMain(App& app) : app_(app) {
    setObjectName("frmkestrelmain");
    setWindowTitle("Network Simulator");
    // Designed at 11880 x 8115 twips (15 twips to the pixel).
    resize(11880 / 15, 8115 / 15);
    move(60 / 15, 630 / 15);

    // Line1: a rule across the top of the client area, 3 pixels, in the colour
    // of active title bars.
    auto* area = new QWidget(this);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* rule = new QFrame(area);
    rule->setObjectName("Line1");
    rule->setFixedHeight(3);
    rule->setAutoFillBackground(true);
    rule->setBackgroundRole(QPalette::Highlight);
    layout->addWidget(rule);
    layout->addStretch(1);
    setCentralWidget(area);
    statusBar()->hide();

    QMenu* sim = menuBar()->addMenu("&Simulator");
    sim->setObjectName("mnuRsim");
    connect(sim, &QMenu::aboutToShow, this, [this] { statusBar()->show(); });
    mnuKestrel = sim->addAction("&Network Simulator", this, &FrmKestrelMain::mnuKestrel_Click);
    mnuKestrel->setObjectName("mnuKestrel");
    mnuRoutSim = sim->addAction("&Router Simulator", this, &FrmKestrelMain::mnuRoutSim_Click);
    mnuRoutSim->setObjectName("mnuRoutSim");
    mnuSwitSim = sim->addAction("&Switch Simulator", this, &FrmKestrelMain::mnuSwitSim_Click);
    mnuSwitSim->setObjectName("mnuSwitSim");
    sim->addSeparator();
    mnuExit = sim->addAction("E&xit", this, &QWidget::close);
    mnuExit->setObjectName("mnuExit");
}

void FrmKestrelMain::open_console() {
    try {
        console_ = new FrmRoutSim(app_, this);
    } catch (const std::exception& e) {
        // The console could not be loaded: the main window stays in charge.
        app_.state.session.router_sim_mode = false;
        app_.state.session.switch_sim_mode = false;
        app_.ui->message(e.what(), kApplicationTitle, UiPort::Buttons::Ok, UiPort::Icon::Critical);
        setEnabled(true);
        QTimer::singleShot(0, this, [this] { show(); });
        return;
    }
    console_->show();
}

void FrmKestrelMain::mnuKestrel_Click() {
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

void FrmKestrelMain::closeEvent(QCloseEvent* e) {
    auto answer = app_.ui->message("Do you want to exit?", "Exit", UiPort::Buttons::YesNo, UiPort::Icon::Question);
    if (answer != UiPort::Answer::Yes) {
        e->ignore();
        return;
    }
    e->accept();
    if (console_) console_->deleteLater();
}

}  // namespace velmora
