#include "console/ui/netfilebuttons.h"

#include <QApplication>
#include <QFileDialog>
#include <QProgressBar>

#include <system_error>

#include "console/ui/consoleview.h"
#include "console/ui/frmroutsim.h"
#include "networkfiles/loaders.h"
#include "networkfiles/network.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

// The dialogs start in the learner's own folder of network files.
QString dialog_folder(App& app) {
    fs::path folder = app.data_folder / "user";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return QString::fromStdString((ec ? app.data_folder : folder).string());
}

void focus_console(FrmRoutSim& form) {
    if (form.consoleView()) form.consoleView()->setFocus();
}

// Runs a load with the wait cursor and the progress bar; a refused file is
// reported and the network stays as it was.
template <typename Load>
void run_load(FrmRoutSim& form, App& app, int maximum, Load&& load) {
    QProgressBar* bar = form.ProgressBar1;
    if (bar) {
        bar->setRange(0, maximum);
        bar->setValue(0);
        bar->show();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadProgress progress = [bar](int step, int max) {
        if (bar && step <= max) {
            bar->setValue(step);
            bar->repaint();
        }
    };
    std::string failure;
    try {
        load(progress);
    } catch (const NetworkFileError& e) {
        failure = e.what();
    }
    QApplication::restoreOverrideCursor();
    if (bar) bar->hide();
    if (!failure.empty()) report_network_file_error(app, failure);
    focus_console(form);
}

}  // namespace

void wire_network_file_buttons(FrmRoutSim& form, App& app) {
    form.load_config = [&form, &app] {
        QString file = QFileDialog::getOpenFileName(&form, "Load Config File", dialog_folder(app), "config(*.con)");
        if (file.isEmpty()) return focus_console(form);
        fs::path path = file.toStdString();
        run_load(form, app, kLoadConfigSteps, [&](const LoadProgress& p) {
            load_config(app, path, p);
            form.console().form().loaded_file_path = path.string();
        });
    };
    form.open_exported_file = [&form, &app] {
        QString file = QFileDialog::getOpenFileName(&form, "Open Exported File", dialog_folder(app), "export(*.exp)");
        if (file.isEmpty()) return focus_console(form);
        fs::path path = file.toStdString();
        run_load(form, app, kOpenExportedSteps, [&](const LoadProgress& p) {
            open_exported_file(app, path, p);
            form.console().form().loaded_file_path = path.string();
        });
    };
    form.save_config = [&form, &app] {
        // The dialog asks before it replaces a file.
        QString file = QFileDialog::getSaveFileName(&form, "Save Config As", dialog_folder(app), "config(*.con)");
        if (file.isEmpty()) return focus_console(form);
        try {
            save_config(app, file.toStdString());
        } catch (const NetworkFileError& e) {
            report_network_file_error(app, e.what());
        }
        focus_console(form);
    };
}

}  // namespace velmora
