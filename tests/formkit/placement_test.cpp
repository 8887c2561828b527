// Window placement: first start, the round trip, maximised and minimised
// closes, stored values that keep the designed placement, title bars brought
// kept within the work area, and the manual windows' Always On Top.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QtTest>

#include <memory>

#include "common/paths.h"
#include "formkit/modresize.h"
#include "formkit/placement.h"
#include "support/testenv.h"

using namespace velmora;

namespace {

const QRect kDesigned(40, 50, 600, 400);

struct Rig {
    test::TempEnv env;
    FormResizer resizer;
    std::filesystem::path file = settings_file("velmora");

    // A window as a load would make it: designed geometry, one control,
    // then the stored placement.
    std::unique_ptr<QWidget> open() {
        auto w = std::make_unique<QWidget>();
        w->setObjectName("frmPlaced");
        w->setGeometry(kDesigned);
        auto* l = new QLabel("x", w.get());
        l->setObjectName("Label1");
        l->setGeometry(10, 10, 100, 20);
        restore_window_placement(*w, "frmPlaced", file, resizer);
        return w;
    }
    void store(std::initializer_list<std::pair<const char*, const char*>> values) {
        QSettings st(QString::fromStdString(file.string()), QSettings::IniFormat);
        st.beginGroup("frmPlaced");
        for (const auto& [k, v] : values) st.setValue(k, v);
    }
    QString stored(const char* key) {
        QSettings st(QString::fromStdString(file.string()), QSettings::IniFormat);
        return st.value(QString("frmPlaced/") + key).toString();
    }
};

}  // namespace

class PlacementTest : public QObject {
    Q_OBJECT
private slots:
    void storedNumbers_data();
    void storedNumbers();
    void firstStartKeepsTheDesignAndDoesNotRescale();
    void normalCloseRoundTrip();
    void maximisedCloseWritesOnlyMax();
    void minimisedCloseWritesNothing();
    void valuesThatKeepTheDesign_data();
    void valuesThatKeepTheDesign();
    void placementComesWithinTheWorkArea_data();
    void placementComesWithinTheWorkArea();
    void unusablePlacementOpensAsDesignedOnScreen_data();
    void unusablePlacementOpensAsDesignedOnScreen();
    void shownWindowsStayInTheWorkArea();
    void storedPlacementAboveTheScreenOpensOnIt();
    void alwaysOnTopPlacesTheWholeWindow();
};

void PlacementTest::storedNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");  // -99999: none
    QTest::newRow("whole") << "1500" << 1500;
    QTest::newRow("negative") << "-2400" << -2400;
    QTest::newRow("half down to even") << "1234.5" << 1234;
    QTest::newRow("half up to even") << "1235.5" << 1236;
    QTest::newRow("blanks") << " 300 " << 300;
    QTest::newRow("top of range") << "32767.4" << 32767;
    QTest::newRow("rounds past the top") << "32767.5" << -99999;
    QTest::newRow("bottom ties to even") << "-32768.5" << -32768;
    QTest::newRow("too wide") << "40000" << -99999;
    QTest::newRow("empty") << "" << -99999;
    QTest::newRow("text") << "wide" << -99999;
    QTest::newRow("trailing text") << "12px" << -99999;
}

void PlacementTest::storedNumbers() {
    QFETCH(QString, text);
    QFETCH(int, value);
    const auto v = placement_value(text);
    if (value == -99999) QVERIFY(!v);
    else QCOMPARE(int(v.value_or(-1)), value);
}

void PlacementTest::firstStartKeepsTheDesignAndDoesNotRescale() {
    Rig rig;
    auto w = rig.open();
    QCOMPARE(w->geometry(), kDesigned);
    QVERIFY(rig.resizer.window_geometry().empty());
}

void PlacementTest::normalCloseRoundTrip() {
    Rig rig;
    QRect outer;
    {
        auto w = rig.open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->setGeometry(60, 50, 700, 500);
        outer = w->frameGeometry();  // the outer edges, frame included
        save_window_placement(*w, "frmPlaced", rig.file);
    }
    QCOMPARE(rig.stored("Left"), QString::number(outer.x() * 15));
    QCOMPARE(rig.stored("Top"), QString::number(outer.y() * 15));
    QCOMPARE(rig.stored("Width"), QString::number(outer.width() * 15));
    QCOMPARE(rig.stored("Height"), QString::number(outer.height() * 15));
    QCOMPARE(rig.stored("Max"), QString("0"));

    auto again = rig.open();
    // The resizer recorded the designed size before the stored one was applied.
    QCOMPARE(rig.resizer.window_geometry().size(), size_t(1));
    QCOMPARE(rig.resizer.window_geometry()[0].scale_width, kDesigned.width() * 15);
    again->show();
    QVERIFY(QTest::qWaitForWindowExposed(again.get()));
    QTRY_COMPARE(again->frameGeometry(), outer);
    QCOMPARE(again->geometry(), QRect(60, 50, 700, 500));
}

void PlacementTest::maximisedCloseWritesOnlyMax() {
    Rig rig;
    rig.store({{"Left", "1500"}, {"Top", "1500"}, {"Width", "9000"}, {"Height", "6000"}, {"Max", "0"}});
    {
        auto w = rig.open();
        QCOMPARE(w->size(), QSize(600, 400));
        w->showMaximized();
        QVERIFY(w->isMaximized());
        save_window_placement(*w, "frmPlaced", rig.file);
    }
    QCOMPARE(rig.stored("Max"), QString("2"));
    QCOMPARE(rig.stored("Width"), QString("9000"));  // the last normal close stays

    auto again = rig.open();
    QVERIFY(again->windowState() & Qt::WindowMaximized);
    QCOMPARE(rig.resizer.window_geometry().size(), size_t(1));
    QCOMPARE(rig.resizer.window_geometry()[0].scale_width, kDesigned.width() * 15);
}

void PlacementTest::minimisedCloseWritesNothing() {
    Rig rig;
    rig.store({{"Width", "9000"}, {"Max", "2"}});
    auto w = rig.open();
    w->showMinimized();
    QTRY_VERIFY(w->isMinimized());
    save_window_placement(*w, "frmPlaced", rig.file);
    QCOMPARE(rig.stored("Max"), QString("2"));
    QCOMPARE(rig.stored("Width"), QString("9000"));
    QVERIFY(rig.stored("Left").isEmpty());
}

void PlacementTest::valuesThatKeepTheDesign_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("max");
    QTest::newRow("max 1") << "1500" << "1500" << "9000" << "6000" << "1";
    QTest::newRow("max 0, nothing else") << "" << "" << "" << "" << "0";
    QTest::newRow("max not a number") << "1500" << "1500" << "9000" << "6000" << "big";
    QTest::newRow("width not a number") << "1500" << "300" << "wide" << "6000" << "0";
    QTest::newRow("height beyond 16 bits") << "1500" << "300" << "9000" << "99999" << "0";
    QTest::newRow("left beyond 16 bits") << "-40000" << "300" << "9000" << "6000" << "0";
    QTest::newRow("height missing") << "1500" << "300" << "9000" << "" << "0";
}

void PlacementTest::valuesThatKeepTheDesign() {
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, max);
    Rig rig;
    {
        QSettings st(QString::fromStdString(rig.file.string()), QSettings::IniFormat);
        st.beginGroup("frmPlaced");
        const QString keys[] = {"Left", "Top", "Width", "Height", "Max"};
        const QString values[] = {left, top, width, height, max};
        for (int i = 0; i < 5; ++i)
            if (!values[i].isEmpty()) st.setValue(keys[i], values[i]);
    }
    auto w = rig.open();
    QCOMPARE(w->geometry(), kDesigned);
    QVERIFY(!(w->windowState() & Qt::WindowMaximized));
}

// A placement partly off the work area comes wholly onto it, the least way;
// one larger than the area shrinks to it.
void PlacementTest::placementComesWithinTheWorkArea_data() {
    QTest::addColumn<QRect>("stored");  // outer geometry in pixels
    QTest::addColumn<QRect>("opened");
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::newRow("on screen") << QRect(100, 80, 300, 200) << QRect(100, 80, 300, 200);
    QTest::newRow("partly left") << QRect(a.left() - 200, 80, 300, 200) << QRect(a.left(), 80, 300, 200);
    QTest::newRow("above the top") << QRect(0, a.top() - 20, 500, 500) << QRect(0, a.top(), 500, 500);
    QTest::newRow("15 px below the bottom") << QRect(40, a.bottom() + 1 - 185, 300, 200)
                                            << QRect(40, a.bottom() + 1 - 200, 300, 200);
    QTest::newRow("beyond the right edge") << QRect(a.right() - 100, 80, 300, 200)
                                           << QRect(a.right() + 1 - 300, 80, 300, 200);
    QTest::newRow("larger than the area") << QRect(a.left() + 10, a.top() + 10, a.width() + 300, a.height() + 40)
                                          << a;
}

void PlacementTest::placementComesWithinTheWorkArea() {
    QFETCH(QRect, stored);
    QFETCH(QRect, opened);
    QCOMPARE(within_area(stored, work_area_of(stored)), opened);
    // The same through the settings and a show.
    Rig rig;
    auto tw = [](int px) { return QByteArray::number(px * 15); };
    const QByteArray l = tw(stored.left()), t = tw(stored.top()), w = tw(stored.width()), h = tw(stored.height());
    rig.store({{"Left", l.constData()}, {"Top", t.constData()}, {"Width", w.constData()}, {"Height", h.constData()},
               {"Max", "0"}});
    auto win = rig.open();
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win.get()));
    QTRY_COMPARE(win->frameGeometry(), opened);
}

// A stored size too small to use (0, 1 or negative) or a place off every
// screen opens the window at its designed size on the screen, not rescaled.
void PlacementTest::unusablePlacementOpensAsDesignedOnScreen_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::newRow("width 0") << "1500" << "1500" << "0" << "6000";
    QTest::newRow("height 1") << "1500" << "1500" << "9000" << "1";
    QTest::newRow("negative size") << "1500" << "1500" << "-9000" << "-6000";
    QTest::newRow("a sliver") << "1500" << "1500" << "9000" << "30";
    QTest::newRow("far right of every screen") << "30000" << "1500" << "9000" << "6000";
    QTest::newRow("far above every screen") << "1500" << "-30000" << "9000" << "6000";
}

void PlacementTest::unusablePlacementOpensAsDesignedOnScreen() {
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(QString, width);
    QFETCH(QString, height);
    Rig rig;
    const QByteArray v[] = {left.toLatin1(), top.toLatin1(), width.toLatin1(), height.toLatin1()};
    rig.store({{"Left", v[0].constData()}, {"Top", v[1].constData()}, {"Width", v[2].constData()},
               {"Height", v[3].constData()}, {"Max", "0"}});
    auto win = rig.open();
    QCOMPARE(win->geometry(), kDesigned);
    QVERIFY(rig.resizer.window_geometry().empty());
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win.get()));
    QVERIFY(win->isVisible());
    QCOMPARE(win->geometry(), kDesigned);
}

// A window shown partly off the work area comes onto it; a centred one
// stands in the middle of it; a window beside another takes the room left
// of it, at its own width or at least the width asked.
void PlacementTest::shownWindowsStayInTheWorkArea() {
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget low;
    low.setGeometry(a.left() + 40, a.bottom() + 1 - 185, 300, 200);  // 15 px below the edge
    keep_in_work_area(low);
    low.show();
    QVERIFY(QTest::qWaitForWindowExposed(&low));
    QTRY_COMPARE(low.frameGeometry().bottom(), a.bottom());
    QVERIFY(a.contains(low.frameGeometry()));
    QCOMPARE(low.geometry().left(), a.left() + 40);
    QCOMPARE(low.size(), QSize(300, 200));

    QWidget box;
    box.setGeometry(a.left(), a.top(), 200, 100);
    keep_in_work_area(box, true);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTRY_COMPARE(box.frameGeometry().center(), a.center());

    QWidget console, manual;
    console.setGeometry(a.left(), a.top(), a.width() / 2, a.height() / 2);
    manual.setGeometry(a.left(), a.top(), a.width() / 3, a.height() / 2);
    QCOMPARE(place_beside(manual, console, 100),
             QRect(a.left() + a.width() / 2, a.top(), a.width() / 3, a.height() / 2));
    manual.resize(a.width() * 3 / 4, a.height() / 2);  // too wide: the room there is, when large enough
    QCOMPARE(place_beside(manual, console, 100).width(), a.width() - a.width() / 2);
    QVERIFY(place_beside(manual, console, a.width()).isEmpty());
}

// The stored placement of a window closed while pushed above the top of the
// screen (Top=-300) opens with the whole window, title bar included, on it.
void PlacementTest::storedPlacementAboveTheScreenOpensOnIt() {
    Rig rig;
    rig.store({{"Left", "0"}, {"Top", "-300"}, {"Width", "7500"}, {"Height", "7500"}, {"Max", "0"}});
    auto win = rig.open();
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win.get()));
    const int top = QGuiApplication::primaryScreen()->availableGeometry().top();
    QTRY_COMPARE(win->frameGeometry(), QRect(0, top, 500, 500));
}

// Always On Top of the manual windows: the topmost strip is placed by its
// frame, title bar included; off gives the window back the place and size it
// had before, maximised again when it was, and that is what a close stores.
void PlacementTest::alwaysOnTopPlacesTheWholeWindow() {
    test::TempEnv env;
    QMainWindow w;
    w.setGeometry(200, 150, 640, 480);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect before = w.frameGeometry();
    for (int round = 0; round < 2; ++round) {
        set_always_on_top(w, true);
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        QTRY_COMPARE(w.frameGeometry(), QRect(0, 100, 800, 150));
        set_always_on_top(w, false);
        QVERIFY(!(w.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(w.isVisible());
        QTRY_COMPARE(w.frameGeometry(), before);
        save_window_placement(w, "frmLabs", settings_file("velmora"));
        QSettings st(QString::fromStdString(settings_file("velmora").string()), QSettings::IniFormat);
        QCOMPARE(st.value("frmLabs/Left").toString(), QString::number(before.left() * 15));
        QCOMPARE(st.value("frmLabs/Width").toString(), QString::number(before.width() * 15));
    }

    // Maximised before: maximised again.
    w.showMaximized();
    QTRY_VERIFY(w.isMaximized());
    set_always_on_top(w, true);
    QTRY_COMPARE(w.frameGeometry(), QRect(0, 100, 800, 150));
    set_always_on_top(w, false);
    QTRY_VERIFY(w.isMaximized());
    w.showNormal();
    QTRY_COMPARE(w.frameGeometry(), before);

    // Closed while on top: the place from before is the one stored.
    set_always_on_top(w, true);
    QTRY_COMPARE(w.frameGeometry(), QRect(0, 100, 800, 150));
    leave_always_on_top_quietly(w);
    QTRY_COMPARE(w.frameGeometry(), before);
}

QTEST_MAIN(PlacementTest)
#include "placement_test.moc"
