// The main window: menus, status bar and hints, the simulator modes, the
// designer marker, the exit question and the About box.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QtTest>

#include <deque>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "common/paths.h"
#include "common/startup.h"
#include "console/ui/frmroutsim.h"
#include "formkit/modresize.h"
#include "formkit/qtuiport.h"
#include "shell/designermarker.h"
#include "shell/frmabout.h"
#include "shell/frmkestrelmain.h"
#include "shell/menuhints.h"
#include "support/testenv.h"

using namespace velmora;

namespace {

// Replaces the message boxes so that a test runs with no one at the screen: every text lands in
// shown, and a question is answered from the front of answers, in the order the test queued them.
class ScriptedUi : public UiPort {
public:
    std::deque<Answer> answers;
    std::vector<std::string> shown;
    Answer message(const std::string& text, const std::string&, Buttons buttons, Icon) override {
        shown.push_back(text);
        // An OK-only message takes nothing from the queue, so a test queues answers for its
        // questions alone.
        if (buttons == Buttons::Ok) return Answer::Ok;
        // An unscripted question is answered No, which for the exit question means that the window
        // stays open.
        if (answers.empty()) return Answer::No;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
};

// The member order matters: env is built first, so that the constructor body's data_folder() call
// runs inside the temporary environment, and it is destroyed last, after the App and the port.
struct Rig {
    test::TempEnv env;
    App app;
    ScriptedUi ui;
    // Counts the calls of the end_process hook that open() installs; 0 means the program would
    // still be running.
    int ended = 0;
    Rig() {
        app.ui = &ui;
        app.data_folder = data_folder();
    }
    // The hook replaces the real end of the process, which would take the test program with it. It
    // captures this, so the Rig must outlive the window; the tests declare the window after the
    // Rig, which gives that order.
    std::unique_ptr<FrmKestrelMain> open() {
        auto w = std::make_unique<FrmKestrelMain>(app);
        w->end_process = [this] { ++ended; };
        return w;
    }
    std::filesystem::path marker() const { return designer_marker_path(app.data_folder); }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next step reads it. An existing marker is overwritten, but a missing folder is
    // not created.
    void write_marker(const std::string& text) const { std::ofstream(marker()) << text; }
    // Reads one key of the window's group from the settings file through a QSettings object of its
    // own. A key that was never written comes back as an empty string, which
    // exitNoKeepsTheWindowAndSavesNothing relies on.
    QString stored(const char* key) const {
        QSettings st(QString::fromStdString(settings_file("velmora").string()), QSettings::IniFormat);
        return st.value(QString("frmkestrelmain/") + key).toString();
    }
};

// The id of a process that has ended.
pid_t ended_pid() {
    // The child ends at once and the parent waits for it. Without the wait the child would remain
    // a zombie, and its id would still belong to an existing process.
    const pid_t p = ::fork();
    // _exit skips the exit handlers and static destructors that the child inherited from the test
    // process; a plain exit would run them a second time.
    if (p == 0) ::_exit(0);
    ::waitpid(p, nullptr, 0);
    return p;
}

}  // namespace

// Each slot that opens a window builds its own temporary environment, so settings and markers
// written by one test do not reach the next. The slots ending in _data supply the rows for the
// slot of the same name.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void menusHaveTheirCaptionsOrderAndNames();
    void modesSetTheFlagsAndCloseReturns_data();
    void modesSetTheFlagsAndCloseReturns();
    void hintsFollowTheHighlightedItem();
    void hintTableIsExact();
    void statusBarShownByMenusHiddenByTheMouse();
    void resizeRescalesAndKeepsTheState();
    void startUpRemovesOnlyAStaleMarker_data();
    void startUpRemovesOnlyAStaleMarker();
    void designerStartWritesTheMarker();
    void designerStartRefusedOrFailed();
    void exitNoKeepsTheWindowAndSavesNothing();
    void exitYesSavesAndEnds();
    void exitYesWithALiveDesignerSavesAndStays();
    void aboutBoxTexts();
    void unfilledHooksSaySo();
};

// Flattens the menu bar into one list, each title as name=caption followed by its indented items,
// so that a single comparison catches a missing, extra, renamed or moved entry. A separator
// appears as "-", for instance "  mnuex=-".
void MainWindowTest::menusHaveTheirCaptionsOrderAndNames() {
    Rig rig;
    auto w = rig.open();
    QStringList got;
    for (QAction* top : w->menuBar()->actions()) {
        got << top->objectName() + "=" + top->text();
        for (QAction* a : top->menu()->actions())
            got << "  " + a->objectName() + "=" + (a->isSeparator() ? QString("-") : a->text());
    }
    const QStringList want = {
        "mnuRsim=&Simulator",           "  mnuKestrel=&Network Simulator", "  mnuRoutSim=&Router Simulator",
        "  mnuSwitSim=&Switch Simulator", "  mnuex=-",                      "  mnuExit=E&xit",
        "mnunwdes=&Network Designer",   "  mnuload=Open Network Designer", "mnulabman=&Manuals",
        "  mnunetwork=&Networking Essentials", "  mnuzeltaman=&Lab Exercises", "mnuhelp=&Help",
        "  mnucont=&Contents",          "  mnudisc=&Disclaimer",           "  mnuabout=&About",
    };
    QCOMPARE(got, want);
    QCOMPARE(w->windowTitle(), QString("Network Simulator"));
    // Checked before the next line reads through the pointer, so that a missing line fails the
    // test and does not crash it.
    QVERIFY(w->Line1 != nullptr);
    QCOMPARE(w->Line1->objectName(), QString("Line1"));
}

// The mode column is the index into the items array of the test, so the rows and that array must
// keep the same order. Network mode sets neither flag and leaves the main window enabled though
// hidden; the two single-device modes disable it.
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

// Does not use Rig: triggering a mode opens a real console, so the database is started first and
// the port is QtUiPort, with no scripted answers.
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
    // Has to follow TempEnv, because the data folder and the settings file are looked up at this
    // call.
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

    // Closing the console has to undo whatever the mode did, in all three rows: flags down, main
    // window visible and enabled again.
    w.console()->close();
    QVERIFY(!app.state.session.router_sim_mode);
    QVERIFY(!app.state.session.switch_sim_mode);
    QVERIFY(w.isVisible());
    QVERIFY(w.isEnabled());
}

// Keys move through an open menu as the learner would; the panel follows.
void MainWindowTest::hintsFollowTheHighlightedItem() {
    Rig rig;
    auto w = rig.open();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));

    // One menu with the panel texts expected as the highlight moves down through it.
    struct Step {
        QMenu* menu;
        QStringList hints;  // after each Down from the menu's opening
    };
    // The first menu lists five texts for four items: Down skips the separator before Exit, and
    // the fifth press wraps round to the first item.
    const Step steps[] = {
        {w->mnuRsim,
         {menu_hint_text("&Network Simulator"), menu_hint_text("&Router Simulator"),
          menu_hint_text("&Switch Simulator"), "Exits the application", menu_hint_text("&Network Simulator")}},
        {w->mnunwdes, {menu_hint_text("Open Network Designer")}},
        {w->mnulabman, {menu_hint_text("&Networking Essentials"),
                        "Opens Lab Manual. You will find several pre-defined labs for hands-on practice."}},
        {w->mnuhelp, {"Contents", "Disclaimer", "Displays the about window"}},
    };
    for (const Step& s : steps) {
        s.menu->popup(w->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(s.menu->isVisible());
        QVERIFY(w->StatusBar1->isVisible());
        for (const QString& hint : s.hints) {
            // The key goes straight to the popup, and the panel is compared without waiting, so
            // the hint has to be set while the key is handled.
            QTest::keyClick(s.menu, Qt::Key_Down);
            QCOMPARE(w->panel1->text(), hint);
        }
        QTest::keyClick(s.menu, Qt::Key_Escape);
        QTRY_VERIFY(!s.menu->isVisible());
        QCOMPARE(w->panel1->text(), QString());  // a closed menu leaves the panel empty
    }

    // The pointer on the separator empties the panel.
    w->mnuRsim->popup(w->mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(w->mnuRsim->isVisible());
    // The pointer goes to an item with a hint first. The panel then holds text, and its emptying
    // over the separator is a real change and not the state it started in.
    QTest::mouseMove(w->mnuRsim, w->mnuRsim->actionGeometry(w->mnuSwitSim).center());
    QTRY_COMPARE(w->panel1->text(), menu_hint_text("&Switch Simulator"));
    QTest::mouseMove(w->mnuRsim, w->mnuRsim->actionGeometry(w->mnuex).center());
    QTRY_COMPARE(w->panel1->text(), QString());
    // A top-level title has no hint.
    w->mnuRsim->hide();
    // The "x" makes the check meaningful: the closed menu has left the panel empty, so without it
    // a handler that did nothing would pass too.
    w->panel1->setText("x");
    emit w->menuBar()->hovered(w->mnuhelp->menuAction());
    QCOMPARE(w->panel1->text(), QString());
}

// The lookup goes by the whole caption, ampersand and case included. Changing a menu caption
// therefore loses its hint unless the table changes with it.
void MainWindowTest::hintTableIsExact() {
    const std::pair<const char*, const char*> cases[] = {
        {"&Router Simulator",
         "Opens Router Simulator window, where in you can practice commands using a single router interface. "
         "Useful for beginners."},
        {"&Switch Simulator",
         "Opens Switch Simulator window, where in you can practice commands using a single switch interface. "
         "Useful for beginners."},
        {"&Network Simulator",
         "Opens a Network Simulator window, which may consist of a network of routers and switches. Several labs "
         "are also available."},
        {"E&xit", "Exits the application"},
        {"Open Network Designer",
         "Opens Network Designer window wherein you can design your own network consisting of routers,switches, "
         "and work stations."},
        {"&Networking Essentials",
         "Opens networking essentials manual. It consists of important information useful for beginners."},
        {"&Lab Exercises", "Opens Lab Manual. You will find several pre-defined labs for hands-on practice."},
        {"&Contents", "Contents"},
        {"&Disclaimer", "Disclaimer"},
        {"&About", "Displays the about window"},
        // Other case, no access-key mark, titles, separators: nothing.
        {"&about", ""},
        {"About", ""},
        {"Switch Simulator", ""},
        {"&Simulator", ""},
        {"&Network Designer", ""},
        {"&Help", ""},
        {"", ""},
    };
    for (const auto& [caption, hint] : cases) QCOMPARE(menu_hint_text(caption), QString(hint));
}

// Opening a menu shows the bar, closing the menu leaves it, and a mouse move or press on the
// client area hides it. The loop repeats this for each of the four menus.
void MainWindowTest::statusBarShownByMenusHiddenByTheMouse() {
    Rig rig;
    auto w = rig.open();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(!w->StatusBar1->isVisible());
    // The bar is hidden at this point, so its width has to follow the client area even while it is
    // not shown.
    QCOMPARE(w->StatusBar1->width(), w->client->width());

    // Grows by 20 for each menu, giving 220, 240, 260 and 280, so that every move goes to a new
    // point; a pointer sent to where it already is need not cause a move event.
    int x = 200;
    for (QMenu* m : {w->mnuRsim, w->mnunwdes, w->mnulabman, w->mnuhelp}) {
        m->popup(w->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(m->isVisible());
        QVERIFY(w->StatusBar1->isVisible());
        m->hide();
        QVERIFY(w->StatusBar1->isVisible());  // stays until the mouse moves on the window

        QTest::mouseMove(w->client, QPoint(x += 20, 200));
        QTRY_VERIFY(!w->StatusBar1->isVisible());
    }
    // Shown directly, without a menu, because the panel gets its width from the layout of a
    // visible bar; hence the wait in the check that follows.
    w->StatusBar1->show();
    // One panel, as wide as the bar.
    QTRY_VERIFY(w->panel1->width() > w->StatusBar1->width() * 9 / 10);
    QTest::mousePress(w->client, Qt::LeftButton, {}, QPoint(100, 100));
    QVERIFY(!w->StatusBar1->isVisible());
    // The bar sits on the client's bottom edge.
    QCOMPARE(w->StatusBar1->geometry().bottom(), w->client->height() - 1);
}

void MainWindowTest::resizeRescalesAndKeepsTheState() {
    Rig rig;
    auto w = rig.open();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int width = w->client->width();
    // Designed positions are in twips, 15 to a pixel, so the line ends at 11880 / 15 = 792 pixels.
    QCOMPARE(w->Line1->x2(), 11880 / 15);
    // Only the width doubles, so the line's end has to move from 792 to 1584 by the horizontal
    // factor alone.
    w->resize(w->width() * 2, w->height());
    QCOMPARE(w->client->width(), 2 * width);
    QCOMPARE(w->Line1->x2(), 2 * 11880 / 15);
    // The state is kept as text: "0" for a normal window, "1" for a minimised and "2" for a
    // maximised one.
    QCOMPARE(rig.app.state.session.main_window_state, std::string("0"));
    w->showMaximized();
    // The window system applies a state change later, so the check waits for the value.
    QTRY_COMPARE(rig.app.state.session.main_window_state, std::string("2"));
    w->showMinimized();
    QTRY_COMPARE(rig.app.state.session.main_window_state, std::string("1"));
    // Resizing, maximising and minimising update the window's one entry and must not add another.
    QCOMPARE(form_resizer(rig.app).window_geometry().size(), size_t(1));
}

// A marker survives only if it holds the id of a running process. Zero and negative numbers parse
// as integers but name no single process, so they have to be turned down by value.
void MainWindowTest::startUpRemovesOnlyAStaleMarker_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("kept");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("not a number") << "designer" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative") << "-1" << false;
    QTest::newRow("ended designer") << QString::number(ended_pid()) << false;
    // The test's own id serves as that of a running designer, because this process is certain to
    // exist during the test.
    QTest::newRow("live designer") << QString::number(::getpid()) << true;
}

void MainWindowTest::startUpRemovesOnlyAStaleMarker() {
    QFETCH(QString, content);
    QFETCH(bool, kept);
    Rig rig;
    // Nothing has created the data folder yet, and the stream in write_marker would fail without
    // it.
    std::filesystem::create_directories(rig.app.data_folder);
    rig.write_marker(content.toStdString());
    // The marker is examined while the window is being built, so it has to be written before this
    // line.
    auto w = rig.open();
    QCOMPARE(std::filesystem::exists(rig.marker()), kept);
}

void MainWindowTest::designerStartWritesTheMarker() {
    Rig rig;
    int starts = 0;
    // DesignerStart holds success, the process id and an error text. Reporting the test's own id
    // makes the designer look alive for the second click.
    rig.app.hooks.windows.open_network_designer = [&](App&) {
        ++starts;
        return WindowHooks::DesignerStart{true, ::getpid(), {}};
    };
    auto w = rig.open();
    w->mnuload->trigger();
    QCOMPARE(starts, 1);
    // A missing marker becomes 0 here, which is no process id of ours, so it fails the comparison.
    QCOMPARE(designer_marker_pid(rig.app.data_folder).value_or(0), std::int64_t(::getpid()));
    QVERIFY(rig.ui.shown.empty());

    // While it runs, a second start is refused.
    w->mnuload->trigger();
    // The count stays at 1 because the marker is looked at before the hook is called.
    QCOMPARE(starts, 1);
    QCOMPARE(rig.ui.shown, std::vector<std::string>{"Already opened"});

    // Once the designer is gone (its marker names an ended process), it starts again.
    rig.write_marker(std::to_string(ended_pid()));
    // The same window starts the designer again, so the marker is read at every click and not just
    // at start-up.
    w->mnuload->trigger();
    QCOMPARE(starts, 2);
}

void MainWindowTest::designerStartRefusedOrFailed() {
    Rig rig;
    rig.app.hooks.windows.open_network_designer = [](App&) {
        return WindowHooks::DesignerStart{false, 0, "the design database cannot be opened"};
    };
    auto w = rig.open();
    w->mnuload->trigger();
    // A failed start must leave no marker, which would otherwise hold a process id that means
    // nothing. The hook's reason is appended to the message.
    QVERIFY(!std::filesystem::exists(rig.marker()));
    QCOMPARE(rig.ui.shown.size(), size_t(1));
    QCOMPARE(rig.ui.shown[0],
             std::string("The Network Designer could not be started: the design database cannot be opened"));
}

void MainWindowTest::exitNoKeepsTheWindowAndSavesNothing() {
    Rig rig;
    auto w = rig.open();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    rig.ui.answers = {UiPort::Answer::No};
    w->mnuExit->trigger();
    QVERIFY(w->isVisible());
    QCOMPARE(rig.ended, 0);
    QCOMPARE(rig.ui.shown, std::vector<std::string>{"Do you want to exit?"});
    // A save writes "0" here for a normal window, as exitYesSavesAndEnds shows, so an empty value
    // can only mean that nothing was saved.
    QVERIFY(rig.stored("Max").isEmpty());
}

void MainWindowTest::exitYesSavesAndEnds() {
    Rig rig;
    // Declared outside the block so that it outlives the first window; the block destroys that
    // window before the second one opens.
    QRect outer;
    {
        auto w = rig.open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // setGeometry places the area inside the frame, while the saved and compared values are
        // those of the outer frame, so outer is read back and not computed.
        w->setGeometry(60, 90, 700, 450);  // on the 800 x 600 screen, frame included
        outer = w->frameGeometry();
        rig.ui.answers = {UiPort::Answer::Yes};
        QVERIFY(w->close());
        QCOMPARE(rig.ended, 1);
        // Sizes are stored in twips: an outer width of 700 pixels would be stored as 10500.
        QCOMPARE(rig.stored("Width"), QString::number(outer.width() * 15));
        QCOMPARE(rig.stored("Max"), QString("0"));
    }
    // The next start opens where the last one closed.
    auto again = rig.open();
    again->show();
    QVERIFY(QTest::qWaitForWindowExposed(again.get()));
    QTRY_COMPARE(again->frameGeometry(), outer);
}

void MainWindowTest::exitYesWithALiveDesignerSavesAndStays() {
    Rig rig;
    rig.app.hooks.windows.open_network_designer = [](App&) {
        return WindowHooks::DesignerStart{true, ::getpid(), {}};
    };
    auto w = rig.open();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->mnuload->trigger();
    // Maximised so that the saved value is "2", which cannot be confused with the "0" of a normal
    // window.
    w->showMaximized();
    rig.ui.answers = {UiPort::Answer::Yes};
    // close() returns false when the window turns the close event down, which it does here
    // although the question was answered Yes.
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(rig.ended, 0);
    QCOMPARE(rig.stored("Max"), QString("2"));  // saved before the refusal
    // trigger() opens no menu, so no menu has brought the bar up here.
    QVERIFY(w->StatusBar1->isVisible());
    QCOMPARE(rig.ui.shown, (std::vector<std::string>{"Do you want to exit?",
                                                     "Please close the network designer before exiting the application"}));
}

void MainWindowTest::aboutBoxTexts() {
    Rig rig;
    auto w = rig.open();
    w->show();
    w->mnuabout->trigger();
    // A QPointer turns null when its object is deleted, so the last check waits until Escape has
    // destroyed the box and not merely hidden it.
    QPointer<FrmAbout> about = w->about();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    // Being non-modal lets trigger() return while the box is open; a modal loop would stop the
    // test at that call.
    QVERIFY(!about->isModal());
    QCOMPARE(about->windowTitle(), QString("About Network Simulator with Designer"));
    QCOMPARE(about->lblTitle->text(), QString("Network Simulator with Designer"));
    QCOMPARE(about->lblVersion->text(), QString("Version 2.4.0"));
    QVERIFY(!about->lblDescription->text().isEmpty());
    // The designed size in twips gives 382 x 154 pixels.
    QCOMPARE(about->size(), QSize(5730 / 15, 2310 / 15));
    QVERIFY(about->cmdOK->isDefault());
    QTest::keyClick(about, Qt::Key_Escape);  // OK is the cancel button too
    QTRY_VERIFY(!about);
}

void MainWindowTest::unfilledHooksSaySo() {
    Rig rig;
    auto w = rig.open();
    int contents = 0;
    // Set after the window was opened and still used by the click below, so hooks are looked up
    // when an item is triggered.
    rig.app.hooks.windows.open_help_contents = [&](App&) { ++contents; };
    // These four items have no hook, which accounts for the four messages; the contents item has
    // one and adds none.
    for (QAction* a : {w->mnuload, w->mnunetwork, w->mnuzeltaman, w->mnudisc}) a->trigger();
    w->mnucont->trigger();
    QCOMPARE(contents, 1);
    QCOMPARE(rig.ui.shown.size(), size_t(4));
    for (const std::string& s : rig.ui.shown) QVERIFY(s.find("is not available in this build.") != std::string::npos);
}

// Supplies main() with a QApplication. The .moc include below it is needed because the Q_OBJECT
// class is defined in a source file.
QTEST_MAIN(MainWindowTest)
#include "frmkestrelmain_test.moc"
