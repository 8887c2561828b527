// The console window's file buttons: the dialogs, the loaders behind them,
// and the progress bar.
#include <QApplication>
#include <QFileDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStandardPaths>
#include <QtTest>

#include <fstream>

#include "app/areas.h"
#include "common/paths.h"
#include "common/startup.h"
#include "console/ui/consoleview.h"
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
// `folder` gets the folder the dialog starts in.
void click_with_file(QPushButton* button, const QString& file, QString* title = nullptr, QString* folder = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, file, title, folder] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        timer->stop();
        timer->deleteLater();
        if (title) *title = d->windowTitle();
        if (folder) *folder = d->directory().absolutePath();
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

// Shows message boxes for real (the tests run with them on standard error)
// while it lives.
struct RealMessageBoxes {
    QByteArray mode = qgetenv("VELMORA_MESSAGES");
    RealMessageBoxes() { qunsetenv("VELMORA_MESSAGES"); }
    ~RealMessageBoxes() { qputenv("VELMORA_MESSAGES", mode); }
};

// Plays the user at the modal windows that come up: a message box gets a
// click on `answer` (its text is recorded), a save dialog gets `save_as` (or
// is cancelled), an open dialog gets `open` (or is cancelled).
struct ModalUser {
    QMessageBox::StandardButton answer = QMessageBox::No;
    QString save_as, open;
    QStringList asked;
    QStringList dialogs;
    QTimer timer;
    ModalUser() {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->property("handled").toBool()) return;
            modal->setProperty("handled", true);
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                QAbstractButton* b = box->button(answer);
                if (b) asked << box->text();
                else b = box->buttons().first();  // a report: its one button
                QTest::mouseClick(b, Qt::LeftButton);
            } else if (auto* d = qobject_cast<QFileDialog*>(modal)) {
                dialogs << d->windowTitle();
                const QString file = d->acceptMode() == QFileDialog::AcceptSave ? save_as : open;
                if (file.isEmpty()) {
                    d->reject();
                } else {
                    d->selectFile(file);
                    static_cast<QDialog*>(d)->accept();
                }
            }
        });
        timer.start();
    }
};

// Answers every question No while it lives.
struct AnsweringNo : UiPort {
    App& app;
    UiPort* before;
    explicit AnsweringNo(Rig& rig) : app(rig.app), before(rig.app.ui) { app.ui = this; }
    ~AnsweringNo() override { app.ui = before; }
    Answer message(const std::string&, const std::string&, Buttons buttons, Icon) override {
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
};

}  // namespace

class NetworkFileButtonsTest : public QObject {
    Q_OBJECT
private slots:
    void saveThenLoadAndOpen();
    void savedNameGetsItsExtensionAndTheFolderIsKept();
    void loadsAskBeforeAChangedNetworkGoes_data();
    void loadsAskBeforeAChangedNetworkGoes();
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

// A save of "lab1" writes lab1.con, which the load dialog then lists; the
// dialogs start in the documents folder, then in the folder last used; the
// save says so; a load puts the console's prompt on the loaded device at once.
void NetworkFileButtonsTest::savedNameGetsItsExtensionAndTheFolderIsKept() {
    Rig rig;
    // The user's documents folder, in the test's own home.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(rig.env.root().string()));
    struct Restore {
        QByteArray home;
        ~Restore() { qputenv("HOME", home); }
    } restore{home};
    auto* w = new FrmRoutSim(rig.app, &rig.main);
    w->show();
    auto type = [w](const char* keys) { w->console().type(keys); };
    type("\nenable\nconfigure terminal\nhostname Core\nend\n");
    QVERIFY(QString::fromStdString(w->console().screen()).trimmed().endsWith("Core#"));

    QString folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(QDir().mkpath(documents));
    click_with_file(w->Command2, "lab1", nullptr, &folder);
    QCOMPARE(folder, QDir(documents).absolutePath());
    QVERIFY(QFileInfo::exists(documents + "/lab1.con"));
    QVERIFY(!QFileInfo::exists(documents + "/lab1"));
    QVERIFY(w->lblStatus->text().contains("saved"));
    QVERIFY(w->lblStatus->text().contains("lab1.con"));

    // Another folder, chosen once, is where the next dialogs start.
    const QString other = QString::fromStdString((rig.env.root() / "mine").string());
    QDir().mkpath(other);
    click_with_file(w->Command2, other + "/net2.con", nullptr, &folder);
    QVERIFY(QFileInfo::exists(other + "/net2.con"));
    QStringList listed;
    // The loaded network's changes are dropped at the question before the load.
    AnsweringNo no(rig);
    type("configure terminal\nhostname Edge\n");
    QVERIFY(QString::fromStdString(w->console().screen()).trimmed().endsWith("Edge(config)#"));
    auto* lister = new QTimer;
    lister->setInterval(5);
    QObject::connect(lister, &QTimer::timeout, [lister, &listed] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        lister->stop();
        lister->deleteLater();
        listed = d->directory().entryList(d->nameFilters().replaceInStrings("config(", "").replaceInStrings(")", ""),
                                          QDir::Files);
    });
    lister->start();
    click_with_file(w->Command5, QString::fromStdString(documents.toStdString() + "/lab1.con"), nullptr, &folder);
    QCOMPARE(folder, other);
    QCOMPARE(listed, QStringList{"net2.con"});
    // The load: the loaded network's first device at user level, at once.
    QVERIFY(rig.app.state.tables.loaded_network_current());
    QVERIFY2(QString::fromStdString(w->console().screen()).trimmed().endsWith("Edge(config)#\nCore>"),
             w->console().tail(3).c_str());
    QCOMPARE(w->consoleView()->toPlainText(), QString::fromStdString(w->console().screen()));
    type("enable\n");
    QVERIFY2(QString::fromStdString(w->console().screen()).trimmed().endsWith("Core>enable\nCore#"), w->console().tail(4).c_str());

    // The folder is kept for the next run too.
    auto* again = new FrmRoutSim(rig.app, &rig.main);
    again->show();
    click_with_file(again->cmdOpenExp, QString(), nullptr, &folder);
    QCOMPARE(folder, QDir(documents).absolutePath());
    delete again;
    delete w;
}

namespace {
// Answer to the user: a changed network is asked about before a load; the
// Yes/No/Cancel question of Exit and Load Lab.
const char* const kQuestion = "Do you like to save the changes to the configuration";
}  // namespace

void NetworkFileButtonsTest::loadsAskBeforeAChangedNetworkGoes_data() {
    QTest::addColumn<bool>("exported");   // Open Exported File, else Load Config
    QTest::addColumn<bool>("changed");    // the network was changed first
    QTest::addColumn<int>("answer");      // the button clicked in the question
    QTest::addColumn<bool>("saveCancelled");
    QTest::addColumn<bool>("loaded");
    for (bool exported : {false, true}) {
        const char* which = exported ? "open exported" : "load config";
        QTest::newRow(qPrintable(QString("%1: unchanged, no question").arg(which)))
            << exported << false << int(QMessageBox::Cancel) << false << true;
        QTest::newRow(qPrintable(QString("%1: Cancel keeps the work").arg(which)))
            << exported << true << int(QMessageBox::Cancel) << false << false;
        QTest::newRow(qPrintable(QString("%1: No drops it").arg(which)))
            << exported << true << int(QMessageBox::No) << false << true;
        QTest::newRow(qPrintable(QString("%1: Yes saves, then loads").arg(which)))
            << exported << true << int(QMessageBox::Yes) << false << true;
        QTest::newRow(qPrintable(QString("%1: Yes, save cancelled, stays").arg(which)))
            << exported << true << int(QMessageBox::Yes) << true << false;
    }
}

void NetworkFileButtonsTest::loadsAskBeforeAChangedNetworkGoes() {
    QFETCH(bool, exported);
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, saveCancelled);
    QFETCH(bool, loaded);
    Rig rig;
    // A saved configuration to load: the default lab renamed Edge.
    auto* w = new FrmRoutSim(rig.app, &rig.main);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QString con = QString::fromStdString((rig.env.root() / "edge.con").string());
    w->console().type("\nenable\nconfigure terminal\nhostname Edge\nend\n");
    {
        ModalUser user;
        user.save_as = con;
        QTest::mouseClick(w->Command2, Qt::LeftButton);
    }
    QVERIFY(QFileInfo::exists(con));
    QVERIFY(!w->network_changed());
    if (changed) w->console().type("configure terminal\nhostname Core\nend\n");

    RealMessageBoxes real;
    ModalUser user;
    user.answer = static_cast<QMessageBox::StandardButton>(answer);
    const QString kept = QString::fromStdString((rig.env.root() / "kept.con").string());
    user.save_as = saveCancelled ? QString() : kept;
    user.open = exported ? QString::fromStdString((test::program_dir() / "frnet.exp").string()) : con;
    QTest::mouseClick(exported ? w->cmdOpenExp : w->Command5, Qt::LeftButton);

    QCOMPARE(user.asked, changed ? QStringList{kQuestion} : QStringList{});
    QStringList dialogs;
    if (changed && answer == QMessageBox::Yes) dialogs << "Save Config As";
    if (loaded) dialogs << (exported ? "Open Exported File" : "Load Config File");
    QCOMPARE(user.dialogs, dialogs);
    QCOMPARE(rig.app.state.tables.loaded_network_current(), loaded);
    // The work asked about was saved when Yes saved it.
    QCOMPARE(QFileInfo::exists(kept), changed && answer == QMessageBox::Yes && !saveCancelled);
    if (!loaded) {
        QCOMPARE(rig.app.state.device.current_hostname, std::string("Core"));
        QVERIFY(w->network_changed());
    } else {
        QCOMPARE(QString::fromStdString(rig.app.state.device.current_hostname), exported ? QString("R1") : QString("Edge"));
        QVERIFY(!w->network_changed());
    }
    delete w;
}

QTEST_MAIN(NetworkFileButtonsTest)
#include "netfilebuttons_test.moc"
