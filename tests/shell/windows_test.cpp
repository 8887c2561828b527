// The windows around the console as a learner works in them, on a screen of
// 1366 x 768: where they open, the keys that reach every action, the
// manual's place kept across resizes and zoom, the status line after a Load
// Lab, and the device details at every size of the diagram.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QFileInfo>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeWidget>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <thread>

#include "console/ui/consoleview.h"
#include "console/ui/frmroutsim.h"
#include "formkit/modresize.h"
#include "shell/frmabout.h"
#include "shell/frmhelp.h"
#include "shell/frmkestrelmain.h"
#include "shell/frmmanual.h"
#include "shell/frmnetdgm1.h"
#include "shell/frmviewandloadlab.h"
#include "shell/pdfviewer.h"
#include "shell/shellwindows.h"
#include "shell/singlestart.h"
#include "support/shellrig.h"

using namespace velmora;

namespace {

struct Rig : test::ShellRig {
    FrmRoutSim* network_console() {
        main->mnuKestrel->trigger();
        FrmRoutSim* c = main->console();
        if (c && QTest::qWaitForWindowExposed(c)) {
            QApplication::setActiveWindow(c);
            c->consoleView()->setFocus();
        }
        return c;
    }
};

QRect work_area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

bool within_work_area(const QWidget* w) { return work_area().contains(w->frameGeometry()); }

// Where the reader is: the page at the top of the view and how far down it.
struct Place {
    int page;
    double fraction;
};

Place place_of(PdfViewer* v) {
    QScrollBar* bar = v->view()->verticalScrollBar();
    const int page = v->currentPage();
    // The page tops as a jump puts them.
    const int at = bar->value();
    std::vector<int> tops;
    for (int p : {page, page + 1}) {
        if (p >= v->pageCount()) {
            tops.push_back(bar->maximum() + bar->pageStep());
            continue;
        }
        v->view()->pageNavigator()->jump(p == 0 ? 1 : 0, QPointF(), 0);
        v->view()->pageNavigator()->jump(p, QPointF(), 0);
        tops.push_back(bar->value());
    }
    bar->setValue(at);
    return {page, double(at - tops[0]) / double(tops[1] - tops[0])};
}

}  // namespace

class WindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowsOpenWithinTheScreen();
    void manualKeepsThePlaceOnResizeAndZoom();
    void labsTreeAndChooserByKeys();
    void manualsMenuByAccessKeys();
    void diagramByKeys();
    void detailsFollowTheDiagramsSize();
    void loadLabSaysSoInTheStatusLine();
    void manualTreesWidenByTheirDivider();
    void secondStartBringsTheRunningWindowForward();
    void secondSimulatorProcessEndsQuietly();
};

void WindowsTest::initTestCase() {
    // The screen of the learner's laptop (given to the offscreen platform).
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
}

// The lab manual opened from the console stands beside it, wholly on the
// screen; help and the About box open on the screen, the box in its middle.
void WindowsTest::windowsOpenWithinTheScreen() {
    Rig rig;
    FrmRoutSim* console = rig.network_console();
    QVERIFY(console);
    QTest::mouseClick(console->Command6, Qt::LeftButton);
    FrmManual* labs = rig.shell->labs_if_loaded();
    QVERIFY(labs && labs->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(labs));
    QTRY_VERIFY2(within_work_area(labs), qPrintable(QString("%1,%2 %3x%4")
                                                        .arg(labs->frameGeometry().x())
                                                        .arg(labs->frameGeometry().y())
                                                        .arg(labs->frameGeometry().width())
                                                        .arg(labs->frameGeometry().height())));
    QVERIFY(!labs->frameGeometry().intersects(console->frameGeometry()));
    QVERIFY(labs->width() >= twips_to_px(lab_manual_kind().size_twips.width()) / 2);
    // Its controls follow its size: the manual fills what the tree leaves.
    QVERIFY(labs->viewer->geometry().right() <= labs->centralWidget()->width());
    QVERIFY(labs->viewer->width() > labs->TreeView1->width());

    rig.main->mnucont->trigger();
    FrmHelp* help = rig.shell->help();
    QVERIFY(help && help->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QTRY_VERIFY(within_work_area(help));

    rig.main->show();
    rig.main->mnuabout->trigger();
    FrmAbout* about = rig.main->findChild<FrmAbout*>();
    QVERIFY(about && about->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QTRY_VERIFY(within_work_area(about));
    QTRY_VERIFY2((about->frameGeometry().center() - work_area().center()).manhattanLength() <= 6,
                 qPrintable(QString("%1,%2").arg(about->frameGeometry().center().x()).arg(about->frameGeometry().center().y())));
    about->close();
}

// The reader's place, the page and the line on it, stays across a resize of
// the window and across each zoom step.
void WindowsTest::manualKeepsThePlaceOnResizeAndZoom() {
    Rig rig;
    rig.main->mnuzeltaman->trigger();
    FrmManual* labs = rig.shell->labs_if_loaded();
    QVERIFY(QTest::qWaitForWindowExposed(labs));
    PdfViewer* v = labs->viewer;
    QVERIFY(v->pageCount() > 5);
    // Half way down the fourth page.
    v->view()->pageNavigator()->jump(3, QPointF(), 0);
    QScrollBar* bar = v->view()->verticalScrollBar();
    const int top3 = bar->value();
    v->view()->pageNavigator()->jump(4, QPointF(), 0);
    const int top4 = bar->value();
    bar->setValue((top3 + top4) / 2);
    const Place before = place_of(v);
    QCOMPARE(before.page, 3);
    QVERIFY(std::abs(before.fraction - 0.5) < 0.02);

    auto same_place = [&](const char* what) {
        const Place now = place_of(v);
        QVERIFY2(now.page == before.page && std::abs(now.fraction - before.fraction) < 0.03,
                 qPrintable(QString("%1: page %2 at %3").arg(what).arg(now.page).arg(now.fraction)));
    };
    for (QSize size : {QSize(1000, 700), QSize(600, 420), QSize(1300, 740)}) {
        labs->resize(size);
        QTRY_COMPARE(labs->size(), size);
        QTest::qWait(20);
        same_place(qPrintable(QString("%1x%2").arg(size.width()).arg(size.height())));
    }
    v->view()->setFocus();
    for (int step = 0; step < 3; ++step) {
        QTest::keyClick(v->view(), Qt::Key_Plus, Qt::ControlModifier);
        same_place("zoom in");
    }
    QTest::keyClick(v->view(), Qt::Key_Minus, Qt::ControlModifier);
    same_place("zoom out");
}

// The labs tree by the keys: the arrows show each node's page, Enter on a
// lab opens the chooser; there Enter is View Lab (the keys then go to the
// page) and Escape is Cancel.
void WindowsTest::labsTreeAndChooserByKeys() {
    Rig rig;
    rig.main->mnuzeltaman->trigger();
    FrmManual* labs = rig.shell->labs_if_loaded();
    QVERIFY(QTest::qWaitForWindowExposed(labs));
    QTreeWidget* tree = labs->TreeView1;
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(0));
    const int first = labs->viewer->currentPage();
    // Down to the next section: its page.
    QTreeWidgetItem* second = tree->topLevelItem(1);
    tree->collapseAll();
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(tree->currentItem(), second);
    const std::string dest_section = second->text(0).toStdString();
    QVERIFY(labs->viewer->currentPage() != first);
    const int section_page = labs->viewer->currentPage();
    // Into its labs: the lab's own page.
    QTest::keyClick(tree, Qt::Key_Right);
    QTest::keyClick(tree, Qt::Key_Down);
    QTreeWidgetItem* lab = tree->currentItem();
    QVERIFY(lab && lab->parent() == second);
    QVERIFY(labs->viewer->currentPage() >= section_page);
    QCOMPARE(QString::fromStdString(rig.app.state.session.selected_lab), lab->text(0));

    // Enter opens the chooser for it; Escape closes it and the manual is back.
    QTest::keyClick(tree, Qt::Key_Return);
    FrmViewAndLoadLab* chooser = rig.shell->chooser();
    QVERIFY(chooser && chooser->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(chooser));
    QVERIFY(chooser->txtlabname->toPlainText().endsWith(lab->text(0)));
    QTest::keyClick(chooser, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!rig.shell->chooser());
    QVERIFY(labs->isVisible());

    // Enter again, then Enter in the chooser: View Lab; the keys are the page's.
    QTest::keyClick(tree, Qt::Key_Return);
    chooser = rig.shell->chooser();
    QVERIFY(chooser);
    QApplication::setActiveWindow(chooser);
    QVERIFY(QTest::qWaitForWindowActive(chooser));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(chooser->cmdviewlab));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!rig.shell->chooser());
    QVERIFY(labs->isVisible());
    QApplication::setActiveWindow(labs);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(labs->viewer->view()));
    QScrollBar* bar = labs->viewer->view()->verticalScrollBar();
    const int at = bar->value();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QVERIFY(bar->value() > at);
}

// The Manuals menu's items have access keys of their own.
void WindowsTest::manualsMenuByAccessKeys() {
    Rig rig;
    QMenu* menu = rig.main->mnulabman;
    QStringList keys;
    for (QAction* a : menu->actions()) {
        const QKeySequence key = QKeySequence::mnemonic(a->text());
        QVERIFY2(!key.isEmpty(), qPrintable(a->text()));
        keys << key.toString();
    }
    keys.removeDuplicates();
    QCOMPARE(keys.size(), menu->actions().size());
    // L in the open menu opens the lab manual.
    menu->popup(rig.main->mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_L);
    QTRY_VERIFY(rig.shell->labs_if_loaded() && rig.shell->labs_if_loaded()->isVisible());
}

// The diagram opens with the keys at its device list: a name and Enter
// select that device; Escape closes it.
void WindowsTest::diagramByKeys() {
    Rig rig;
    FrmRoutSim* console = rig.network_console();
    QTest::keyClick(console->consoleView(), Qt::Key_Return);
    QTest::mouseClick(console->Command3, Qt::LeftButton);
    FrmNetDgm1* diagram = rig.shell->diagram();
    QVERIFY(diagram);
    QApplication::setActiveWindow(diagram);
    QVERIFY(QTest::qWaitForWindowActive(diagram));
    QTRY_VERIFY(diagram->Combo1->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == diagram->Combo1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(!rig.shell->diagram() || !rig.shell->diagram()->isVisible());
    QCOMPARE(rig.app.state.device.current_hostname, std::string("R1"));

    QTest::mouseClick(console->Command3, Qt::LeftButton);
    diagram = rig.shell->diagram();
    QApplication::setActiveWindow(diagram);
    QVERIFY(QTest::qWaitForWindowActive(diagram));
    QWidget* keys = QApplication::focusWidget();
    QVERIFY(keys);
    QTest::keySequence(keys, QKeySequence::SelectAll);
    QTest::keyClicks(keys, "R2");
    QTest::keyClick(keys, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(!rig.shell->diagram() || !rig.shell->diagram()->isVisible());
    QCOMPARE(rig.app.state.device.current_hostname, std::string("R2"));
}

// The device details grow and shrink with the diagram: as many of their
// lines show at every size, none clipped at the side.
void WindowsTest::detailsFollowTheDiagramsSize() {
    Rig rig;
    FrmRoutSim* console = rig.network_console();
    QTest::mouseClick(console->Command3, Qt::LeftButton);
    FrmNetDgm1* diagram = rig.shell->diagram();
    QVERIFY(QTest::qWaitForWindowExposed(diagram));
    QListWidget* list = diagram->List1;
    QVERIFY(list->count() > 0);
    auto rows_shown = [list] { return double(list->viewport()->height()) / QFontMetrics(list->font()).height(); };
    const double designed_rows = rows_shown();
    double designed_points = list->font().pointSizeF();
    for (QSize size : {QSize(500, 350), QSize(1360, 740)}) {
        diagram->resize(size);
        QTRY_COMPARE(diagram->size(), size);
        const double rows = rows_shown();
        QVERIFY2(std::abs(rows - designed_rows) <= designed_rows * 0.25,
                 qPrintable(QString("%1 rows at %2x%3, %4 designed").arg(rows).arg(size.width()).arg(size.height())
                                .arg(designed_rows)));
        if (size.width() > 1000) QVERIFY(list->font().pointSizeF() > designed_points * 1.3);
        else QVERIFY(list->font().pointSizeF() < designed_points * 0.9);
    }
}

// Load Lab says what it did in the console's status line; the first change
// to the network clears it.
void WindowsTest::loadLabSaysSoInTheStatusLine() {
    Rig rig;
    FrmRoutSim* console = rig.network_console();
    console->show_status("Configuration saved to /somewhere/old.con");
    QTest::mouseClick(console->Command6, Qt::LeftButton);
    FrmManual* labs = rig.shell->labs_if_loaded();
    labs->TreeView1_NodeClick(labs->node("Default Lab"));
    QTest::mouseClick(rig.shell->chooser()->cmdloadlab, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(console->lblStatus->text(), QString("Lab loaded: Default Lab"));
    ConsoleView* v = console->consoleView();
    for (const char* line : {"", "enable", "show clock"}) {
        QTest::keyClicks(v, line);
        QTest::keyClick(v, Qt::Key_Return);
    }
    QCOMPARE(console->lblStatus->text(), QString("Lab loaded: Default Lab"));
    for (const char* line : {"configure terminal", "hostname Edge"}) {
        QTest::keyClicks(v, line);
        QTest::keyClick(v, Qt::Key_Return);
    }
    QVERIFY2(console->lblStatus->text().isEmpty(), console->console().tail(12).c_str());
}

// The divider between a manual's tree and its pages drags: the tree widens
// to show its titles whole, and keeps that width when the window grows.
void WindowsTest::manualTreesWidenByTheirDivider() {
    Rig rig;
    rig.main->mnuzeltaman->trigger();
    rig.main->show();
    rig.main->mnunetwork->trigger();
    for (FrmManual* m : {rig.shell->labs_if_loaded(), rig.shell->essentials()}) {
        QVERIFY(m && QTest::qWaitForWindowExposed(m));
        QSplitter* split = m->splitter;
        QSplitterHandle* handle = split->handle(1);
        const int before = m->TreeView1->width();
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
        QMouseEvent move(QEvent::MouseMove, grip + QPoint(120, 0), handle->mapToGlobal(grip + QPoint(120, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip + QPoint(120, 0));
        QTRY_VERIFY2(m->TreeView1->width() >= before + 100, qPrintable(QString::number(m->TreeView1->width())));
        const int widened = m->TreeView1->width();
        m->resize(m->width() + 200, m->height());
        QTRY_COMPARE(m->TreeView1->width(), widened);
        QVERIFY(m->viewer->width() > widened);
    }
}

// A request on the running simulator's socket brings its window forward,
// restored from the task bar.
void WindowsTest::secondStartBringsTheRunningWindowForward() {
    test::TempEnv env;
    const QString socket = running_simulator_socket(env.root());
    RunningSimulator running(socket);
    QVERIFY(running.listening());
    QWidget window;
    window.setWindowTitle("Network Simulator");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
    QWidget* forward = nullptr;
    connect(&running, &RunningSimulator::broughtForward, this, [&](QWidget* w) { forward = w; });

    // The second start asks from its own process; here from another thread.
    std::atomic<int> answered{-1};
    std::thread second([&] { answered = ask_running_simulator_forward(socket) ? 1 : 0; });
    QTRY_VERIFY(answered != -1);
    second.join();
    QCOMPARE(answered.load(), 1);
    QCOMPARE(forward, &window);
    QVERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
    // Nobody listening: no answer.
    QVERIFY(!ask_running_simulator_forward(QString::fromStdString((env.root() / "nobody.sock").string())));
}

// Two starts of the simulator for one user: the second ends at once with
// status 0 and says nothing; the first runs on.
void WindowsTest::secondSimulatorProcessEndsQuietly() {
    test::TempEnv env;
    QProcess first;
    first.setProgram(QString::fromStdString((test::program_dir() / "velmora").string()));
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start();
    QVERIFY(first.waitForStarted());
    const QString socket = running_simulator_socket(data_folder());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 60000);
    const auto second = test::run_process(test::program_dir() / "velmora", {});
    QCOMPARE(second.status, 0);
    QVERIFY2(second.err.find("already running") == std::string::npos, second.err.c_str());
    QVERIFY2(second.err.find("Error") == std::string::npos, second.err.c_str());
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
