#include "console/ui/frmroutsim.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

FrmRoutSim::FrmRoutSim(App& app, QWidget* main_window) : app_(app), main_window_(main_window) {
    setObjectName("frmRoutSim");
    setAttribute(Qt::WA_DeleteOnClose);
    const char* caption = app_.state.router_sim_mode   ? "Router Simulator"
                          : app_.state.switch_sim_mode ? "Switch Simulator"
                                                       : "Network Simulator";
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel("Console", this);
    layout->addWidget(label_);
    resize(800, 560);
}

void FrmRoutSim::closeEvent(QCloseEvent* e) {
    app_.state.router_sim_mode = false;
    app_.state.switch_sim_mode = false;
    if (main_window_) {
        main_window_->setEnabled(true);
        main_window_->show();
    }
    emit closed();
    e->accept();
}

}  // namespace velmora
