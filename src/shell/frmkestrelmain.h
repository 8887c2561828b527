// The simulator's main window: menus from which the learner opens the console
// in one of the three simulator modes.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include "common/app.h"
#include "console/ui/frmroutsim.h"

class QAction;

namespace velmora {

class FrmRoutSim;

class FrmKestrelMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmKestrelMain(App& app);

    QAction* mnuKestrel = nullptr;  // Network Simulator
    QAction* mnuRoutSim = nullptr;  // Router Simulator
    QAction* mnuSwitSim = nullptr;  // Switch Simulator
    QAction* mnuExit = nullptr;

    FrmRoutSim* console() const { return console_; }

public slots:
    void mnuKestrel_Click();
    void mnuRoutSim_Click();
    void mnuSwitSim_Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void open_console();

    App& app_;
    QPointer<FrmRoutSim> console_;
};

}  // namespace velmora
