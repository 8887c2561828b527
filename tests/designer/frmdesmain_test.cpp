// The design window: first load, the exit paths, a router dragged from the
// tree and a link drawn with the mouse. With VELMORA_SHOTS=folder the window
// of the link test is saved there as a picture.
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <deque>
#include <memory>

#include <csignal>

#include "common/paths.h"
#include "common/startup.h"
#include "designer/start.h"
#include "designer/ui/dialogs.h"
#include "designer/ui/frmdesmain.h"
#include "formkit/filefolder.h"
#include "support/testenv.h"

using namespace velmora;
using namespace velmora::designer;

namespace {

class Ui : public UiPort {
public:
    QStringList shown;
    std::deque<Answer> answers;
    Answer message(const std::string& text, const std::string&, Buttons buttons, Icon) override {
        shown << QString::fromStdString(text);
        if (buttons == Buttons::Ok || answers.empty()) return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
};

// The real interface dialog, scripted hostname prompts and slot choices.
class Dialogs : public QtDesignerDialogs {
public:
    Dialogs(QWidget* parent, UiPort& ui) : QtDesignerDialogs(parent, ui, settings_file("velmora")) {}
    std::deque<std::string> hostnames;
    std::string ask_hostname(const std::string& proposed) override {
        if (hostnames.empty()) return proposed;
        auto h = hostnames.front();
        hostnames.pop_front();
        return h;
    }
    std::optional<std::vector<std::string>> choose_slots(const std::vector<SlotRow>&) override { return std::vector<std::string>{}; }
    std::string export_file;
    // The file dialogs themselves, answered by click_with_file.
    bool file_dialogs = false;
    std::string export_as() override { return file_dialogs ? QtDesignerDialogs::export_as() : export_file; }
};

struct Rig {
    test::TempEnv env;
    Db db;
    std::mt19937 random{4};
    Ui ui;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<FrmDesMain> w;
    int ended = 0;
    std::filesystem::path marker;

    Rig() {
        std::filesystem::create_directories(env.root() / "db");
        std::filesystem::copy_file(test::program_dir() / kSeedDatabase, env.root() / "db" / "work.db");
        db.open((env.root() / "db" / "work.db").string());
        // Rows of the simulator's tables of the same names are no part of the
        // design, which starts empty.
        db.exec("INSERT INTO devicenames (dev_index, hostname, ref) VALUES (1, 'OLD', 5)");
        db.exec("INSERT INTO switch_macaddr VALUES ('00A0.c914.a1b2', 'OLD')");
        marker = env.root() / "marlowtempstr.txt";
        write_file_atomic(marker, "1");
        dialogs = std::make_unique<Dialogs>(nullptr, ui);
        w = std::make_unique<FrmDesMain>(db, ui, random, test::program_dir(), marker,
                                         env.config_home() / "KestrelDesActxexeprj.conf", settings_file("velmora"),
                                         dialogs.get());
        w->end_process = [this] { ++ended; };
    }
    int count(const char* table) {
        return static_cast<int>(db.scalar_int(std::string("SELECT count(*) FROM ") + table).value_or(-1));
    }
    QTreeWidgetItem* node(const QString& text) {
        auto found = w->treDevices->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Drags a tree node and releases it at a point of the canvas.
    void drag(const QString& text, QPoint canvas_point) {
        QTreeWidgetItem* item = node(text);
        QVERIFY(item);
        w->treDevices->expandItem(item->parent());
        w->treDevices->scrollToItem(item);
        QWidget* vp = w->treDevices->viewport();
        const QPoint at = w->treDevices->visualItemRect(item).center();
        QTest::mousePress(vp, Qt::LeftButton, {}, at);
        QTest::mouseMove(vp, at + QPoint(5, 5));
        const QPoint release = vp->mapFromGlobal(w->picNetwork->mapToGlobal(canvas_point));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, release);
    }
};

// Clicks a button whose file dialog then gets `file` (or is cancelled when
// empty); `title` and `folder` get the dialog's caption and the folder it
// starts in.
void click_with_file(QAbstractButton* button, const QString& file, QString* title, QString* folder) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, file, title, folder] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        timer->stop();
        timer->deleteLater();
        *title = d->windowTitle();
        *folder = d->directory().absolutePath();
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

// Answers the next interface dialog with `name` and the DCE option when asked.
void answer_interface_dialog(const QString& name, bool dce) {
    QTimer::singleShot(50, [name, dce] {
        auto* d = qobject_cast<FrmInterfaces*>(QApplication::activeModalWidget());
        QVERIFY(d);
        // It names the device whose end is chosen.
        QVERIFY2(d->windowTitle().startsWith("Select Interface - ") && d->windowTitle().size() > 19,
                 qPrintable(d->windowTitle()));
        // The user's way: the arrows from the first row, the option, Enter.
        QListWidget* list = d->lstFreeInterfaces;
        QVERIFY(!list->findItems(name, Qt::MatchExactly).isEmpty());
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(list->currentItem()->isSelected());
        for (int i = 0; i < list->count() && list->currentItem()->text() != name; ++i) QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentItem()->text(), name);
        if (dce) QTest::mouseClick(d->optdce, Qt::LeftButton);
        QTest::keyClick(list, Qt::Key_Return);
    });
}

}  // namespace

class DesignWindowTest : public QObject {
    Q_OBJECT
private slots:
    void firstLoad();
    void exitPaths();
    void routerDraggedFromTheTree();
    void linkDrawnWithTheMouse();
    void startHandshake();
    void fileDialogsStartInTheLastFolder();
};

void DesignWindowTest::firstLoad() {
    Rig r;
    FrmDesMain& w = *r.w;
    QCOMPARE(w.windowTitle(), QString("Network Map Designer"));
    QCOMPARE(w.treDevices->topLevelItemCount(), 4);
    QStringList tops;
    for (int i = 0; i < 4; ++i) {
        tops << w.treDevices->topLevelItem(i)->text(0);
        QVERIFY(!w.treDevices->topLevelItem(i)->isExpanded());
    }
    QCOMPARE(tops, (QStringList{"Routers", "Switches", "Other devices", "Connectors"}));
    QCOMPARE(w.treDevices->topLevelItem(0)->childCount(), 11);
    QCOMPARE(w.treDevices->topLevelItem(3)->child(3)->text(0), QString("Frame Relay"));
    QVERIFY(w.treDevices->selectedItems().isEmpty());
    QCOMPARE(w.txtnetlabel->toPlainText(), QString("Enter the lab title here"));
    QCOMPARE(w.Text1->toPlainText(), QString("Please enter the description of the lab here"));
    QVERIFY(w.hscrnetwork->isHidden());
    QVERIFY(w.vscrnetwork->isHidden());
    QCOMPARE(w.cmdcancel->text(), QString("&Cancel && Exit"));
    QCOMPARE(w.cmdexit->toolTip(), QString("Exit the network Designer window"));
    // The title bar shows the suite's icon; every button shows its whole
    // caption (the first one lies over the edge of the second).
    QVERIFY(!w.windowIcon().isNull());
    for (QPushButton* b : {w.cmdopen, w.cmdsave, w.cmdexport, w.cmdcancel, w.cmdexit}) {
        const int shown = b == w.cmdopen ? b->width() : b->width() - std::max(0, w.cmdopen->geometry().right() + 1 - b->x());
        QVERIFY2(QFontMetrics(b->font()).horizontalAdvance(b->text().remove('&')) + 8 <= shown, qPrintable(b->text()));
    }
    QVERIFY(w.cmdopen->parentWidget()->children().indexOf(w.cmdopen) >
            w.cmdopen->parentWidget()->children().indexOf(w.cmdsave));
    for (const char* t : {"devicenames", "ip", "sub_int_det", "switch_macaddr"}) QCOMPARE(r.count(t), 0);

    // The title box: the first click takes the hint away; the filter holds
    // for typed keys.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.txtnetlabel->viewport(), Qt::LeftButton);
    QCOMPARE(w.txtnetlabel->toPlainText(), QString());
    QTest::keyClicks(w.txtnetlabel, "Lab-1_/a. b");
    QCOMPARE(w.txtnetlabel->toPlainText(), QString("Lab1a. b"));
    QTest::mouseClick(w.txtnetlabel->viewport(), Qt::LeftButton);
    QCOMPARE(w.txtnetlabel->toPlainText(), QString("Lab1a. b"));
    QCOMPARE(QString::fromStdString(w.model().title_text), QString("Lab1a. b"));
}

void DesignWindowTest::exitPaths() {
    {
        // Nothing designed: the window ends without a question.
        Rig r;
        r.w->show();
        r.w->close();
        QCOMPARE(r.ended, 1);
        QVERIFY(r.ui.shown.isEmpty());
        QVERIFY(!std::filesystem::exists(r.marker));
    }
    {
        Rig r;
        r.w->show();
        r.dialogs->hostnames = {"R1"};
        r.w->model().drop("2501", 50, 50);
        // Cancel: window, design and marker stay.
        r.ui.answers = {UiPort::Answer::Cancel};
        r.w->cmdexit->click();
        QCOMPARE(r.ended, 0);
        QVERIFY(r.w->isVisible());
        QVERIFY(std::filesystem::exists(r.marker));
        QCOMPARE(r.ui.shown.last(), QString("Do you want to save the network"));
        // The placement was saved on the way.
        QVERIFY(std::filesystem::exists(r.env.config_home() / "KestrelDesActxexeprj.conf"));
        // No: the tables are emptied, the marker goes.
        r.ui.answers = {UiPort::Answer::No};
        r.w->close();
        QCOMPARE(r.ended, 1);
        QCOMPARE(r.count("ip"), 0);
        QVERIFY(!std::filesystem::exists(r.marker));
    }
    {
        // Cancel && Exit: no question, the design stays for the next load.
        Rig r;
        r.dialogs->hostnames = {"R1"};
        r.w->model().drop("2501", 50, 50);
        r.w->cmdcancel->click();
        QCOMPARE(r.ended, 1);
        QVERIFY(r.ui.shown.isEmpty());
        QCOMPARE(r.count("devicenames"), 1);
        QVERIFY(!std::filesystem::exists(r.marker));
    }
}

void DesignWindowTest::routerDraggedFromTheTree() {
    Rig r;
    r.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(r.w.get()));
    r.dialogs->hostnames = {"Edge1"};
    r.drag("2501", QPoint(120, 80));
    QCOMPARE(r.count("devicenames"), 1);
    QCOMPARE(r.db.scalar_text("SELECT hostname || ',' || xpos || ',' || ypos FROM devicenames").value_or(""),
             std::string("Edge1,120,80"));
    QCOMPARE(r.count("ip"), 3);
    QCOMPARE(r.w->model().device_count(), 1);
    // The icon is drawn into the canvas's image.
    QVERIFY(r.w->picNetwork->image().pixelColor(135, 95) != r.w->picNetwork->palette().color(QPalette::Base));
    // Released on the strip of the design area around the canvas: refused.
    r.drag("2950", QPoint(-3, 100));
    QCOMPARE(r.ui.shown.last(), QString("you are trying to draw beyond design area"));
    QCOMPARE(r.count("devicenames"), 1);
    // Released outside the design area: nothing happens.
    r.ui.shown.clear();
    r.drag("2950", QPoint(-300, 100));
    QVERIFY(r.ui.shown.isEmpty());
    // A top-level node is never dragged.
    QTreeWidgetItem* routers = r.node("Routers");
    r.w->treDevices->scrollToItem(routers);
    QWidget* vp = r.w->treDevices->viewport();
    const QPoint at = r.w->treDevices->visualItemRect(routers).center();
    QTest::mousePress(vp, Qt::LeftButton, {}, at);
    QVERIFY(!r.w->treDevices->dragging());
    QTest::mouseRelease(vp, Qt::LeftButton, {}, at);
}

void DesignWindowTest::linkDrawnWithTheMouse() {
    Rig r;
    r.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(r.w.get()));
    r.dialogs->hostnames = {"R1", "R2", "R3", "SW1", "PC1"};
    r.drag("2501", QPoint(60, 60));
    r.drag("2501", QPoint(300, 60));
    r.drag("2501", QPoint(300, 300));
    r.drag("2950", QPoint(60, 300));
    r.drag("PC", QPoint(60, 400));
    QCOMPARE(r.w->model().device_count(), 5);

    // Serial: the connector dropped on R1, then R2 clicked.
    answer_interface_dialog("Serial0", false);
    r.drag("Serial", QPoint(75, 75));
    QVERIFY(r.w->model().link_in_progress);
    QWidget* canvas = r.w->picNetwork;
    QTest::mouseMove(canvas, QPoint(200, 70));
    QCOMPARE(r.w->model().lines()[1].x2, 200);
    QTest::mouseMove(canvas, QPoint(315, 75));
    QCOMPARE(canvas->cursor().shape(), Qt::BitmapCursor);
    answer_interface_dialog("Serial0", true);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(315, 75));
    QVERIFY(!r.w->model().link_in_progress);
    QCOMPARE(r.db.scalar_text("SELECT conn_type FROM ip WHERE hostname = 'R2' AND interfacetype = 'Serial0'").value_or(""),
             std::string(kDce));
    QCOMPARE(r.db.scalar_text("SELECT todevice FROM ip WHERE hostname = 'R1' AND interfacetype = 'Serial0'").value_or(""),
             std::string("R2"));

    // Ethernet to the switch and the PC, Frame Relay between R2 and R3.
    for (auto [connector, from, fi, to, ti] :
         {std::tuple{"Ethernet", QPoint(75, 75), "Ethernet0", QPoint(75, 315), "FastEthernet0/1"},
          std::tuple{"Ethernet", QPoint(75, 415), "Ethernet0", QPoint(75, 315), "FastEthernet0/2"},
          std::tuple{"Frame Relay", QPoint(315, 75), "Serial1", QPoint(315, 315), "Serial0"}}) {
        answer_interface_dialog(fi, false);
        r.drag(connector, from);
        answer_interface_dialog(ti, false);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, to);
    }
    QCOMPARE(r.w->model().link_count(), 4);
    QCOMPARE(r.count("sub_int_det"), 2);
    QCOMPARE(r.db.scalar_int("SELECT count(*) FROM ip WHERE connected = 1").value_or(0), 8);

    // Dragging R3 down moves its line end.
    const LinkLine before = r.w->model().lines()[4];
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(315, 315));
    QTest::mouseMove(canvas, QPoint(330, 330));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(420, 320));
    QCOMPARE(r.db.scalar_text("SELECT xpos || ',' || ypos FROM devicenames WHERE hostname = 'R3'").value_or(""),
             std::string("420,320"));
    QCOMPARE(r.w->model().lines()[4].x2, before.x2 + 120);
    QVERIFY(!r.w->model().moving_device);
    // No label, measured in the canvas's font, covers its device's icon.
    {
        Stmt s = r.db.prepare(R"(SELECT ip.interfacetype, ip.label_x, ip.label_y, d.xpos, d.ypos FROM ip
                                 JOIN devicenames d ON d.hostname = ip.hostname WHERE ip.connected = 1
                                 UNION ALL
                                 SELECT ip.interfacetype, s.label_x, s.label_y, d.xpos, d.ypos FROM sub_int_det s
                                 JOIN ip ON ip."index" = s.ref JOIN devicenames d ON d.hostname = ip.hostname)");
        int labels = 0;
        while (s.next()) {
            ++labels;
            const auto [w, h] = r.w->picNetwork->label_extent(link_label(s.text(0)));
            const QRect label(static_cast<int>(s.integer(1)), static_cast<int>(s.integer(2)), w, h);
            const QRect icon(static_cast<int>(s.integer(3)), static_cast<int>(s.integer(4)), kDeviceBox, kDeviceBox);
            QVERIFY2(!label.intersects(icon), qPrintable(QString::fromStdString(s.text(0))));
        }
        QCOMPARE(labels, 10);
    }

    // "IP Address Assign" on R1: the first interface preselected, the list
    // row updated in place.
    {
        FrmIpassign d(r.w->model(), "R1", "2501");
        QCOMPARE(d.Label4->text(), QString("Ethernet0"));
        QCOMPARE(d.List2->item(0)->text(), QString("Unassigned"));
        d.List1->setCurrentRow(1);
        d.txtIp->setText("10.0.0.1");
        d.txtMask->setText("255.255.255.0");
        d.cmdIpAssign->click();
        QCOMPARE(d.List2->item(1)->text(), QString("10.0.0.1"));
        QCOMPARE(d.List3->item(1)->text(), QString("255.255.255.0"));
        QCOMPARE(d.txtIp->text(), QString());
        QCOMPARE(r.db.scalar_text("SELECT ipadd FROM ip WHERE hostname = 'R1' AND interfacetype = 'Serial0'").value_or(""),
                 std::string("10.0.0.1"));
        FrmIpassign sw(r.w->model(), "SW1", "2950");
        QVERIFY(!sw.List1->isEnabled());
        QCOMPARE(sw.Label4->text(), QString("SW1 IP Configuration"));
    }

    // As a learner uses it: the dialog names its device, a chosen interface
    // takes the focus to the address, and Enter assigns what was typed.
    {
        FrmIpassign d(r.w->model(), "R1", "2501");
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.activateWindow();
        QCOMPARE(d.windowTitle(), QString("IP Address Assign"));
        QCOMPARE(d.lblDevice->text(), QString("Device: R1"));
        QVERIFY(d.cmdIpAssign->isDefault());
        QVERIFY(!d.cmdClose->isDefault());
        QTest::mouseClick(d.List1->viewport(), Qt::LeftButton, {}, d.List1->visualItemRect(d.List1->item(2)).center());
        QCOMPARE(d.Label4->text(), QString("Serial1"));
        QTRY_VERIFY(d.txtIp->hasFocus());
        QTest::keyClicks(d.txtIp, "10.0.9.1");
        QTest::keyClick(d.txtIp, Qt::Key_Tab);
        QTest::keyClicks(d.txtMask, "255.255.255.0");
        QTest::keyClick(d.txtMask, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QCOMPARE(r.db.scalar_text("SELECT ipadd FROM ip WHERE hostname = 'R1' AND interfacetype = 'Serial1'").value_or(""),
                 std::string("10.0.9.1"));
        QCOMPARE(d.List2->item(2)->text(), QString("10.0.9.1"));
    }
    // The link dialog: a caption in words naming its device; Enter selects
    // the first row, which it opens on; Cancel is no default.
    {
        FrmInterfaces f({"Serial0", "Serial1"}, true, r.ui, nullptr, "R2");
        QCOMPARE(f.windowTitle(), QString("Select Interface - R2"));
        QVERIFY(f.cmdSelect->isDefault());
        QVERIFY(!f.cmdClose->isDefault() && !f.cmdClose->autoDefault());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::keyClick(f.lstFreeInterfaces, Qt::Key_Return);
        QVERIFY(f.choice());
        QCOMPARE(f.choice()->interface, std::string("Serial0"));
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }

    // The export from the button: the file, and a JPEG picture under the
    // .jpg name drawn on a copy of the canvas.
    const QImage canvas_before = r.w->picNetwork->image().copy();
    r.w->txtnetlabel->setPlainText("Window lab");
    r.w->Text1->setPlainText("Four links");
    r.dialogs->export_file = (r.env.root() / "window.exp").string();
    r.w->cmdexport->click();
    QVERIFY(std::filesystem::exists(r.env.root() / "window.exp"));
    {
        QFile picture(QString::fromStdString((r.env.root() / "window.jpg").string()));
        QVERIFY(picture.open(QIODevice::ReadOnly));
        QCOMPARE(picture.read(3), QByteArray("\xFF\xD8\xFF"));
    }
    QImageReader reader(QString::fromStdString((r.env.root() / "window.jpg").string()));
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage exported = reader.read();
    QCOMPARE(exported.size(), canvas->size());
    QCOMPARE(r.w->picNetwork->image(), canvas_before);
    // The serial line's red lies in the picture between R1 and R2 (a JPEG
    // pales the colour of a line one pixel wide).
    const QColor red = exported.pixelColor(200, 75);
    QVERIFY2(red.red() > red.green() + 60 && red.red() > red.blue() + 60, qPrintable(red.name()));

    if (const char* dir = std::getenv("VELMORA_SHOTS")) {
        exported.save(QString(dir) + "/designer-export.png");
        r.w->model().title_text = "Shot";
        QTest::qWait(100);
        r.w->grab().save(QString(dir) + "/designer-window.png");
        r.w->picNetwork->snapshot().save(QString(dir) + "/designer-canvas.png");
    }
}

// The designer program started as the simulator starts it: an error text
// without the data source, its process id once its window is shown.
void DesignWindowTest::startHandshake() {
    test::TempEnv env;
    DesignerStartResult r = start_designer_process(test::program_dir(), 120000);
    QVERIFY(!r.started);
    QVERIFY2(r.error.find("Start the simulator once") != std::string::npos, r.error.c_str());
    Db db;
    start_database(db, test::program_dir(), data_folder(), settings_file("velmora"));
    r = start_designer_process(test::program_dir(), 120000);
    QVERIFY2(r.started, r.error.c_str());
    QVERIFY(r.pid > 0);
    ::kill(static_cast<pid_t>(r.pid), SIGTERM);
}

// The map and export dialogs start in the documents folder, then where the
// last file was chosen, in this run and the simulator's; a map or a lab named
// without an extension gets its own; a save and an export say in the status
// line where they went.
void DesignWindowTest::fileDialogsStartInTheLastFolder() {
    Rig r;
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(r.env.root().string()));
    struct Restore {
        QByteArray home;
        ~Restore() { qputenv("HOME", home); }
    } restore{home};
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(QDir().mkpath(documents));
    r.dialogs->file_dialogs = true;
    r.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(r.w.get()));
    r.dialogs->hostnames = {"R1"};
    r.drag("2501", QPoint(60, 60));
    QCOMPARE(r.w->model().device_count(), 1);
    QCOMPARE(r.w->lblStatus->text(), QString());

    QString title, folder;
    click_with_file(r.w->cmdsave, "map1", &title, &folder);
    QCOMPARE(title, QString("Save Network As"));
    QCOMPARE(folder, QDir(documents).absolutePath());
    QVERIFY(QFileInfo::exists(documents + "/map1.dgm"));
    QCOMPARE(r.w->lblStatus->text(), "Network saved to " + QDir::toNativeSeparators(documents + "/map1.dgm"));

    // A lab exported into another folder; the next dialogs start there.
    const QString labs = QString::fromStdString((r.env.root() / "labs").string());
    QVERIFY(QDir().mkpath(labs));
    r.w->txtnetlabel->setPlainText("Lab");
    r.w->Text1->setPlainText("One router");
    click_with_file(r.w->cmdexport, labs + "/lab1", &title, &folder);
    QCOMPARE(title, QString("Export As"));
    QCOMPARE(folder, QDir(documents).absolutePath());
    QVERIFY(QFileInfo::exists(labs + "/lab1.exp"));
    QVERIFY(QFileInfo::exists(labs + "/lab1.jpg"));
    QCOMPARE(r.w->lblStatus->text(), "Lab exported to " + QDir::toNativeSeparators(labs + "/lab1.exp"));

    // Cancelled: no file, and the status line keeps its report.
    click_with_file(r.w->cmdopen, QString(), &title, &folder);
    QCOMPARE(title, QString("Open Network File"));
    QCOMPARE(folder, labs);
    QCOMPARE(r.w->model().device_count(), 1);
    QCOMPARE(r.w->lblStatus->text(), "Lab exported to " + QDir::toNativeSeparators(labs + "/lab1.exp"));
    // The simulator's dialogs start where the export went.
    QCOMPARE(file_dialog_folder(settings_file("velmora")), labs);

    // A map opened from the documents folder moves the next dialogs there.
    click_with_file(r.w->cmdopen, documents + "/map1.dgm", &title, &folder);
    QCOMPARE(folder, labs);
    click_with_file(r.w->cmdsave, QString(), &title, &folder);
    QCOMPARE(folder, QDir(documents).absolutePath());
}

QTEST_MAIN(DesignWindowTest)
#include "frmdesmain_test.moc"
