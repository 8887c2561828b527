// The console window.
#pragma once

#include <QWidget>

#include "common/app.h"

class QLabel;

namespace velmora {

class FrmRoutSim : public QWidget {
    Q_OBJECT
public:
    FrmRoutSim(App& app, QWidget* main_window);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    App& app_;
    QWidget* main_window_;
    QLabel* label_;
};

}  // namespace velmora
