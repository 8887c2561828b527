// The launcher: its splash window, and the start of the simulator from the
// program folder below it, or the message when it cannot start.
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "formkit/modresize.h"
#include "launcher/frmmain.h"
#include "support/testenv.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

// A launcher folder: a copy of the launcher and, when asked, a stand-in
// simulator that notes its working folder and its arguments.
struct Suite {
    // Must stay the first member: the paths below are initialised in declaration order, and both
    // root and note call env.root().
    test::TempEnv env;
    fs::path root = env.root() / "suite";
    fs::path launcher = root / "velmorastart";
    fs::path simulator = root / "ZeltaV12.2_Des" / "velmora";
    fs::path note = env.root() / "started.txt";

    explicit Suite(bool with_simulator) {
        fs::create_directories(root);
        fs::copy_file(VELMORA_LAUNCHER_PATH, launcher);
        if (with_simulator) {
            fs::create_directories(simulator.parent_path());
            // Appending with >> makes a second start show up as a second line. The temporary
            // stream closes at the end of this statement, so the script is complete before
            // anything runs it.
            std::ofstream(simulator) << "#!/bin/sh\necho \"$(pwd) $#\" >> '" << note.string() << "'\n";
            fs::permissions(simulator, fs::perms::owner_all);
        }
    }
    // Polls because the simulator may write its note after the launcher has already exited. The
    // default of 5000 ms in steps of 20 gives up to 250 reads; an empty string means nothing was
    // noted in that time.
    std::string noted(int wait_ms = 5000) const {
        for (int waited = 0; waited < wait_ms; waited += 20) {
            std::ifstream in(note);
            std::stringstream ss;
            ss << in.rdbuf();
            if (!ss.str().empty()) return ss.str();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {};
    }
};

}  // namespace

// Qt Test runs each private slot as a separate test, in the order declared here.
class LauncherTest : public QObject {
    Q_OBJECT
private slots:
    void splashAsDesigned();
    void splashWaitsByATimer();
    void startsTheSimulatorOnceFromItsFolder();
    void missingSimulatorIsReported();
};

void LauncherTest::splashAsDesigned() {
    FrmMain w;
    QCOMPARE(w.windowTitle(), QString("Network Simulator With Designer For Zelta"));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    // Window types share bits, so the masked value is compared whole instead of testing a single
    // flag.
    QCOMPARE(w.windowFlags() & Qt::WindowType_Mask, Qt::SplashScreen);  // no task bar entry
    // The division by 15 gives pixels: 435 by 224 here, and 80 for the line's y1 below.
    QCOMPARE(w.size(), QSize(6525 / 15, 3360 / 15));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(0, 0, 128));
    QCOMPARE(w.Frame1->geometry(), QRect(2, 2, 430, 220));
    QCOMPARE(w.Label1->text(), QString("Version : 2.4.0"));
    QVERIFY(!w.Label2->text().isEmpty());
    for (QLabel* l : {w.Label1, w.Label2}) {
        QVERIFY(l->font().italic());
        QCOMPARE(l->font().pointSizeF(), 8.25);
        QCOMPARE(l->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }
    QCOMPARE(w.Label1->geometry(), QRect(304, 176, 121, 17));
    QCOMPARE(w.Line1->y1(), 1200 / 15);
    QCOMPARE(w.Line1->color(), QColor(0, 0, 128));
    QVERIFY(!w.Picture1->pixmap().isNull());
}

void LauncherTest::splashWaitsByATimer() {
    FrmMain w;
    // The spy is attached before show() so that an early signal would be counted too.
    QSignalSpy elapsed(&w, &FrmMain::elapsed);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(elapsed.count(), 0);  // the window is painted while it waits
    QVERIFY(elapsed.wait(5000));
    // Waits one more full splash period, so a timer that repeats would raise the count to 2.
    QTest::qWait(FrmMain::kSplashMilliseconds + 100);
    QCOMPARE(elapsed.count(), 1);  // once per start
}

void LauncherTest::startsTheSimulatorOnceFromItsFolder() {
    Suite suite(true);
    const test::ProcessResult r = test::run_process(suite.launcher, {});
    QCOMPARE(r.status, 0);
    const std::string noted = suite.noted();
    // The trailing 0 is the script's $#: the simulator is started without arguments.
    QCOMPARE(QString::fromStdString(noted), QString::fromStdString(suite.simulator.parent_path().string() + " 0\n"));
    // Gives a second start time to append its line; the noted() call after it returns at once,
    // since the file already has text.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    QCOMPARE(QString::fromStdString(suite.noted()), QString::fromStdString(noted));  // exactly once
}

void LauncherTest::missingSimulatorIsReported() {
    Suite suite(false);
    const test::ProcessResult r = test::run_process(suite.launcher, {});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.find(suite.simulator.string()) != std::string::npos, r.err.c_str());

    // Present but not a program it can start.
    fs::create_directories(suite.simulator.parent_path());
    std::ofstream(suite.simulator) << "not a program";
    // Called directly, without the launcher process: a non-empty result is the failure message.
    // The file was created without execute permission.
    QVERIFY(!start_simulator(QString::fromStdString(suite.simulator.string())).isEmpty());
}

QTEST_MAIN(LauncherTest)
#include "launcher_test.moc"
