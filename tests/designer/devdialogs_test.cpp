// The device properties dialogs, the subinterface list and "Remove
// Connection", on a small design: R1 and R2 (2501) over a serial line and a
// Frame Relay line of two subinterface links, R1 and a PC on SW1 (2950), and
// SW2 (2970G-24T) alone.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QStyleOptionGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>

#include "common/paths.h"
#include "designer/ui/devprops.h"
#include "designer/ui/dialogs.h"
#include "designer/ui/frmdesmain.h"
#include "designer/ui/remcon.h"
#include "support/testenv.h"

using namespace velmora;
using namespace velmora::designer;

namespace {

// Stands in for the message boxes. Every text and title is recorded, and questions are answered
// from the front of the answers queue, so a test sets the queue just before the click that asks.
class Ui : public UiPort {
public:
    QStringList shown, titles;
    std::deque<Answer> answers;
    Answer message(const std::string& text, const std::string& title, Buttons buttons, Icon) override {
        shown << QString::fromStdString(text);
        titles << QString::fromStdString(title);
        // Boxes with only an Ok button take nothing from the queue, so a report between two
        // questions does not shift the scripted answers.
        if (buttons == Buttons::Ok) return Answer::Ok;
        // A question nobody scripted gets Cancel, so it cannot pass for a Yes.
        if (answers.empty()) return Answer::Cancel;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Hostnames and interfaces answered from scripts; the dialogs under test are
// the real ones.
class Dialogs : public QtDesignerDialogs {
public:
    Dialogs(UiPort& ui) : QtDesignerDialogs(nullptr, ui, {}) {}
    std::deque<std::string> hostnames;
    std::deque<InterfaceChoice> interfaces;
    std::string ask_hostname(const std::string& proposed) override {
        // With the queue empty the proposed name is accepted, as if the user had pressed OK at
        // once.
        if (hostnames.empty()) return proposed;
        auto h = hostnames.front();
        hostnames.pop_front();
        return h;
    }
    // Answers with a list of no modules, which is not the same as giving no answer, so devices are
    // placed with their built-in interfaces only.
    std::optional<std::vector<std::string>> choose_slots(const std::vector<SlotRow>&) override {
        return std::vector<std::string>{};
    }
    // One entry is used for each end of a link, in the order the ends are clicked. An empty queue
    // gives no choice at all.
    std::optional<InterfaceChoice> choose_interface(const std::vector<std::string>&, bool, bool,
                                                    const std::string&) override {
        if (interfaces.empty()) return std::nullopt;
        auto c = interfaces.front();
        interfaces.pop_front();
        return c;
    }
    // Left empty so that no configuration dialog can open and hold up the test.
    void configure_device(const std::string&, const std::string&) override {}
};

QStringList texts(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

// Failures inside a modal dialog's loop are collected, so that the dialog
// still closes and the test reports them afterwards.
struct Checks {
    QStringList failures;
    // QVERIFY and QCOMPARE return from the function they stand in. Inside a step that would skip
    // the clicks that close the dialog, and its loop would go on waiting, so steps record failures
    // here and carry on.
    void expect(bool ok, const QString& what) {
        if (!ok) failures << what;
    }
    template <typename A, typename B>
    void same(const A& actual, const B& expected, const QString& what) {
        if (!(actual == expected)) failures << what + ": " + QTest::toString(actual) + " != " + QTest::toString(expected);
    }
};

// Null both when no modal window is open and when the active one is of another type, so a step
// checks the result before using it.
template <typename T>
T* modal() {
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

// Runs `step` once the events posted so far have been handled (in the loop of
// whichever dialog is then open).
void then(std::function<void()> step, int ms = 0) { QTimer::singleShot(ms, std::move(step)); }

// A main window on a private copy of the database, with the design already drawn. The order of the
// members matters: dialogs holds a reference to ui, and w uses db, ui, random and dialogs. Being
// declared last, w is destroyed first, while they still exist, and env outlasts the open database.
struct Rig {
    test::TempEnv env;
    Db db;
    // A fixed seed makes the runs repeat.
    std::mt19937 random{4};
    Ui ui;
    Dialogs dialogs{ui};
    std::unique_ptr<FrmDesMain> w;

    Rig() {
        // The tests change rows, so they work on a copy of the seed database. The folder has to be
        // made first, because copy_file does not create it.
        std::filesystem::create_directories(env.root() / "db");
        std::filesystem::copy_file(test::program_dir() / kSeedDatabase, env.root() / "db" / "work.db");
        db.open((env.root() / "db" / "work.db").string());
        w = std::make_unique<FrmDesMain>(db, ui, random, test::program_dir(), env.root() / "marlowtempstr.txt",
                                         env.config_home() / "KestrelDesActxexeprj.conf", settings_file("velmora"),
                                         &dialogs);
        // Replaced by a function that does nothing, so closing the window cannot end the test
        // process through this hook.
        w->end_process = [] {};
        DesignModel& m = model();
        for (auto [dev, x, y, name] : {std::tuple{"2501", 60, 60, "R1"}, std::tuple{"2501", 300, 60, "R2"},
                                       std::tuple{"2950", 60, 300, "SW1"}, std::tuple{"PC", 300, 300, "PC1"},
                                       std::tuple{"2970G-24T", 400, 400, "SW2"}}) {
            // The name is queued before the drop because the model asks for it while the device is
            // being placed.
            dialogs.hostnames.push_back(name);
            m.drop(dev, x, y);
        }
        // The order of these calls fixes the line numbers the tests expect: 1 for R1-R2 serial, 2
        // for R1-SW1, 3 for the Frame Relay line and 4 for PC1-SW1.
        link("Serial", "R1", "Serial0", "R2", "Serial0");
        link("Ethernet", "R1", "Ethernet0", "SW1", "FastEthernet0/1");
        // The same pair of interfaces linked twice gives Serial1.1 and Serial1.2 on one shared
        // line, so five calls make four lines.
        link("Frame Relay", "R1", "Serial1", "R2", "Serial1");
        link("Frame Relay", "R1", "Serial1", "R2", "Serial1");
        link("Ethernet", "PC1", "Ethernet0", "SW1", "FastEthernet0/2");
        // Three kinds of stored address come out of these updates: a real one on R1 and SW1, an
        // empty one on R2's Ethernet0, and "UA" on the interfaces left alone.
        db.exec("UPDATE ip SET ipadd = '10.0.0.1', maskadd = '255.255.255.0' WHERE hostname = 'R1' AND "
                "interfacetype = 'Serial0'");
        db.exec("UPDATE ip SET ipadd = '192.168.1.2', maskadd = '255.255.255.0' WHERE hostname = 'SW1' AND "
                "interfacetype = 'FastEthernet1'");
        db.exec("UPDATE ip SET ipadd = '', maskadd = '' WHERE hostname = 'R2' AND interfacetype = 'Ethernet0'");
    }
    DesignModel& model() { return w->model(); }
    // A point 15 pixels in from the device's stored position, used both for clicks and for reading
    // the canvas. The host must already be placed, since the index found is used directly.
    QPoint centre(const std::string& host) {
        const auto& d = model().devices()[model().find_device(host)];
        return {d.ix() + 15, d.iy() + 15};
    }
    // Draws a link as the user does: the connector is dropped on the first device, the pointer
    // moves to the second, and a left press there completes it. Both interface choices are queued
    // first because they are asked for during these calls, the one for a before the one for b.
    void link(const char* connector, const std::string& a, const std::string& ia, const std::string& b,
              const std::string& ib) {
        dialogs.interfaces.push_back({ia, kDte});
        dialogs.interfaces.push_back({ib, kDte});
        QPoint p = centre(a);
        model().drop(connector, p.x(), p.y());
        p = centre(b);
        Pointer pointer;
        model().mouse_move(false, p.x(), p.y(), pointer);
        model().mouse_down(true, false, p.x(), p.y(), connector);
    }
    // Query results as one string to compare: columns joined by "|", a line end after each row,
    // and null read as empty, for example "R1|Serial0|1\n". No rows give an empty string.
    std::string rows(const std::string& sql) {
        std::string out;
        Stmt s = db.prepare(sql);
        while (s.next()) {
            for (int i = 0; i < s.column_count(); ++i) out += (i ? "|" : "") + (s.is_null(i) ? "" : s.text(i));
            out += "\n";
        }
        return out;
    }
    // The actions are found by object name, so a test can trigger one without the menu being open.
    QAction* popup_item(const char* name) { return w->mnupopup->findChild<QAction*>(name); }
    // A right press on a device: the popup's device, without showing the menu.
    void right_press(const std::string& host) {
        // Exactly one device must lie under the point. If not, QCOMPARE leaves this helper before
        // front() is reached, but the calling test goes on with the failure recorded.
        const QPoint p = centre(host);
        auto r = model().mouse_down(false, true, p.x(), p.y(), "");
        QCOMPARE(r.popup_devices.size(), std::size_t{1});
        model().select_for_popup(r.popup_devices.front());
    }
};

// Shown in the far-end column in place of a device and interface when the interface carries
// subinterface links, as Serial1 does on both routers.
const char* kHint = "Please Click on the interface to view Subinterface details,";

}  // namespace

// Qt Test runs the private slots in order and feeds a slot from the one of the same name ending in
// _data. The tests build their own Rig or environment, so none depends on what an earlier one left
// in the database.
class DeviceDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void routerAndHostProperties_data();
    void routerAndHostProperties();
    void switchProperties_data();
    void switchProperties();
    void subinterfacesOfAnInterface();
    void doubleClickAndPopupOpenTheRightDialog();
    void removeConnection();
    void removeSubinterfacesFromTheFarEnd();
    void slotDialogCaptionSitsOnTheFrame();
};

void DeviceDialogsTest::routerAndHostProperties_data() {
    // The four lists run in parallel: the same position in each belongs to the same interface. The
    // titles end in a space, which is compared too.
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("interfaces");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("masks");
    QTest::addColumn<QStringList>("far");
    QTest::newRow("R1: plain links and a Frame Relay interface")
        << "R1" << "2501" << "R1(2501) Interface Configuration Details "
        << QStringList{"Ethernet0", "Serial0", "Serial1"} << QStringList{"unassigned", "10.0.0.1", "unassigned"}
        << QStringList{"unassigned", "255.255.255.0", "unassigned"}
        << QStringList{"SW1,FastEthernet0/1", "R2,Serial0", kHint};
    // R2's Ethernet0 holds an empty address and its Serial0 holds "UA"; this dialog shows both as
    // "unassigned".
    QTest::newRow("R2: an empty address and a free interface")
        << "R2" << "2501" << "R2(2501) Interface Configuration Details "
        << QStringList{"Ethernet0", "Serial0", "Serial1"} << QStringList{"unassigned", "unassigned", "unassigned"}
        << QStringList{"unassigned", "unassigned", "unassigned"}
        << QStringList{"not connected", "R1,Serial0", kHint};
    QTest::newRow("PC1") << "PC1" << "PC" << "PC1(PC) Interface Configuration Details "
                         << QStringList{"Ethernet0"} << QStringList{"unassigned"} << QStringList{"unassigned"}
                         << QStringList{"SW1,FastEthernet0/2"};
}

// Only host and device are fetched here, because QTEST looks up the named column for the expected
// value itself.
void DeviceDialogsTest::routerAndHostProperties() {
    QFETCH(QString, host);
    QFETCH(QString, device);
    Rig r;
    FrmDevicestats d(r.model(), host.toStdString(), device.toStdString());
    QCOMPARE(d.windowTitle(), QString("Device Properties"));
    QTEST(d.lblDeviceName->text(), "title");
    QTEST(texts(d.lstInterfaces), "interfaces");
    QTEST(texts(d.lstIpAddress), "addresses");
    QTEST(texts(d.lstMaskAddress), "masks");
    QTEST(texts(d.lstConnections), "far");
    // The window has no close box, so the user leaves it through its Close button.
    QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
}

void DeviceDialogsTest::switchProperties_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("ports");
    QTest::addColumn<QStringList>("first_status");
    QTest::addColumn<QStringList>("first_far");
    QTest::addColumn<QString>("management");
    // Ports 1 and 2 are the two the Rig links to R1 and PC1, and the third stands for the free
    // ones.
    QTest::newRow("SW1 addressed, two ports linked")
        << "SW1" << "2950" << "SW1(2950) Properties " << "192.168.1.2" << "255.255.255.0" << 12
        << QStringList{"Connected", "Connected", "Not Connected"} << QStringList{"R1,Ethernet0", "PC1,Ethernet0", ""}
        << "FastEthernet1";
    // Unlike the router dialog, this one shows the stored "UA" as it is for a management interface
    // that was never addressed.
    QTest::newRow("SW2 never addressed") << "SW2" << "2970G-24T" << "SW2(2970G-24T) Properties " << "UA" << "UA" << 12
                                          << QStringList{"Not Connected", "Not Connected", "Not Connected"}
                                          << QStringList{"", "", ""} << "GigabitEthernet1";
}

void DeviceDialogsTest::switchProperties() {
    QFETCH(QString, host);
    QFETCH(QString, device);
    QFETCH(int, ports);
    QFETCH(QString, management);
    Rig r;
    FrmSwdevicestats d(r.model(), host.toStdString(), device.toStdString());
    QCOMPARE(d.windowTitle(), QString("Device Properties"));
    QTEST(d.lblDeviceName->text(), "title");
    QTEST(d.Text1->text(), "address");
    QTEST(d.Text2->text(), "mask");
    QVERIFY(d.Text1->isReadOnly());
    // The three lists form one table, so they must be equally long, free ports included.
    QCOMPARE(d.lstPorts->count(), ports);
    QCOMPARE(d.lstConStat->count(), ports);
    QCOMPARE(d.lstConhost->count(), ports);
    // The management interface is not a port: its address goes into the two text fields, and it
    // must not appear as a row.
    QVERIFY(!texts(d.lstPorts).contains(management));
    QTEST(texts(d.lstConStat).mid(0, 3), "first_status");
    QTEST(texts(d.lstConhost).mid(0, 3), "first_far");

    // An empty management address reads "unassigned".
    r.db.exec("UPDATE ip SET ipadd = '', maskadd = '' WHERE hostname = ?1 AND interfacetype = ?2",
              {host.toStdString(), management.toStdString()});
    // A second dialog is built after the update, so that it reads the changed row.
    FrmSwdevicestats e(r.model(), host.toStdString(), device.toStdString());
    QCOMPARE(e.Text1->text(), QString("unassigned"));
    QCOMPARE(e.Text2->text(), QString("unassigned"));
    // Close forgets the device model.
    r.model().selected_model = device.toStdString();
    e.cmdClose->click();
    QVERIFY(r.model().selected_model.empty());
}

// A click on an interface of "devicestats" lists its subinterface links; an
// interface without them shows nothing.
void DeviceDialogsTest::subinterfacesOfAnInterface() {
    Rig r;
    FrmDevicestats d(r.model(), "R1", "2501");
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    Checks c;
    bool shown = false;
    // Selecting the row may only schedule the subinterface dialog. If its loop ran inside this
    // call, the step below would not be posted until the dialog had closed.
    d.lstInterfaces->setCurrentRow(2);  // Serial1
    then([&] {
        auto* s = modal<FrmSubintProp>();
        c.expect(s != nullptr, "subinterface dialog open");
        if (!s) return;
        // Set only once the dialog has been found, so the wait below fails if it never opens.
        shown = true;
        c.same(s->windowTitle(), QString("Sub Interface Configuration Details"), "caption");
        c.same(s->Label4->text(), QString("Sub Interface Configuration Details"), "heading");
        c.same(texts(s->List1), QStringList({"Serial1.1", "Serial1.2"}), "this side");
        c.same(texts(s->List2), QStringList({"R2", "R2"}), "far device");
        c.same(texts(s->List3), QStringList({"Serial1.1", "Serial1.2"}), "far side");
        c.expect(!s->Command2->isVisible(), "no Remove in the view");
        // Its Remove does nothing in the view, even when reached.
        s->List1->setCurrentRow(0);
        s->Command2_Click();
        c.same(s->List1->count(), 2, "rows after a hidden Remove");
        s->Command1->click();
    });
    // These waits run the event loop in which the dialog opens and the step works. They also keep
    // the locals captured by reference alive until the dialog has gone.
    QTRY_VERIFY(shown);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY2(c.failures.isEmpty(), qPrintable(c.failures.join("\n")));
    // A subinterface link has one row for each end, so two links make four rows, and the hidden
    // Remove has deleted none.
    QCOMPARE(r.rows("SELECT count(*) FROM sub_int_det"), std::string("4\n"));
    // Ethernet0: nothing opens.
    d.lstInterfaces->setCurrentRow(0);
    // Gives a wrongly scheduled dialog time to appear before the check.
    QTest::qWait(20);
    QVERIFY(!QApplication::activeModalWidget());
}

void DeviceDialogsTest::doubleClickAndPopupOpenTheRightDialog() {
    Rig r;
    r.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(r.w.get()));
    struct Case {
        std::string host;
        QString title;
        bool switch_dialog;
    };
    const Case cases[] = {{"R2", "R2(2501) Interface Configuration Details ", false},
                          {"SW1", "SW1(2950) Properties ", true},
                          {"PC1", "PC1(PC) Interface Configuration Details ", false},
                          {"SW2", "SW2(2970G-24T) Properties ", true}};
    for (const Case& k : cases) {
        // Both ways in must lead to the same dialog and leave the same device selected.
        for (bool from_popup : {false, true}) {
            QStringList seen;
            // Posted before the action, because the dialog's own loop holds up the call that opens
            // it. The step then runs inside that loop and closes the dialog, so the call can
            // return. If neither type is open, seen stays empty and the check below fails.
            then([&] {
                if (auto* d = modal<FrmDevicestats>()) {
                    seen << "router" << d->lblDeviceName->text();
                    d->move(100, 100);
                    d->cmdClose->click();
                } else if (auto* s = modal<FrmSwdevicestats>()) {
                    seen << "switch" << s->lblDeviceName->text();
                    s->cmdClose->click();
                }
            });
            if (from_popup) {
                r.right_press(k.host);
                r.popup_item("mnudevprop")->trigger();
            } else {
                // The press, release and second press of a double click.
                QTest::mouseClick(r.w->picNetwork, Qt::LeftButton, {}, r.centre(k.host));
                QTest::mouseDClick(r.w->picNetwork, Qt::LeftButton, {}, r.centre(k.host));
            }
            QTRY_VERIFY(!seen.isEmpty());
            QVERIFY2(seen == (QStringList{k.switch_dialog ? "switch" : "router", k.title}),
                     qPrintable(QString::fromStdString(k.host) + (from_popup ? " popup: " : " double click: ") +
                                seen.join(" ")));
            QCOMPARE(r.model().selected_hostname, k.host);
        }
    }
    // A double click beside every device opens nothing.
    QStringList seen;
    // Closes whatever might open, so that a failure here does not leave the test waiting in a
    // modal loop.
    then([&] {
        if (QApplication::activeModalWidget()) {
            seen << "opened";
            QApplication::activeModalWidget()->close();
        }
    });
    // The point lies between the icons, which stand around 60 and 300 on both axes.
    QTest::mouseClick(r.w->picNetwork, Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseDClick(r.w->picNetwork, Qt::LeftButton, {}, QPoint(200, 200));
    // The step refers to seen, so it has to run before the function returns.
    QTest::qWait(20);
    QVERIFY(seen.isEmpty());
}

// The popup's "Remove Connection" on R1: the serial link (link 1), then the
// two Frame Relay subinterface links on one line, through the removal mode
// of the subinterface dialog.
void DeviceDialogsTest::removeConnection() {
    Rig r;
    r.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(r.w.get()));
    // Five links were drawn, but the two Frame Relay ones share a line and count once.
    QCOMPARE(r.model().link_count(), 4);
    QCOMPARE(r.rows("SELECT hostname, interfacetype, lineno FROM ip WHERE lineno <> 0 ORDER BY lineno, hostname"),
             std::string("R1|Serial0|1\nR2|Serial0|1\nR1|Ethernet0|2\nSW1|FastEthernet0/1|2\n"
                         "PC1|Ethernet0|4\nSW1|FastEthernet0/2|4\n"));
    Checks c;
    // Records how far the chain of steps has come. The comparison with 5 at the end catches a
    // chain that broke off early without a failed check.
    int step = 0;
    // Set by the first step and used by the later ones, since this dialog stays open underneath
    // the subinterface lists.
    FrmRemcon* remcon = nullptr;
    auto select = [](QListWidget* l, const QString& text) {
        auto found = l->findItems(text, Qt::MatchExactly);
        if (!found.isEmpty()) l->setCurrentItem(found.first());
    };
    // All steps are declared first and captured by reference, so one can post the next although
    // that is assigned further down. They must outlive the trigger() call that runs them.
    std::function<void()> a, b, cc, d, e;
    a = [&] {
        step = 1;
        remcon = modal<FrmRemcon>();
        c.expect(remcon != nullptr, "Remove Connection open");
        if (!remcon) return;
        c.same(remcon->windowTitle(), QString("Remove Connection"), "caption");
        c.same(remcon->lblInterface->text(), QString("Select the interface for which the connection has to be removed"),
               "label");
        c.same(texts(remcon->lstRemInt), QStringList({"Ethernet0", "Serial0", "Serial1"}), "connected interfaces");
        // The serial link: no Frame Relay list opens; No keeps it, Yes removes it.
        select(remcon->lstRemInt, "Serial0");
        // Lets a scheduled dialog open if there is one, so the check that Remove Connection is
        // still on top means something.
        QCoreApplication::processEvents();
        c.same(QApplication::activeModalWidget(), static_cast<QWidget*>(remcon), "nothing opened for Serial0");
        // The same click twice: No must leave all four lines, and Yes takes one away.
        r.ui.answers = {UiPort::Answer::No};
        remcon->cmdRemove->click();
        c.same(r.model().link_count(), 4, "links after No");
        r.ui.answers = {UiPort::Answer::Yes};
        remcon->cmdRemove->click();
        // Only the last two messages are compared, because the refused attempt has already
        // recorded its own question.
        c.same(r.ui.shown.mid(r.ui.shown.size() - 2),
               QStringList({"Are you sure you want to remove the connection",
                            "The Connection has been removed successfully"}),
               "messages");
        c.same(r.ui.titles.mid(r.ui.titles.size() - 2),
               QStringList({"Confirm Remove Connection", "Connection Removal Success"}), "titles");
        c.same(texts(remcon->lstRemInt), QStringList({"Ethernet0", "Serial1"}), "list after the serial link");
        c.same(r.model().link_count(), 3, "links after the serial link");
        // Serial1 carries subinterface links: their list opens for removal.
        select(remcon->lstRemInt, "Serial1");
        then(b);
    };
    // Runs in the loop of the subinterface dialog, two modal windows deep. Remove Connection has
    // by now told the model which interface is meant and that the list is for removal.
    b = [&] {
        step = 2;
        auto* s = modal<FrmSubintProp>();
        c.expect(s != nullptr && s->removing(), "subinterface list for removal");
        if (!s) return;
        c.expect(r.model().remove_via_dialog, "removal mode flag");
        c.same(r.model().remove_interface, std::string("Serial1"), "remove_interface");
        c.same(s->Label4->text(), QString("Please select the Subinterface to remove"), "heading");
        c.expect(s->Command2->isVisible(), "Remove shown");
        c.same(s->Command1->x(), tw(4200), "Close moved");
        c.expect(!s->Command2->geometry().intersects(s->Command1->geometry()), "buttons apart");
        // Without a chosen row, Remove only reports and deletes nothing.
        s->Command2->click();
        c.same(r.ui.shown.last(), QString("Please Select SubInterface to remove"), "no row chosen");
        // A row chosen in the far column counts as the row.
        s->List2->setCurrentRow(0);
        s->Command2->click();
        // Serial1.1 is gone at both ends, but Serial1.2 still uses the line, so the count stays at
        // 3 and both Serial1 interfaces stay connected.
        c.same(texts(s->List1), QStringList({"Serial1.2"}), "row left");
        c.same(r.model().link_count(), 3, "the shared line stays");
        c.same(r.rows("SELECT connected FROM ip WHERE interfacetype = 'Serial1' AND hostname IN ('R1', 'R2')"),
               std::string("1\n1\n"), "still connected");
        // Posted before the click that closes this dialog. The 50 ms let its loop end first, so
        // that the next step finds Remove Connection active again.
        then(cc, 50);
        s->Command1->click();
    };
    cc = [&] {
        step = 3;
        c.same(QApplication::activeModalWidget(), static_cast<QWidget*>(remcon), "back in Remove Connection");
        c.expect(!r.model().remove_via_dialog, "flag cleared by Close");
        c.same(texts(remcon->lstRemInt), QStringList({"Ethernet0", "Serial1"}), "Serial1 still listed");
        c.expect(remcon->lstRemInt->selectedItems().isEmpty(), "and not selected");
        // The Yes is not used up: with no row selected there is only a report. Had a question come
        // instead, the removal would have gone through and upset the later counts.
        r.ui.answers = {UiPort::Answer::Yes};
        remcon->cmdRemove->click();
        c.same(r.ui.shown.last(), QString("please select the interface to be removed"), "Remove without a row");
        select(remcon->lstRemInt, "Serial1");
        then(d);
    };
    d = [&] {
        step = 4;
        auto* s = modal<FrmSubintProp>();
        c.expect(s != nullptr, "subinterface list again");
        if (!s) return;
        c.same(texts(s->List1), QStringList({"Serial1.2"}), "one link left");
        s->List1->setCurrentRow(0);
        s->Command2->click();
        // With its last subinterface link gone the line goes too, from 3 lines to 2.
        c.same(r.model().link_count(), 2, "the line goes with its last link");
        c.expect(s->List1->count() == 0 && s->List3->count() == 0, "lists emptied");
        then(e, 50);
        s->close();  // the close box acts as Close
    };
    e = [&] {
        step = 5;
        c.expect(!r.model().remove_via_dialog, "flag cleared by the close box");
        c.same(texts(remcon->lstRemInt), QStringList({"Ethernet0"}), "Serial1 gone from the list");
        // Closing the outer dialog ends its loop, and the trigger() call in the test body returns.
        remcon->cmdClose->click();
    };
    // Has to be posted before trigger(), which does not return until the last step has closed
    // Remove Connection.
    then(a);
    // Wiped first, so that the colour found at R1 at the end can only come from a repaint during
    // the removals.
    r.w->picNetwork->clear();
    r.right_press("R1");
    r.popup_item("mnuremcon")->trigger();
    QVERIFY2(c.failures.isEmpty(), qPrintable(c.failures.join("\n")));
    QCOMPARE(step, 5);
    QVERIFY(!QApplication::activeModalWidget());

    // Links renumbered densely in both tables; the canvas repainted from them.
    QCOMPARE(r.model().link_count(), 2);
    QCOMPARE(r.rows("SELECT hostname, interfacetype, lineno FROM ip WHERE lineno <> 0 ORDER BY lineno, hostname"),
             std::string("R1|Ethernet0|1\nSW1|FastEthernet0/1|1\nPC1|Ethernet0|2\nSW1|FastEthernet0/2|2\n"));
    QCOMPARE(r.rows("SELECT count(*) FROM sub_int_det"), std::string("0\n"));
    // Both ends are freed, whichever device the removal started from. The address of R1's Serial0
    // stays, because only the connection columns are reset.
    QCOMPARE(r.rows("SELECT hostname, interfacetype, connected, todevice, tointerface, ipadd FROM ip WHERE "
                    "interfacetype IN ('Serial0', 'Serial1') AND hostname IN ('R1', 'R2') ORDER BY hostname, "
                    "interfacetype"),
             std::string("R1|Serial0|0|UA|UA|10.0.0.1\nR1|Serial1|0|UA|UA|UA\nR2|Serial0|0|UA|UA|UA\n"
                         "R2|Serial1|0|UA|UA|UA\n"));
    // R1's icon is drawn again.
    QVERIFY(r.w->picNetwork->image().pixelColor(r.centre("R1")) != r.w->picNetwork->palette().color(QPalette::Base));
    // Links are numbered from 1, and lines() holds one entry more than there are links: 3 for 2.
    QCOMPARE(static_cast<int>(r.model().lines().size()), 3);
}

// A line shared by two subinterface links whose later links are numbered
// above it: removing both from the far device R2 renumbers them.
void DeviceDialogsTest::removeSubinterfacesFromTheFarEnd() {
    Rig r;
    // The subinterface dialog opened for removal and then destroyed without
    // its Close leaves no removal mode behind.
    {
        FrmRemcon remcon(r.model(), "R2");
        // R2's Ethernet0 is missing because only connected interfaces are offered.
        QCOMPARE(texts(remcon.lstRemInt), QStringList({"Serial0", "Serial1"}));
        // Sets by hand the two values that Remove Connection sets before it opens the list.
        r.model().remove_interface = "Serial1";
        r.model().remove_via_dialog = true;
        {
            FrmSubintProp s(r.model(), "R2", "Serial1", &remcon);
            QCOMPARE(texts(s.List1), QStringList({"Serial1.1", "Serial1.2"}));
        }
        // Leaving the inner block destroyed the dialog, and that alone must have cleared the flag.
        QVERIFY(!r.model().remove_via_dialog);
    }
    // Line 3 holds both subinterface links; line 4 (PC1-SW1) moves to 3 only
    // when the second goes.
    FrmRemcon remcon(r.model(), "R2");
    // No dialog is shown in this test, so there is no modal loop and the checks can stand directly
    // in the test body.
    FrmSubintProp s(r.model(), "R2", "Serial1", &remcon);
    s.List1->setCurrentRow(1);
    s.Command2->click();
    QCOMPARE(r.rows("SELECT lineno FROM sub_int_det ORDER BY rowid"), std::string("3\n3\n"));
    QCOMPARE(r.rows("SELECT lineno FROM ip WHERE hostname = 'PC1'"), std::string("4\n"));
    s.List1->setCurrentRow(0);
    s.Command2->click();
    QCOMPARE(r.model().link_count(), 3);
    QCOMPARE(r.rows("SELECT lineno FROM ip WHERE hostname = 'PC1'"), std::string("3\n"));
    QCOMPARE(r.rows("SELECT count(*) FROM sub_int_det"), std::string("0\n"));
}

// The slot dialog: the frame's caption lies on the frame's top line, and the
// first slot label stands inside the frame, below the caption and the line.
void DeviceDialogsTest::slotDialogCaptionSitsOnTheFrame() {
    test::TempEnv env;
    // The rows are handed to the dialog directly, so this test needs no database and no main
    // window.
    FrmSlotSel d({{"WAN 1", {"2 Serial"}, false}, {"Slot 1", {"1 Ethernet"}, true}});
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* frame = d.findChild<QGroupBox*>("Frame1");
    QVERIFY(frame);
    // The frame's own style options, as it paints itself.
    struct Peek : QGroupBox {
        using QGroupBox::initStyleOption;
    };
    // initStyleOption is protected in QGroupBox. The using line in Peek makes the name public, and
    // the member pointer taken through it still belongs to QGroupBox, so it can be called on the
    // real frame without a cast.
    QStyleOptionGroupBox opt;
    (frame->*(&Peek::initStyleOption))(&opt);
    const QRect caption = frame->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, frame);
    const QRect contents = frame->contentsRect();
    // The top line of the frame is where the contents' frame begins.
    const QRect line = frame->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, frame);
    // The line has to run between the top and bottom of the caption. A caption wholly above or
    // below it fails.
    QVERIFY2(caption.top() <= line.top() && line.top() <= caption.bottom(),
             qPrintable(QString("caption %1..%2, line %3").arg(caption.top()).arg(caption.bottom()).arg(line.top())));
    const QRect label = d.Label1[0]->geometry();
    // isVisible is true only when every parent is shown as well, which is why the dialog is shown
    // and waited for first.
    QVERIFY(d.Label1[0]->isVisible());
    // A label's geometry is relative to its parent, while the caption, line and contents are in
    // the frame's own coordinates. The comparison holds because the labels are children of the
    // frame.
    QVERIFY2(label.top() > caption.bottom() && label.top() > line.top() && contents.contains(label),
             qPrintable(QString("label top %1, caption bottom %2").arg(label.top()).arg(caption.bottom())));
    // The rows keep their designed places inside the frame: the second row's
    // box ends above the legend.
    QCOMPARE(d.Combo1[0]->geometry().top(), tw(960));
    QCOMPARE(d.Label1[1]->geometry().top(), tw(1560));
    QVERIFY(d.Label2->isVisible() && d.Label3->isVisible());
}

// The test class is declared in this source file, so the moc output has to be included below it.
// Without that, the meta-object code Q_OBJECT asks for would be undefined at link time.
QTEST_MAIN(DeviceDialogsTest)
#include "devdialogs_test.moc"
