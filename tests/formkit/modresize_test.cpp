// The proportional resizer: scaling against the first records, fonts by the
// width ratio, combo boxes, lines, negative positions, the re-entry guard and
// the designer's copy.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <memory>

#include "formkit/modresize.h"

using namespace velmora;

namespace {

// A form of inner size w x h with named controls at pixel geometry.
std::unique_ptr<QWidget> make_form(const char* name, int w, int h) {
    auto f = std::make_unique<QWidget>();
    // The resizer finds its records by this name, so two forms with the same name share them, as
    // the test for a reopened window relies on.
    f->setObjectName(name);
    f->resize(w, h);
    return f;
}

template <class W>
W* add(QWidget* parent, const char* name, QRect r, double points = 0) {
    // The parent owns the control, so the returned pointer is valid only while the form lives.
    auto* w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(r);
    if (points > 0) {
        QFont f = w->font();
        f.setPointSizeF(points);
        w->setFont(f);
    }
    return w;
}

// Calls the resizer again from inside a rescale and notes what it saw.
class Reentrant : public QWidget {
public:
    FormResizer* resizer = nullptr;
    QWidget* form = nullptr;
    QWidget* later = nullptr;
    QRect later_seen;
    bool saw_guard = false;

protected:
    void resizeEvent(QResizeEvent*) override {
        // Without a resizer set, resize events pass without effect. This lets the control be set
        // up, shown and recorded before the nested call is switched on.
        if (!resizer) return;
        saw_guard = resizer->resizing();
        resizer->resize_form(*form);  // returns at once
        // Read while the outer rescale is still busy with this control. Had the nested call done
        // any work, the later control would already have its new geometry here.
        later_seen = later->geometry();
    }
};

}  // namespace

class ResizerTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the function of the same name ending in _data and runs it once for
    // each row.
    void scalesAgainstTheFirstRecord_data();
    void scalesAgainstTheFirstRecord();
    void fontsOfTheListedKindsOnly_data();
    void fontsOfTheListedKindsOnly();
    void comboKeepsItsHeight();
    void negativeLeftGoesThroughTheShift();
    void linesScaleTheirEndPoints();
    void image1KeepsItsPlaceInTheSimulatorOnly();
    void controlArraysMatchByIndex();
    void rescaleInsideARescaleDoesNothing();
    void reopenedWindowUsesItsFirstRecords();
    void zeroSizeOrMinimisedIsNotRegistered();
    void controlsOfContainersButNotQtParts();
};

// The window at 150 % of its recorded width and 50 % of its height.
void ResizerTest::scalesAgainstTheFirstRecord_data() {
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("labelPoints");
    // 1500 / 110 is 13.63 and the expected size is 13, so the fraction is dropped.
    QTest::newRow("simulator") << int(ResizerVariant::Simulator) << 13;  // 10 x 150 / 110
    QTest::newRow("designer") << int(ResizerVariant::Designer) << 15;    // 10 x 150 / 100
}

void ResizerTest::scalesAgainstTheFirstRecord() {
    QFETCH(int, variant);
    QFETCH(int, labelPoints);
    FormResizer rz(static_cast<ResizerVariant>(variant));
    auto form = make_form("frmTest", 2000, 1200);
    auto* label = add<QLabel>(form.get(), "Label1", QRect(1000, 600, 2000, 400), 10);

    // The first call for a form stores its sizes as the reference. The form still has its recorded
    // size, so the label stays where it is.
    rz.resize_form(*form);  // records
    QCOMPARE(rz.window_geometry().size(), size_t(1));
    // Records are kept in twips at 15 to the pixel, so 2000 pixels are stored as 30000.
    QCOMPARE(rz.window_geometry()[0].scale_width, 2000 * 15);
    QCOMPARE(rz.control_geometry().size(), size_t(1));
    QCOMPARE(rz.control_geometry()[0].left, 1000 * 15);
    QCOMPARE(rz.control_geometry()[0].font_size, 10);
    QCOMPARE(label->geometry(), QRect(1000, 600, 2000, 400));

    // 3000 of 2000 is 150 % and 600 of 1200 is 50 %. Different ratios on the two axes would expose
    // a mix-up between them.
    form->resize(3000, 600);
    QCOMPARE(*rz.width_percent(*form), 150);
    QCOMPARE(*rz.height_percent(*form), 50);
    rz.resize_form(*form);
    // Left and width take the width ratio, 1000 to 1500 and 2000 to 3000; top and height take the
    // height ratio, 600 to 300 and 400 to 200.
    QCOMPARE(label->geometry(), QRect(1500, 300, 3000, 200));
    // The font follows the width ratio alone; the halved height does not shrink it.
    QCOMPARE(label->font().pointSize(), labelPoints);
    QCOMPARE(rz.window_geometry().size(), size_t(1));  // records are never added again
}

void ResizerTest::fontsOfTheListedKindsOnly_data() {
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("richText");
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("listFamily");
    // At the recorded size: ten elevenths in the simulator, unchanged in the
    // designer; list boxes keep their font in the simulator and become bold
    // Courier New in the designer; rich-text boxes keep theirs in the designer.
    QTest::newRow("simulator") << int(ResizerVariant::Simulator) << 9 << 10 << 9 << 11 << QString();
    QTest::newRow("designer") << int(ResizerVariant::Designer) << 10 << 11 << 10 << 11 << QString("Courier New");
}

void ResizerTest::fontsOfTheListedKindsOnly() {
    QFETCH(int, variant);
    QFETCH(int, label);
    QFETCH(int, button);
    QFETCH(int, richText);
    QFETCH(int, list);
    QFETCH(QString, listFamily);
    FormResizer rz(static_cast<ResizerVariant>(variant));
    auto form = make_form("frmFonts", 600, 400);
    auto* l = add<QLabel>(form.get(), "Label1", QRect(0, 0, 100, 20), 10);
    auto* b = add<QPushButton>(form.get(), "Command1", QRect(0, 30, 100, 20), 11);
    auto* r = add<QTextEdit>(form.get(), "Text1", QRect(0, 60, 100, 50), 10);
    auto* lb = add<QListWidget>(form.get(), "List1", QRect(0, 120, 100, 50), 11);
    // Read before the resizer runs, because the default family depends on the platform and can't
    // be written into the data rows.
    const QString list_family_before = lb->font().family();
    rz.resize_form(*form);
    // The form is at 100 %, so the simulator divides 10 x 100 by 110 and gets 9 for the label and
    // the rich text, and 11 x 100 by 110 gives 10 for the button. The designer divides by 100 and
    // leaves the sizes alone.
    QCOMPARE(l->font().pointSize(), label);
    QCOMPARE(b->font().pointSize(), button);
    QCOMPARE(r->font().pointSize(), richText);
    QCOMPARE(lb->font().pointSize(), list);
    QCOMPARE(lb->font().family(), listFamily.isEmpty() ? list_family_before : listFamily);
    QCOMPARE(lb->font().bold(), !listFamily.isEmpty());
}

void ResizerTest::comboKeepsItsHeight() {
    FormResizer rz;
    auto form = make_form("frmCombo", 400, 400);
    auto* c = add<QComboBox>(form.get(), "Combo1", QRect(20, 40, 100, 22));
    rz.resize_form(*form);
    form->resize(800, 200);
    rz.resize_form(*form);
    // Left and width double and the top halves, but the height stays at 22 instead of shrinking to
    // 11.
    QCOMPARE(c->geometry(), QRect(40, 20, 200, 22));
}

void ResizerTest::negativeLeftGoesThroughTheShift() {
    FormResizer rz;
    auto form = make_form("frmCanvas", 600, 400);
    auto* scrolled = add<QWidget>(form.get(), "picCanvas", QRect(8, 0, 300, 300));  // left 120 twips
    auto* designed = add<QWidget>(form.get(), "picLeft", QRect(-20, 0, 50, 50));    // left -300 twips
    rz.resize_form(*form);
    QCOMPARE(rz.control_geometry()[0].left, 120);
    // A control designed left of the edge is recorded with the shift added to its left, while one
    // at a positive left, such as the 120 above, is stored as it is.
    QCOMPARE(rz.control_geometry()[1].left, -300 + kOffscreenShift);
    QCOMPARE(designed->x(), -20);  // back where it was designed

    scrolled->move(-50, 0);  // the canvas scrolled to the left
    rz.resize_form(*form);
    // The control's present position decides: while it stands left of the edge, it is placed at
    // its recorded left less the shift. The -50 it was scrolled to does not enter the result.
    QCOMPARE(scrolled->x(), twips_to_px(120 - kOffscreenShift));
    // Once it stands right of the edge again it takes its recorded place.
    scrolled->move(3, 0);
    rz.resize_form(*form);
    QCOMPARE(scrolled->x(), 8);
}

void ResizerTest::linesScaleTheirEndPoints() {
    FormResizer rz;
    auto form = make_form("frmLines", 400, 200);
    // A line is defined by its two end points, so the test compares those instead of a geometry
    // rectangle.
    auto* line = new LineControl(form.get());
    line->setObjectName("Line1");
    line->set_line(10, 20, 390, 20);
    rz.resize_form(*form);
    form->resize(800, 100);
    rz.resize_form(*form);
    // The width ratio is 200 % and the height ratio 50 %, so x goes from 10 to 20 and from 390 to
    // 780, while y goes from 20 to 10.
    QCOMPARE(QList<int>({line->x1(), line->y1(), line->x2(), line->y2()}), QList<int>({20, 10, 780, 10}));

    // A line drawn after the form was recorded keeps its end points.
    auto* drawn = new LineControl(form.get());
    drawn->setObjectName("Line2");
    drawn->set_line(5, 5, 50, 60);
    form->resize(400, 200);
    rz.resize_form(*form);
    QCOMPARE(QList<int>({drawn->x1(), drawn->y1(), drawn->x2(), drawn->y2()}), QList<int>({5, 5, 50, 60}));
}

void ResizerTest::image1KeepsItsPlaceInTheSimulatorOnly() {
    for (ResizerVariant v : {ResizerVariant::Simulator, ResizerVariant::Designer}) {
        // A new resizer for each variant; a shared one would carry the records of "frmPics" into
        // the second pass.
        FormResizer rz(v);
        auto form = make_form("frmPics", 400, 400);
        auto* img = add<QLabel>(form.get(), "Image1", QRect(40, 40, 40, 40));
        rz.resize_form(*form);
        form->resize(800, 800);
        rz.resize_form(*form);
        QCOMPARE(img->geometry(), v == ResizerVariant::Simulator ? QRect(40, 40, 40, 40) : QRect(80, 80, 80, 80));
    }
}

void ResizerTest::controlArraysMatchByIndex() {
    FormResizer rz;
    auto form = make_form("frmArray", 400, 400);
    QWidget* el[2];
    for (int i = 0; i < 2; ++i) {
        el[i] = add<QWidget>(form.get(), "picDev", QRect(10 + 100 * i, 10, 50, 50));
        // Elements of a control array share one object name, and the "index" property tells them
        // apart.
        el[i]->setProperty("index", i);
    }
    rz.resize_form(*form);
    QCOMPARE(rz.control_geometry().size(), size_t(2));
    auto* loaded_later = add<QWidget>(form.get(), "picDev", QRect(300, 300, 10, 10));
    loaded_later->setProperty("index", 2);
    form->resize(800, 800);
    rz.resize_form(*form);
    QCOMPARE(el[0]->geometry(), QRect(20, 20, 100, 100));
    // The recorded left of element 1 is 110, doubled to 220. Matching by name alone would have put
    // it on top of element 0.
    QCOMPARE(el[1]->geometry(), QRect(220, 20, 100, 100));
    QCOMPARE(loaded_later->geometry(), QRect(300, 300, 10, 10));  // no record
}

void ResizerTest::rescaleInsideARescaleDoesNothing() {
    FormResizer rz;
    auto form = make_form("frmGuard", 400, 400);
    // Created ahead of picLater, so the resizer reaches this one first and the nested call comes
    // while picLater is still unscaled.
    auto* first = new Reentrant;
    first->setParent(form.get());
    first->setObjectName("picFirst");
    first->setGeometry(0, 0, 100, 100);
    auto* later = add<QWidget>(form.get(), "picLater", QRect(200, 200, 100, 100));
    form->show();  // resize events of the controls come at once
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    rz.resize_form(*form);
    // Connected only after the recording pass, so that the pass stores plain geometry and the
    // nested call happens in the real rescale below.
    first->resizer = &rz;
    first->form = form.get();
    first->later = later;
    form->resize(800, 800);
    rz.resize_form(*form);
    QVERIFY(first->saw_guard);
    QCOMPARE(first->later_seen, QRect(200, 200, 100, 100));  // the nested call changed nothing
    // The outer call carries on after the nested one returned and still scales the later control.
    QCOMPARE(later->geometry(), QRect(400, 400, 200, 200));
    // The guard has to be lowered at the end, or every later rescale would return at once.
    QVERIFY(!rz.resizing());
}

void ResizerTest::reopenedWindowUsesItsFirstRecords() {
    FormResizer rz;
    {
        // This form is destroyed at the end of the block, but its records stay in the resizer,
        // which outlives it.
        auto form = make_form("frmAgain", 400, 400);
        add<QPushButton>(form.get(), "Command1", QRect(10, 10, 100, 40), 10);
        rz.resize_form(*form);
    }
    auto form = make_form("frmAgain", 400, 400);
    // Position, size and font all differ from the first window's button, so the checks can tell
    // which of the two was used.
    auto* b = add<QPushButton>(form.get(), "Command1", QRect(50, 50, 60, 30), 12);
    form->resize(800, 400);
    rz.resize_form(*form);
    // Worked from the first record of 10, 10, 100 x 40 at 200 % width and 100 % height; this
    // button's own 50, 50, 60 x 30 is ignored.
    QCOMPARE(b->geometry(), QRect(20, 10, 200, 40));
    // Starting from the new button's 12 points would have given 21.
    QCOMPARE(b->font().pointSize(), 18);  // 10 x 200 / 110
    QCOMPARE(rz.window_geometry().size(), size_t(1));
    QCOMPARE(rz.control_geometry().size(), size_t(1));
}

void ResizerTest::zeroSizeOrMinimisedIsNotRegistered() {
    FormResizer rz;
    auto form = make_form("frmZero", 0, 300);
    add<QLabel>(form.get(), "Label1", QRect(0, 0, 10, 10));
    rz.resize_form(*form);
    // A form with no record has no percentage, so the result is empty and must be tested before it
    // is read.
    QVERIFY(!rz.width_percent(*form));
    QVERIFY(rz.window_geometry().empty());
    form->resize(300, 300);
    // The earlier refusal is not remembered: once the form has a usable width, the next call
    // records it at that size.
    rz.resize_form(*form);
    QCOMPARE(rz.window_geometry().size(), size_t(1));
    QCOMPARE(rz.window_geometry()[0].scale_width, 300 * 15);

    // A form without controls is never registered.
    auto empty = make_form("frmEmpty", 300, 300);
    rz.resize_form(*empty);
    QCOMPARE(rz.window_geometry().size(), size_t(1));
}

void ResizerTest::controlsOfContainersButNotQtParts() {
    auto form = make_form("frmParts", 400, 400);
    auto* frame = add<QFrame>(form.get(), "Frame1", QRect(0, 0, 200, 200));
    add<QLabel>(frame, "Label1", QRect(10, 10, 50, 20));
    add<QTextEdit>(form.get(), "Text1", QRect(0, 200, 200, 100));  // its viewport and bars are no controls
    auto* skipped = add<QLabel>(form.get(), "StatusBar1", QRect(0, 380, 400, 20));
    // A control with this property set is left out of the list, so the resizer would neither
    // record nor move it.
    skipped->setProperty("resizerSkip", true);
    QStringList names;
    for (QWidget* w : FormResizer::form_controls(*form)) names << w->objectName();
    // Label1 is found although it lies inside Frame1, and it comes directly after its container
    // and before Text1, so the order is part of what is checked.
    QCOMPARE(names, (QStringList{"Frame1", "Label1", "Text1"}));
}

// Supplies a main that creates the application object, which widgets need before they can be
// built.
QTEST_MAIN(ResizerTest)
#include "modresize_test.moc"
