#include "console/ui/netfilebuttons.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>

#include <system_error>

#include "console/ui/consoleview.h"
#include "console/ui/frmroutsim.h"
#include "common/paths.h"
#include "formkit/filefolder.h"
#include "networkfiles/loaders.h"
#include "networkfiles/network.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

void focus_console(FrmRoutSim& form) {
    if (form.consoleView()) form.consoleView()->setFocus();
}

// Runs a load with the wait cursor and the progress bar; a refused file is
// reported and the network stays as it was.
template <typename Load>
void run_load(FrmRoutSim& form, App& app, int maximum, const QString& report, Load&& load) {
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
    if (!failure.empty()) {
        report_network_file_error(app, failure);
    } else {
        form.network_loaded(report);
    }
    focus_console(form);
}

}  // namespace

void wire_network_file_buttons(FrmRoutSim& form, App& app) {
    // A load replaces the network: a changed one is asked about first, as
    // before Load Lab and Exit.
    form.load_config = [&form, &app] {
        if (!form.ask_to_save_changes()) return focus_console(form);
        QString file = open_file_name(&form, "Load Config File", settings_file("velmora"), "config(*.con)");
        if (file.isEmpty()) return focus_console(form);
        fs::path path = file.toStdString();
        run_load(form, app, kLoadConfigSteps,
                 QString("Configuration loaded from %1").arg(QDir::toNativeSeparators(file)), [&](const LoadProgress& p) {
            load_config(app, path, p);
            form.console().form().loaded_file_path = path.string();
        });
    };
    form.open_exported_file = [&form, &app] {
        if (!form.ask_to_save_changes()) return focus_console(form);
        QString file = open_file_name(&form, "Open Exported File", settings_file("velmora"), "export(*.exp)");
        if (file.isEmpty()) return focus_console(form);
        fs::path path = file.toStdString();
        run_load(form, app, kOpenExportedSteps,
                 QString("Exported file opened from %1").arg(QDir::toNativeSeparators(file)), [&](const LoadProgress& p) {
            open_exported_file(app, path, p);
            form.console().form().loaded_file_path = path.string();
        });
    };
    form.save_config = [&form, &app] {
        // The dialog asks before it replaces a file; a name typed without an
        // extension gets ".con", so that Load Config lists it.
        QString file = save_file_name(&form, "Save Config As", settings_file("velmora"), "config(*.con)", "con");
        if (file.isEmpty()) return focus_console(form);
        try {
            save_config(app, file.toStdString());
            form.mark_network_saved();
            form.show_status(QString("Configuration saved to %1").arg(QDir::toNativeSeparators(file)));
        } catch (const NetworkFileError& e) {
            report_network_file_error(app, e.what());
        }
        focus_console(form);
    };
}

}  // namespace velmora
