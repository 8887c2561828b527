#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "common/paths.h"
#include "common/startup.h"
#include "console/ui/frmroutsim.h"
#include "shell/frmkestrelmain.h"
#include "shell/qtuiport.h"
#include "support/testenv.h"

using namespace velmora;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void simulatorMenuHasTheThreeModes();
    void modesSetTheFlagsAndCloseReturns_data();
    void modesSetTheFlagsAndCloseReturns();
};

void MainWindowTest::simulatorMenuHasTheThreeModes() {
    test::TempEnv env;
    App app;
    QtUiPort ui;
    app.ui = &ui;
    FrmKestrelMain w(app);
    QList<QAction*> top = w.menuBar()->actions();
    QVERIFY(!top.isEmpty());
    QCOMPARE(top.first()->text(), QString("&Simulator"));
    QStringList items;
    for (QAction* a : top.first()->menu()->actions())
        if (!a->isSeparator()) items << a->text();
    QCOMPARE(items, (QStringList{"&Network Simulator", "&Router Simulator", "&Switch Simulator", "E&xit"}));
}

void MainWindowTest::modesSetTheFlagsAndCloseReturns_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("router");
    QTest::addColumn<bool>("sw");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("mainEnabled");
    QTest::newRow("network") << 0 << false << false << "Network Simulator" << true;
    QTest::newRow("router") << 1 << true << false << "Router Simulator" << false;
    QTest::newRow("switch") << 2 << false << true << "Switch Simulator" << false;
}

void MainWindowTest::modesSetTheFlagsAndCloseReturns() {
    QFETCH(int, mode);
    QFETCH(bool, router);
    QFETCH(bool, sw);
    QFETCH(QString, caption);
    QFETCH(bool, mainEnabled);

    test::TempEnv env;
    App app;
    QtUiPort ui;
    app.ui = &ui;
    start_database(app.db, test::program_dir(), data_folder(), settings_file("velmora"));
    FrmKestrelMain w(app);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QAction* items[] = {w.mnuKestrel, w.mnuRoutSim, w.mnuSwitSim};
    items[mode]->trigger();
    QCOMPARE(app.state.session.router_sim_mode, router);
    QCOMPARE(app.state.session.switch_sim_mode, sw);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.isEnabled(), mainEnabled);
    QVERIFY(w.console() != nullptr);
    QVERIFY(w.console()->isVisible());
    QCOMPARE(w.console()->windowTitle(), caption);

    w.console()->close();
    QVERIFY(!app.state.session.router_sim_mode);
    QVERIFY(!app.state.session.switch_sim_mode);
    QVERIFY(w.isVisible());
    QVERIFY(w.isEnabled());
}

QTEST_MAIN(MainWindowTest)
#include "frmkestrelmain_test.moc"
