// The console window's file buttons: the dialogs, the loaders behind them,
// and the progress bar.
#include <QApplication>
#include <QFileDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <fstream>

#include "app/areas.h"
#include "common/paths.h"
#include "common/startup.h"
#include "console/ui/frmroutsim.h"
#include "formkit/qtuiport.h"
#include "support/testenv.h"

using namespace velmora;

namespace {

struct Rig {
    test::TempEnv env;
    App app;
    QtUiPort ui;
    QWidget main;
    Rig() {
        app.ui = &ui;
        install_areas(app.hooks);
        app.program_folder = test::program_dir();
        app.data_folder = data_folder();
        start_database(app.db, test::program_dir(), data_folder(), settings_file("velmora"));
    }
};

// Clicks a button whose dialog then gets `file` (or is cancelled when empty).
void click_with_file(QPushButton* button, const QString& file, QString* title = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, file, title] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        timer->stop();
        timer->deleteLater();
        if (title) *title = d->windowTitle();
        if (file.isEmpty()) {
            d->reject();
        } else {
            d->selectFile(file);
            static_cast<QDialog*>(d)->accept();
        }
    });
    timer->start();
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

class NetworkFileButtonsTest : public QObject {
    Q_OBJECT
private slots:
    void saveThenLoadAndOpen();
};

void NetworkFileButtonsTest::saveThenLoadAndOpen() {
    Rig rig;
    auto* w = new FrmRoutSim(rig.app, &rig.main);
    w->show();
    QString saved = QString::fromStdString((rig.env.root() / "net.con").string());
    QString title;

    click_with_file(w->Command2, saved, &title);
    QCOMPARE(title, QString("Save Config As"));
    QVERIFY(fs::exists(saved.toStdString()));
    QVERIFY(!rig.app.state.tables.loaded_network_current());  // saving changes nothing

    click_with_file(w->Command5, saved, &title);
    QCOMPARE(title, QString("Load Config File"));
    QVERIFY(rig.app.state.tables.loaded_network_current());
    QCOMPARE(QString::fromStdString(w->console().form().loaded_file_path), saved);
    QVERIFY(w->ProgressBar1->isHidden());
    QCOMPARE(w->ProgressBar1->maximum(), 14);

    // A bad file: the loaded network and its path stay.
    QString bad = QString::fromStdString((rig.env.root() / "bad.con").string());
    std::ofstream(bad.toStdString(), std::ios::binary) << "<2501>\r\n[R1]\r\n";
    click_with_file(w->Command5, bad);
    QCOMPARE(QString::fromStdString(w->console().form().loaded_file_path), saved);
    QVERIFY(w->ProgressBar1->isHidden());

    // Cancelled: nothing changes.
    click_with_file(w->cmdOpenExp, QString());
    QCOMPARE(QString::fromStdString(w->console().form().loaded_file_path), saved);

    QString lab = QString::fromStdString((test::program_dir() / "frnet.exp").string());
    click_with_file(w->cmdOpenExp, lab, &title);
    QCOMPARE(title, QString("Open Exported File"));
    QCOMPARE(QString::fromStdString(w->console().form().loaded_file_path), lab);
    QVERIFY(rig.app.state.net.diagram_from_coordinates);
    QCOMPARE(QString::fromStdString(rig.app.state.out.start_prompt), QString("R1>"));
    delete w;
}

QTEST_MAIN(NetworkFileButtonsTest)
#include "netfilebuttons_test.moc"
