// The console window: placement kept between runs, buttons by simulator mode,
// tool tips, the context menu, and the view following the console model.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QtTest>

#include <functional>

#include "app/areas.h"
#include "common/paths.h"
#include "common/startup.h"
#include "console/ui/consoleview.h"
#include "console/ui/frmroutsim.h"
#include "formkit/qtuiport.h"
#include "support/testenv.h"

using namespace velmora;

namespace {

QString settings_path() { return QString::fromStdString(settings_file("velmora").string()); }

struct Rig {
    test::TempEnv env;
    App app;
    QtUiPort ui;
    QWidget main;
    Rig() {
        app.ui = &ui;
        install_areas(app.hooks);
        start_database(app.db, test::program_dir(), data_folder(), settings_file("velmora"));
    }
    FrmRoutSim* open() {
        auto* w = new FrmRoutSim(app, &main);
        w->show();
        return w;
    }
};

}  // namespace

class ConsoleWindowTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartUsesTheDesignAndCloseWritesAllKeys();
    void maximisedCloseWritesOnlyMaxAndReopensMaximised();
    void badPlacementValuesKeepTheDesign();
    void buttonsFollowTheMode_data();
    void buttonsFollowTheMode();
    void toolTipsShowOverTheirButtons();
    void toolTipsAreAsHighAsTheirText();
    void bannerFillsItsBoxesAndSaysTheMode_data();
    void bannerFillsItsBoxesAndSaysTheMode();
    void captionsUseAnInstalledFace();
    void contextMenuHasOnlyCopyAndSelectAllEnabled();
    void typingShowsWhatTheModelHolds();
    void mouseSelectsAndTheMenuCopies();
    void wideConsoleKeepsThePromptAndAPageInView();
    void selectingScrolledBackTextSelectsWhereThePointerIs();
    void closingAChangedNetworkAsks_data();
    void closingAChangedNetworkAsks();
    void unansweredQuestionsChangeNothing();
    void clockShowsTimeThenDate();
    void clockFollowsClockSet();
    void altKeysBelongToTheButtons();
};

void ConsoleWindowTest::firstStartUsesTheDesignAndCloseWritesAllKeys() {
    Rig rig;
    QPointer<FrmRoutSim> w = rig.open();
    QCOMPARE(w->size(), QSize(11880 / 15, 8460 / 15));
    // Within the screen (800 x 600 offscreen), frame included.
    w->move(40, 30);
    w->resize(700, 500);
    const QRect outer = w->frameGeometry();
    w->close();
    QVERIFY(rig.main.isVisible());
    QSettings st(settings_path(), QSettings::IniFormat);
    st.beginGroup("frmRoutsim");
    QCOMPARE(st.value("Max").toString(), QString("0"));
    QCOMPARE(st.value("Width").toString(), QString::number(outer.width() * 15));
    QCOMPARE(st.value("Height").toString(), QString::number(outer.height() * 15));
    QCOMPARE(st.value("Left").toString(), QString::number(outer.x() * 15));
    QCOMPARE(st.value("Top").toString(), QString::number(outer.y() * 15));
    st.endGroup();

    QPointer<FrmRoutSim> again = rig.open();
    QTRY_COMPARE(again->frameGeometry(), outer);
    again->close();
}

void ConsoleWindowTest::maximisedCloseWritesOnlyMaxAndReopensMaximised() {
    Rig rig;
    {
        QSettings st(settings_path(), QSettings::IniFormat);
        st.beginGroup("frmRoutsim");
        st.setValue("Left", "1500");
        st.setValue("Top", "1500");
        st.setValue("Width", "9000");
        st.setValue("Height", "6000");
        st.setValue("Max", "0");
    }
    QPointer<FrmRoutSim> w = rig.open();
    QTRY_COMPARE(w->frameGeometry(), QRect(100, 100, 600, 400));
    w->showMaximized();
    QVERIFY(w->isMaximized());
    w->close();
    {
        QSettings st(settings_path(), QSettings::IniFormat);
        st.beginGroup("frmRoutsim");
        QCOMPARE(st.value("Max").toString(), QString("2"));
        QCOMPARE(st.value("Width").toString(), QString("9000"));  // untouched
    }
    QPointer<FrmRoutSim> again = rig.open();
    QVERIFY(again->windowState() & Qt::WindowMaximized);
    again->close();
}

void ConsoleWindowTest::badPlacementValuesKeepTheDesign() {
    Rig rig;
    {
        QSettings st(settings_path(), QSettings::IniFormat);
        st.beginGroup("frmRoutsim");
        st.setValue("Width", "wide");
        st.setValue("Height", "99999");  // beyond 16 bits
        st.setValue("Left", "-40000");
        st.setValue("Top", "300");
        st.setValue("Max", "0");
    }
    QPointer<FrmRoutSim> w = rig.open();
    // One bad value keeps the whole designed placement.
    QCOMPARE(w->size(), QSize(11880 / 15, 8460 / 15));
    QCOMPARE(w->pos(), QPoint(60 / 15, 345 / 15));
    w->close();
}

void ConsoleWindowTest::buttonsFollowTheMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("files");
    QTest::newRow("network") << 0 << "Network Simulator" << true;
    QTest::newRow("router") << 1 << "Router Simulator" << false;
    QTest::newRow("switch") << 2 << "Switch Simulator" << false;
}

void ConsoleWindowTest::buttonsFollowTheMode() {
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(bool, files);
    Rig rig;
    rig.app.state.session.router_sim_mode = mode == 1;
    rig.app.state.session.switch_sim_mode = mode == 2;
    QPointer<FrmRoutSim> w = rig.open();
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->cmdOpenExp->isEnabled(), files);
    QCOMPARE(w->Command2->isEnabled(), files);
    QCOMPARE(w->Command5->isEnabled(), files);
    QCOMPARE(w->Command3->isEnabled(), files);
    QVERIFY(w->Command6->isEnabled());
    QVERIFY(w->Command4->isEnabled());
    QVERIFY(!w->Command1->isVisible());
    QCOMPARE(w->Command4->text(), QString("E&xit"));
    QVERIFY(w->consoleView()->toPlainText().endsWith("Press \"Enter\" to start"));
    QTest::mouseClick(w->Command4, Qt::LeftButton);
    QVERIFY(w.isNull() || !w->isVisible());
    QVERIFY(!rig.app.state.session.router_sim_mode);
    QVERIFY(!rig.app.state.session.switch_sim_mode);
    QVERIFY(rig.main.isVisible());
}

void ConsoleWindowTest::toolTipsShowOverTheirButtons() {
    Rig rig;
    QPointer<FrmRoutSim> w = rig.open();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto move_over = [](QWidget* target) {
        QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    };
    move_over(w->Command2);
    for (int i = 0; i < 6; ++i) QCOMPARE(w->tooltips[i]->isVisible(), i == 1);
    QCOMPARE(w->tooltips[1]->text(), QString("Use this option to save the configuration for use at a later stage."));
    move_over(w->Label1);  // labels and pictures leave it shown
    QVERIFY(w->tooltips[1]->isVisible());
    move_over(w->Command4);
    QVERIFY(w->tooltips[5]->isVisible());
    QVERIFY(!w->tooltips[1]->isVisible());
    move_over(w->consoleView()->viewport());
    for (QLabel* t : w->tooltips) QVERIFY(!t->isVisible());
    move_over(w->Command4);
    QTest::keyClick(w->consoleView(), Qt::Key_A);  // any key hides them too
    QVERIFY(!w->tooltips[5]->isVisible());
    w->close();
}

void ConsoleWindowTest::toolTipsAreAsHighAsTheirText() {
    Rig rig;
    QPointer<FrmRoutSim> w = rig.open();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QPushButton* buttons[6] = {w->cmdOpenExp, w->Command2, w->Command5, w->Command3, w->Command6, w->Command4};
    for (const QSize& size : {w->size(), QSize(1100, 760), QSize(560, 420)}) {
        w->resize(size);
        for (int i = 0; i < 6; ++i) {
            QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), buttons[i]->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(const_cast<QPushButton*>(buttons[i]), &e);
            QLabel* t = w->tooltips[i];
            QVERIFY(t->isVisible());
            // Its place and width stay where the window puts them; its height is the text's.
            QCOMPARE(t->x(), buttons[i]->x());
            QCOMPARE(t->height(), t->heightForWidth(t->width()));
        }
    }
    // A resize while a tip is shown fits it again.
    w->resize(900, 640);
    QLabel* shown = w->tooltips[5];
    QCOMPARE(shown->height(), shown->heightForWidth(shown->width()));
    w->close();
}

void ConsoleWindowTest::bannerFillsItsBoxesAndSaysTheMode_data() { buttonsFollowTheMode_data(); }

void ConsoleWindowTest::bannerFillsItsBoxesAndSaysTheMode() {
    QFETCH(int, mode);
    QFETCH(QString, caption);
    Rig rig;
    rig.app.state.session.router_sim_mode = mode == 1;
    rig.app.state.session.switch_sim_mode = mode == 2;
    QPointer<FrmRoutSim> w = rig.open();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto* picture1 = w->findChild<QLabel*>("Picture1");
    auto* picture2 = w->findChild<QLabel*>("Picture2");
    QVERIFY(picture1 && picture2);
    QCOMPARE(picture1->text(), caption);
    QCOMPARE(picture2->text(), QString("Zelta OS 12.x"));
    const QColor grey = w->palette().color(QPalette::Window);
    for (const QSize& size : {w->size(), QSize(1100, 760), QSize(560, 420), QSize(1279, 899)}) {
        w->resize(size);
        const int band = picture2->geometry().bottom() + 1;
        const QImage img = w->grab(QRect(0, 0, w->width(), band)).toImage();
        int grey_pixels = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2)
                if (img.pixelColor(x, y) == grey) ++grey_pixels;
        QCOMPARE(grey_pixels, 0);
    }
    w->close();
}

void ConsoleWindowTest::captionsUseAnInstalledFace() {
    Rig rig;
    QPointer<FrmRoutSim> w = rig.open();
    for (QPushButton* b : {w->cmdOpenExp, w->Command2, w->Command5, w->Command3, w->Command6, w->Command4}) {
        QVERIFY(b->font().families().contains("Liberation Sans"));
        const QString face = QFontInfo(b->font()).family();
        QVERIFY2(face == "Arial" || face == "Liberation Sans", qPrintable(face));
        // The caption fits its button at the designed size.
        QVERIFY2(QFontMetrics(b->font()).horizontalAdvance(b->text().remove('&')) < b->width(), qPrintable(b->text()));
    }
    QVERIFY(w->tooltips[0]->font().families().contains("Liberation Sans"));
    w->close();
}

namespace {
// A right click at `at` in the console; while the menu is up, `inside` runs
// with it (and may close it); the menu is closed with Escape otherwise.
// True when a menu came up.
bool right_click_menu(ConsoleView* v, QPoint at, const std::function<void(QMenu*)>& inside) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() != nullptr, 2000);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        shown = true;
        inside(menu);
        if (menu->isVisible()) QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::mousePress(v->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(v->viewport(), Qt::RightButton, Qt::NoModifier, at);
    return shown;
}
}  // namespace

// A right click brings up the menu with Copy and Select All live (the box
// behind it is disabled meanwhile, the menu is not); a quick click (the
// release where the press was) leaves it up.
void ConsoleWindowTest::contextMenuHasOnlyCopyAndSelectAllEnabled() {
    Rig rig;
    QPointer<FrmRoutSim> w = rig.open();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    ConsoleView* v = w->consoleView();
    QStringList enabled, all;
    bool box_disabled = false, up_after_release = false;
    const QPoint at(40, 20);
    QVERIFY(right_click_menu(v, at, [&](QMenu* menu) {
        box_disabled = !v->isEnabled();
        QMouseEvent release(QEvent::MouseButtonRelease, menu->mapFromGlobal(v->viewport()->mapToGlobal(at)),
                            v->viewport()->mapToGlobal(at), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(menu, &release);
        up_after_release = menu->isVisible();
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            all << a->text();
            // What the user sees: the action and the menu it is in.
            if (a->isEnabled() && menu->isEnabled()) enabled << a->text();
        }
    }));
    QVERIFY(box_disabled);
    QVERIFY(up_after_release);
    QVERIFY(v->isEnabled());
    QCOMPARE(all, (QStringList{"&Undo", "Cu&t", "&Copy", "&Paste", "&Delete", "Select &All"}));
    QCOMPARE(enabled, (QStringList{"&Copy", "Select &All"}));
    w->close();
}

void ConsoleWindowTest::typingShowsWhatTheModelHolds() {
    Rig rig;
    QPointer<FrmRoutSim> w = rig.open();
    ConsoleView* v = w->consoleView();
    QTest::keyClick(v, Qt::Key_Return);
    QTest::keyClicks(v, "foo");
    QTest::keyClick(v, Qt::Key_Return);
    QTest::keyClicks(v, "bar");
    QTest::keyClick(v, Qt::Key_Left);
    QTest::keyClick(v, Qt::Key_Delete);
    QTest::keyClick(v, Qt::Key_Backspace);
    QTest::keyClick(v, Qt::Key_Return);
    QTest::keyClick(v, Qt::Key_Up);
    QCOMPARE(v->toPlainText(), QString::fromStdString(w->console().screen()));
    QVERIFY(v->toPlainText().endsWith("R1>ba\nCommand Not Found\nR1>ba\n"));
    // the caret stands at the end of the command line
    QTextCursor c = v->textCursor();
    QCOMPARE(c.block().text(), QString("R1>ba"));
    QCOMPARE(c.positionInBlock(), 5);
    // Ctrl+Shift+6 then x is the escape to the home device
    QTest::keyClick(v, Qt::Key_6, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(w->console().form().escape_pending);
    w->close();
}

// A drag selects console text and Copy puts it on the clipboard; Select All
// selects the whole text; a plain click and the next key leave the selection
// and give the typed line its caret back, the line as it was.
void ConsoleWindowTest::mouseSelectsAndTheMenuCopies() {
    Rig rig;
    QPointer<FrmRoutSim> w = rig.open();
    ConsoleView* v = w->consoleView();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::keyClick(v, Qt::Key_Return);
    QTest::keyClicks(v, "sh");
    const std::string before = w->console().screen();
    const std::size_t caret = w->console().box().caret();

    // Drag across "router simulator" on the welcome line.
    QTextCursor from(v->document());
    from.setPosition(v->toPlainText().indexOf("router simulator"));
    QTextCursor to = from;
    to.setPosition(from.position() + 16);
    const QPoint a = v->cursorRect(from).center(), b = v->cursorRect(to).center();
    QTest::mousePress(v->viewport(), Qt::LeftButton, Qt::NoModifier, a);
    QMouseEvent move(QEvent::MouseMove, b, v->viewport()->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &move);
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::NoModifier, b);
    QCOMPARE(v->textCursor().selectedText(), QString("router simulator"));

    // Ctrl on its way to Ctrl+C keeps the selection; the menu's Copy copies it.
    QGuiApplication::clipboard()->clear();
    QTest::keyPress(v, Qt::Key_Control);
    QTest::keyRelease(v, Qt::Key_Control);
    QCOMPARE(v->textCursor().selectedText(), QString("router simulator"));
    // The menu's Copy (its access key) copies it.
    QVERIFY(right_click_menu(v, b, [](QMenu* menu) { QTest::keyClick(menu, Qt::Key_C); }));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("router simulator"));
    QCOMPARE(v->textCursor().selectedText(), QString("router simulator"));
    QCOMPARE(w->console().screen(), before);
    QCOMPARE(w->console().box().caret(), caret);

    // Select All from the menu, picked with the mouse, then Copy.
    QVERIFY(right_click_menu(v, b, [](QMenu* menu) {
        for (QAction* act : menu->actions())
            if (act->text() == "Select &All") QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(act).center());
    }));
    QCOMPARE(v->textCursor().selectedText().size(), v->toPlainText().size());
    QVERIFY(right_click_menu(v, b, [](QMenu* menu) { QTest::keyClick(menu, Qt::Key_C); }));
    QCOMPARE(QGuiApplication::clipboard()->text().replace(QChar::ParagraphSeparator, '\n'), v->toPlainText());

    // Ctrl+A selects all too, and Ctrl+C copies; neither is typed.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, a);
    QVERIFY(!v->textCursor().hasSelection());
    QTest::keyClick(v, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(v->textCursor().selectedText().size(), v->toPlainText().size());
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text().replace(QChar::ParagraphSeparator, '\n'), v->toPlainText());
    QCOMPARE(w->console().screen(), before);

    // The next key goes to the typed line at its caret.
    QTest::keyClick(v, Qt::Key_O);
    QVERIFY(!v->textCursor().hasSelection());
    QString typed = QString::fromStdString(before);
    typed.insert(typed.lastIndexOf("R1>sh") + 5, 'o');
    QCOMPARE(QString::fromStdString(w->console().screen()), typed);
    QCOMPARE(v->toPlainText(), typed);

    // A click that selects nothing is the console's click: the caret goes back
    // to the end of the typed line.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, a);
    QVERIFY(!v->textCursor().hasSelection());
    QCOMPARE(v->textCursor().block().text(), QString("R1>sho"));
    QCOMPARE(v->textCursor().positionInBlock(), 6);
    w->close();
}

// Scrolled back to the welcome text, a drag selects the words under the
// pointer and the view stays where the reader put it.
void ConsoleWindowTest::selectingScrolledBackTextSelectsWhereThePointerIs() {
    Rig rig;
    QPointer<FrmRoutSim> w = rig.open();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    ConsoleView* v = w->consoleView();
    QTest::keyClick(v, Qt::Key_Return);
    for (int i = 0; i < 60; ++i) QTest::keyClick(v, Qt::Key_Return);
    QScrollBar* bar = v->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QVERIFY(bar->value() > 0);
    QTest::keyClicks(v, "sh");
    const std::string before = w->console().screen();
    bar->setValue(0);

    QTextCursor from(v->document());
    from.setPosition(v->toPlainText().indexOf("router simulator"));
    QTextCursor to = from;
    to.setPosition(from.position() + 16);
    const QPoint a = v->cursorRect(from).center(), b = v->cursorRect(to).center();
    QVERIFY(v->viewport()->rect().contains(a));
    QTest::mousePress(v->viewport(), Qt::LeftButton, Qt::NoModifier, a);
    QCOMPARE(bar->value(), 0);
    QMouseEvent move(QEvent::MouseMove, b, v->viewport()->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &move);
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::NoModifier, b);
    QCOMPARE(v->textCursor().selectedText(), QString("router simulator"));
    QCOMPARE(bar->value(), 0);

    // A second drag on scrolled-back text, started inside the first
    // selection, selects anew from where it was pressed.
    QTextCursor mid = from;
    mid.setPosition(from.position() + 7);  // "simulator"
    const QPoint m = v->cursorRect(mid).center();
    QTest::mousePress(v->viewport(), Qt::LeftButton, Qt::NoModifier, m);
    QMouseEvent move2(QEvent::MouseMove, b, v->viewport()->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &move2);
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::NoModifier, b);
    QCOMPARE(v->textCursor().selectedText(), QString("simulator"));
    QCOMPARE(bar->value(), 0);
    // The typed line is as it was; the next key goes to it.
    QCOMPARE(w->console().screen(), before);
    QTest::keyClick(v, Qt::Key_O);
    QVERIFY2(QString::fromStdString(w->console().screen()).trimmed().endsWith("R1>sho"), w->console().tail(2).c_str());
    w->close();
}

// A console made wide (its font grows with the width) or short keeps the
// prompt line in view, and a "--MORE--" page never pushes its first line out.
void ConsoleWindowTest::wideConsoleKeepsThePromptAndAPageInView() {
    for (QSize size : {QSize(1366, 700), QSize(1900, 1000), QSize(792, 400)}) {
        Rig rig;
        QPointer<FrmRoutSim> w = rig.open();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        ConsoleView* v = w->consoleView();
        w->resize(size);
        QTRY_COMPARE(w->size(), size);
        auto in_view = [v](int block) {
            const QTextBlock b = v->document()->findBlockByNumber(block);
            QTextCursor c(b);
            const QRect r = v->cursorRect(c);
            return r.top() >= 0 && r.bottom() <= v->viewport()->height();
        };
        const QString label = QString("%1x%2").arg(size.width()).arg(size.height());
        QTest::keyClick(v, Qt::Key_Return);
        for (int i = 0; i < 30; ++i) QTest::keyClick(v, Qt::Key_Return);
        QVERIFY2(in_view(v->document()->blockCount() - 1) || in_view(v->document()->blockCount() - 2), qPrintable(label));
        QTest::keyClicks(v, "enable");
        QTest::keyClick(v, Qt::Key_Return);
        QTest::keyClicks(v, "show running-config");
        QTest::keyClick(v, Qt::Key_Return);
        QVERIFY2(rig.app.state.out.paging_active, qPrintable(label));
        QVERIFY(w->console().page_rows() <= 20);
        // The whole page and the marker.
        int command = -1;
        for (QTextBlock b = v->document()->lastBlock(); b.isValid(); b = b.previous())
            if (b.text() == "R1#show running-config") {
                command = b.blockNumber();
                break;
            }
        QVERIFY(command >= 0);
        QVERIFY2(in_view(command + 1), qPrintable(label));
        int more = v->document()->blockCount() - 1;
        while (more > 0 && !v->document()->findBlockByNumber(more).text().contains("--MORE--")) --more;
        QVERIFY2(in_view(more), qPrintable(label));
        // The reply's blank line, the page, the marker.
        QCOMPARE(more - command - 2, int(w->console().page_rows()));
        // The next page too.
        QTest::keyClick(v, Qt::Key_Space);
        if (rig.app.state.out.paging_active) QVERIFY2(in_view(more), qPrintable(label));
        w->close();
    }
}

namespace {
// Answers every question with the answer given and records the questions.
struct AnsweringUi : UiPort {
    Answer answer = Answer::No;
    std::vector<std::string> asked;
    Answer message(const std::string& text, const std::string&, Buttons buttons, Icon) override {
        if (buttons == Buttons::Ok) return Answer::Ok;
        asked.push_back(text);
        return answer;
    }
};
}  // namespace

void ConsoleWindowTest::closingAChangedNetworkAsks_data() {
    QTest::addColumn<QString>("typed");    // lines typed after the start
    QTest::addColumn<int>("answer");       // UiPort::Answer
    QTest::addColumn<QString>("saveAs");   // the save dialog's file ("" cancels it)
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    const QString change = "enable\nconfigure terminal\nhostname Core\nend\n";
    const int yes = int(UiPort::Answer::Yes), no = int(UiPort::Answer::No), cancel = int(UiPort::Answer::Cancel);
    QTest::newRow("unchanged: no question") << "enable\nshow clock\n" << cancel << "" << false << true;
    QTest::newRow("changed, Cancel stays") << change << cancel << "" << true << false;
    QTest::newRow("changed, No goes") << change << no << "" << true << true;
    QTest::newRow("changed, Yes saves and goes") << change << yes << "kept" << true << true;
    QTest::newRow("changed, Yes but the dialog cancelled stays") << change << yes << "" << true << false;
}

// Exit and the close box ask before a changed network goes.
void ConsoleWindowTest::closingAChangedNetworkAsks() {
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    Rig rig;
    AnsweringUi ui;
    ui.answer = static_cast<UiPort::Answer>(answer);
    rig.app.ui = &ui;
    QPointer<FrmRoutSim> w = rig.open();
    w->console().type("\n" + typed.toStdString());
    const QString file = saveAs.isEmpty() ? QString() : QString::fromStdString((rig.env.root() / saveAs.toStdString()).string());
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, file] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        timer->stop();
        timer->deleteLater();
        if (file.isEmpty()) {
            d->reject();
        } else {
            d->selectFile(file);
            static_cast<QDialog*>(d)->accept();
        }
    });
    if (asked && answer == int(UiPort::Answer::Yes)) timer->start();
    else delete timer;
    w->Command4->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(ui.asked.size(), size_t(asked ? 1 : 0));
    if (asked) QCOMPARE(ui.asked[0], std::string("Do you like to save the changes to the configuration"));
    QCOMPARE(w.isNull(), closed);
    if (!closed) {
        // The network and the console are as they were.
        QVERIFY(w->isVisible());
        QCOMPARE(rig.app.state.device.current_hostname, std::string("Core"));
        // Asked again at the close box; No lets it go.
        ui.answer = UiPort::Answer::No;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }
    if (!saveAs.isEmpty()) QVERIFY(QFileInfo::exists(QString::fromStdString((rig.env.root() / "kept.con").string())));
}

// Run headless (VELMORA_MESSAGES=stderr, as the tests run), a question that
// no one answers takes Cancel when it offers Cancel and No otherwise: the
// three-way question before a changed network goes keeps the network and
// the window.
void ConsoleWindowTest::unansweredQuestionsChangeNothing() {
    Rig rig;
    QCOMPARE(qgetenv("VELMORA_MESSAGES"), QByteArray("stderr"));
    const struct {
        UiPort::Buttons buttons;
        UiPort::Answer answer;
    } questions[] = {{UiPort::Buttons::Ok, UiPort::Answer::Ok},
                     {UiPort::Buttons::YesNo, UiPort::Answer::No},
                     {UiPort::Buttons::YesNoCancel, UiPort::Answer::Cancel},
                     {UiPort::Buttons::OkCancel, UiPort::Answer::Cancel}};
    for (const auto& q : questions) {
        QCOMPARE(rig.ui.message("Question?", "Title", q.buttons, UiPort::Icon::Question), q.answer);
        QVERIFY(!QApplication::activeModalWidget());
    }

    QPointer<FrmRoutSim> w = rig.open();
    w->console().type("\nenable\nconfigure terminal\nhostname Core\nend\n");
    w->Command4->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w.isNull());
    QVERIFY(w->isVisible());
    QCOMPARE(rig.app.state.device.current_hostname, std::string("Core"));
    QVERIFY(w->network_changed());
    delete w;
}

void ConsoleWindowTest::clockShowsTimeThenDate() {
    Rig rig;
    QPointer<FrmRoutSim> w = rig.open();
    const QString text = w->Label2->text();
    QVERIFY(text.contains("     "));
    QVERIFY(text.endsWith(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat)));
    w->close();
}

// The window's clock and show clock read the console device's clock, which
// clock set moves.
void ConsoleWindowTest::clockFollowsClockSet() {
    Rig rig;
    std::tm host{};
    host.tm_year = 126;
    host.tm_mon = 11;
    host.tm_mday = 15;
    host.tm_hour = 9;
    host.tm_min = 5;
    host.tm_sec = 3;
    host.tm_isdst = -1;
    rig.app.hooks.shows.local_time = [host] { return host; };
    QPointer<FrmRoutSim> w = rig.open();
    const QLocale loc = QLocale::system();
    QString time_format = loc.timeFormat(QLocale::LongFormat);
    time_format.remove(QRegularExpression("\\s*t+"));
    auto label = [&](QTime t, QDate d) { return loc.toString(t, time_format) + "     " + loc.toString(d, QLocale::ShortFormat); };
    QCOMPARE(w->Label2->text(), label(QTime(9, 5, 3), QDate(2026, 12, 15)));

    ConsoleView* v = w->consoleView();
    for (const char* line : {"", "enable", "clock set 10:20:30 1 March 2027", "show clock"}) {
        QTest::keyClicks(v, line);
        QTest::keyClick(v, Qt::Key_Return);
    }
    QVERIFY(v->toPlainText().contains("10:20:30 Mar 1 2027"));
    QTRY_COMPARE(w->Label2->text(), label(QTime(10, 20, 30), QDate(2027, 3, 1)));
    w->close();
}

void ConsoleWindowTest::altKeysBelongToTheButtons() {
    Rig rig;
    QPointer<FrmRoutSim> w = rig.open();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->consoleView()->setFocus();
    const std::string before = w->console().screen();
    QKeyEvent alt_x(QEvent::KeyPress, Qt::Key_X, Qt::AltModifier, "x");
    QApplication::sendEvent(w->consoleView(), &alt_x);
    QCOMPARE(w->console().screen(), before);  // not typed into the console
    QTest::keyClick(w->consoleView(), Qt::Key_X, Qt::AltModifier);  // E&xit
    QTRY_VERIFY(w.isNull() || !w->isVisible());
}

QTEST_MAIN(ConsoleWindowTest)
#include "frmroutsim_test.moc"
