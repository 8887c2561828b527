// velmorastart: shows the splash window for a moment, starts the simulator
// from its sub-folder and ends.
#include <QApplication>

#include "formkit/qtuiport.h"
#include "launcher/frmmain.h"

using namespace velmora;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("velmorastart");
    FrmMain splash;
    int status = 0;
    // The lambda uses splash and status by reference; both live in main until exec() has returned,
    // so they outlast the signal.
    QObject::connect(&splash, &FrmMain::elapsed, &app, [&] {
        const QString failed = start_simulator(simulator_program(QApplication::applicationDirPath()));
        if (!failed.isEmpty()) {
            // Hidden first, so that the splash does not stay on screen beside the message.
            splash.hide();
            QtUiPort ui;
            ui.message(failed.toStdString(), "Network Simulator With Designer For Zelta", UiPort::Buttons::Ok,
                       UiPort::Icon::Critical);
            status = 1;
        }
        // Ends exec() with 0 after a start and 1 after a failure.
        QApplication::exit(status);
    });
    splash.show();
    return QApplication::exec();
}
