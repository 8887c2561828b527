// The windows around the console: the lab manual and its index, the lab
// chooser, the Networking Essentials manual, the network diagram with the
// device details, and the help window.
#include <QAction>
#include <QMenu>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QPdfView>
#include <QWheelEvent>
#include <QScrollBar>
#include <QtTest>

#include <poppler-qt6.h>

#include <deque>
#include <fstream>
#include <set>

#include "app/areas.h"
#include "common/paths.h"
#include "common/startup.h"
#include "console/ui/frmroutsim.h"
#include "interpreter/tree.h"
#include "networkfiles/loaders.h"
#include "shell/frmhelp.h"
#include "shell/frmkestrelmain.h"
#include "shell/frmmanual.h"
#include "shell/frmnetdgm1.h"
#include "shell/frmviewandloadlab.h"
#include "shell/manualindex.h"
#include "shell/netdiagram.h"
#include "shell/pdfviewer.h"
#include "shell/shellwindows.h"
#include "support/shellrig.h"
#include "support/testenv.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

// Adds the console to the shared rig, which brings the main window, the shell windows, the
// application state and a port that records each message as a pair of text and title.
struct Rig : test::ShellRig {
    // Opens the console the way a learner does, through the main window's menu item, which also
    // hides the main window. The tests that use it start on the default lab with R1 selected.
    FrmRoutSim* network_console() {
        main->mnuKestrel->trigger();
        return main->console();
    }
};

// Binary mode with an explicit "\r\n" gives the same bytes on every platform, so the readers under
// test always meet a carriage return they have to drop.
void write_lines(const fs::path& p, const std::vector<std::string>& lines) {
    std::ofstream out(p, std::ios::binary);
    for (const auto& l : lines) out << l << "\r\n";
}

// Turns a tree into one line that a data row can hold: section A with the labs a1 and a2 becomes
// "A|  a1|  a2", and an empty tree becomes an empty string.
QString tree_text(const std::vector<ManualSection>& tree) {
    QStringList out;
    for (const auto& s : tree) {
        out << QString::fromStdString(s.title);
        for (const auto& l : s.labs) out << "  " + QString::fromStdString(l);
    }
    return out.join('|');
}

// The text of a page of a PDF file (0-based).
QString page_text(const QString& file, int page) {
    // A file that does not load or a page out of range yields an empty string, so a caller's
    // contains() check fails with its own message. The file is opened anew for each call,
    // independently of the viewer under test.
    auto doc = Poppler::Document::load(file);
    if (!doc || page < 0 || page >= doc->numPages()) return {};
    auto p = doc->page(page);
    // Ligatures ("fi") are taken apart again.
    return p ? p->text(QRectF()).normalized(QString::NormalizationForm_KC).simplified() : QString();
}

}  // namespace

// Page jumps are checked in two ways: the viewer's current page against the named destination, and
// the text of that page, read separately through Poppler, against the title. The first alone would
// pass with a destination placed on the wrong page.
class ManualsTest : public QObject {
    Q_OBJECT
private slots:
    void indexReaderBuildsTheTree_data();
    void indexReaderBuildsTheTree();
    void lookupTakesTheFirstPairFollowedByAPath();
    void sectionClicksLandOnTheirPages();
    void everyPageOfTheManualsIsReached();
    void labClickOpensTheChooserAndItsButtons();
    void chooserCloseBoxActsAsCancel();
    void loadLabAsksBeforeAChangedNetworkGoes();
    void loadLabLoadsAndJumpsWithoutTheMainWindow();
    void manualFromMainAndFromConsole();
    void readerCheckRefusesAManualThatDoesNotOpen();
    void essentialsTopicsAndSubTopics();
    void hotSpotGroupsAndNames();
    void defaultLabHotSpotMovesTheConsole();
    void coordinateModeHitsInclusiveBounds();
    void canvasIgnoresPositionsInPictureMode();
    void hostnameOfNoDeviceSelectsNothing();
    void diagramButtonBringsBackAMinimisedDiagram();
    void diagramShowsTheWholePictureAtEverySize();
    void scaledPictureIsHitWhereItShowsADevice();
    void detailsOfADevice_data();
    void detailsOfADevice();
    void detailLabels();
    void helpWindowShowsItsPages();
    void everyIndexedLabHasItsPage();
    void labTranscriptsAreTheSimulatorsOutput();
    void everyLabsHotSpotsSelectItsDevices();
};

// ---------------------------------------------------------------- index

void ManualsTest::indexReaderBuildsTheTree_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("tree");
    // The announced number limits the labs taken: three are listed, two are announced, so a3 is
    // dropped.
    QTest::newRow("two of three labs") << QStringList{"[section]", "sectionname = A", "NumberOfLabs = 2",
                                                       "labname = a1", "labpath = M #a1", "labname = a2",
                                                       "labpath = M #a2", "labname = a3", "labpath = M #a3"}
                                       << "A|  a1|  a2";
    // Without the line the limit is zero, so the section stays but its labs are left out.
    QTest::newRow("no NumberOfLabs line") << QStringList{"[section]", "sectionname = A", "labname = a1",
                                                         "labpath = M #a1", "labname = a2"}
                                          << "A";
    // A labname line with a second "=" is passed over and not cut short. The announced 5 is an
    // upper limit, so finding one lab is no error.
    QTest::newRow("title with = and odd lines skipped")
        << QStringList{"[section]", "sectionname = A", "NumberOfLabs = 5", "", "no equals", "labname = x=y",
                       "labname = a1", "labpath = M #a1", "other = z"}
        << "A|  a1";
    // "[section] " with a trailing blank does not start a section. A therefore stays current, the
    // title B is ignored, and b1 is added to A, whose limit of 3 still has room.
    QTest::newRow("section line with a trailing blank") << QStringList{"[section]", "sectionname = A",
                                                                        "NumberOfLabs = 3", "[section] ",
                                                                        "sectionname = B", "labname = b1",
                                                                        "[section]", "sectionname = C",
                                                                        "NumberOfLabs = 0"}
                                                         << "A|  b1|C";
    // The labname before any section is dropped. Unlike a lab name, a title with a second "=" is
    // kept up to that sign, so "A = B" gives A.
    QTest::newRow("lines before the first section") << QStringList{"junk", "labname = z", "[section]",
                                                                    "sectionname = A = B", "NumberOfLabs = 1",
                                                                    "labname = a1"}
                                                     << "A|  a1";
    // A word in place of the number counts as zero labs, the same as a missing line.
    QTest::newRow("NumberOfLabs not a whole number") << QStringList{"[section]", "sectionname = A",
                                                                     "NumberOfLabs = two", "labname = a1"}
                                                      << "A";
    // A section is kept even when the file ends right after its title.
    QTest::newRow("ends after the title") << QStringList{"[section]", "sectionname = A"} << "A";
    QTest::newRow("empty file") << QStringList{} << "";
}

void ManualsTest::indexReaderBuildsTheTree() {
    QFETCH(QStringList, lines);
    QFETCH(QString, tree);
    test::TempEnv env;
    std::vector<std::string> l;
    for (const QString& s : lines) l.push_back(s.toStdString());
    write_lines(env.root() / "index.txt", l);
    QCOMPARE(tree_text(read_manual_index(env.root() / "index.txt")), tree);
    // A missing file reads as an empty index and not as an error.
    QVERIFY(read_manual_index(env.root() / "missing.txt").empty());
}

void ManualsTest::lookupTakesTheFirstPairFollowedByAPath() {
    test::TempEnv env;
    const fs::path f = env.root() / "index.txt";
    // The first "Twice" is followed by another labname and not by a path, so it is passed over;
    // the second one has "M #First" below it and wins. The pair in section B is never reached.
    write_lines(f, {"[section]", "sectionname = A", "NumberOfLabs = 3", "labname = Twice", "labname = Twice",
                    "labpath = M #First", "[section]", "sectionname = B", "NumberOfLabs = 1", "labname = Twice",
                    "labpath = M #Second", "labname = NoBlank", "labpath = M#x", "labname = Last"});
    QCOMPARE(find_lab_destination(f, "Twice").value_or("-"), std::string("First"));
    // The destination begins after a blank and "#", so "M#x" holds none.
    QVERIFY(!find_lab_destination(f, "NoBlank"));
    // The last line of the file has no path line after it.
    QVERIFY(!find_lab_destination(f, "Last"));
    // Lab names are compared with their case.
    QVERIFY(!find_lab_destination(f, "twice"));
    QVERIFY(!find_lab_destination(env.root() / "missing.txt", "Twice"));
    // Section titles are looked up in a table by their exact text, odd spacing as in "Access
    // -Lists" included. An unknown title gives an empty string, where find_lab_destination gives
    // no value.
    QCOMPARE(section_named_dest("OSPF"), std::string("OSPFMain"));
    QCOMPARE(section_named_dest("ospf"), std::string());
    QCOMPARE(section_named_dest("Access -Lists"), std::string("ACLMain"));
}

// ---------------------------------------------------------------- lab manual

// Every section of the shipped index jumps to its chapter, whose page
// carries the section's title; a title outside the table stays.
void ManualsTest::sectionClicksLandOnTheirPages() {
    Rig rig;
    // The main window's item opens the manual through the same path a learner takes, so the tree
    // and the viewer are filled as in use.
    rig.main->mnuzeltaman->trigger();
    FrmManual* labs = rig.shell->labs_if_loaded();
    QVERIFY(labs && labs->isVisible());
    QVERIFY(labs->viewer->loaded());
    QCOMPARE(labs->TreeView1->topLevelItemCount(), 17);
    // The manual opens on page 0, which lets the loop take any page above 0 as proof that a jump
    // happened.
    QCOMPARE(labs->viewer->currentPage(), 0);
    const QString pdf = rig.shell->program_file(lab_manual_kind().manual);
    for (int i = 0; i < labs->TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* section = labs->TreeView1->topLevelItem(i);
        // The tree, filled from the index file, and the table of sections are walked with the same
        // index, so both must list the sections in the same order.
        QCOMPARE(section->text(0).toStdString(), std::string(lab_manual_sections()[i].title));
        // The click handler is called directly; it needs only the item, which is why an item
        // outside the tree can be passed to it further down.
        labs->TreeView1_NodeClick(section);
        QCOMPARE(rig.app.state.session.selected_lab, section->text(0).toStdString());
        const int page = labs->viewer->currentPage();
        QVERIFY2(page > 0, qPrintable(section->text(0)));
        // An unknown destination becomes -1, which no page number equals.
        QCOMPARE(page, labs->viewer->destinationPage(lab_manual_sections()[i].dest).value_or(-1));
        QVERIFY2(page_text(pdf, page).contains(section->text(0)), qPrintable(section->text(0)));
    }
    const int before = labs->viewer->currentPage();
    // This title differs from a known one in case alone. The viewer stays where it is, yet the
    // title is still recorded as the selected lab.
    QTreeWidgetItem odd(QStringList("ospf"));
    labs->TreeView1_NodeClick(&odd);
    QCOMPARE(labs->viewer->currentPage(), before);
    QCOMPARE(rig.app.state.session.selected_lab, std::string("ospf"));
}

// Both manuals read as continuous pages: the keys and the scroll bar go
// through every page, the zoom keeps the page read, and a jump to a named
// destination still lands on its page.
void ManualsTest::everyPageOfTheManualsIsReached() {
    Rig rig;
    rig.main->mnuzeltaman->trigger();
    rig.main->mnunetwork->trigger();
    // Both manuals are windows of the same class, so one walk covers them; they differ in the
    // destination used for the zoom part.
    for (FrmManual* w : {rig.shell->labs_if_loaded(), rig.shell->essentials()}) {
        QVERIFY(w && w->isVisible());
        PdfViewer* v = w->viewer;
        // A manual of very few pages would make the walk below prove little.
        QVERIFY(v->pageCount() > 3);
        QWidget* view = v->view();
        QCOMPARE(w->mnuFile->title(), QString("&File"));  // Alt+F opens it
        QCOMPARE(v->currentPage(), 0);
        // PageDown walks the document a screen at a time, to the last page.
        int last = 0, presses = 0;
        // The limit of 2000 presses ends the loop if PageDown stops having an effect; the check
        // after the loop then fails and the test does not hang.
        while (v->currentPage() < v->pageCount() - 1 && presses++ < 2000) {
            QTest::keyClick(view, Qt::Key_PageDown);
            // The page may stay the same, since a press moves by a screen and not by a page, but
            // it must never go back.
            QVERIFY2(v->currentPage() >= last, qPrintable(QString("%1 after %2, bar %3").arg(v->currentPage()).arg(last).arg(v->view()->verticalScrollBar()->value())));
            last = v->currentPage();
        }
        QCOMPARE(v->currentPage(), v->pageCount() - 1);
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(v->currentPage(), 0);
        QTest::keyClick(view, Qt::Key_End);
        QCOMPARE(v->currentPage(), v->pageCount() - 1);
        // From the end of the document one PageUp has to leave the last page, so the current page
        // follows the scroll position upwards as well.
        QTest::keyClick(view, Qt::Key_PageUp);
        QVERIFY(v->currentPage() < v->pageCount() - 1);

        // The zoom: Ctrl+plus and Ctrl+wheel in, Ctrl+minus out; the page stays.
        v->setNamedDest(w == rig.shell->essentials() ? essentials_topics()[2].dest : "FRLab1");
        // The page to hold through every zoom step below. Above 0, because a zoom that fell back
        // to the start would go unnoticed on page 0.
        const int page = v->currentPage();
        QVERIFY(page > 0);
        QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
        // The factor after one step in. The wheel must go above it, and the two steps out must end
        // below it.
        const qreal zoomed = v->view()->zoomFactor();
        QCOMPARE(v->currentPage(), page);
        // A delta of 120 is one notch of an ordinary wheel. The event is sent to the viewport, the
        // widget inside a scroll area that receives wheel events.
        QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(v->view()->viewport(), &wheel);
        QVERIFY(v->view()->zoomFactor() > zoomed);
        QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
        QVERIFY(v->view()->zoomFactor() < zoomed);
        QCOMPARE(v->currentPage(), page);
        // Leaves the page before the same jump is made again at the changed zoom, which shows that
        // a destination leads to the same page at either factor.
        v->gotoFirstPage();
        QCOMPARE(v->currentPage(), 0);
        v->setNamedDest(w == rig.shell->essentials() ? essentials_topics()[2].dest : "FRLab1");
        QCOMPARE(v->currentPage(), page);
    }
}

void ManualsTest::labClickOpensTheChooserAndItsButtons() {
    Rig rig;
    rig.main->mnuzeltaman->trigger();
    FrmManual* labs = rig.shell->labs_if_loaded();
    // Moves the viewer off the first page, so that Cancel has a page to come back to that differs
    // from the opening one.
    labs->TreeView1_NodeClick(labs->node("Frame-Relay"));
    const int section_page = labs->viewer->currentPage();

    // A click on a lab, unlike one on a section, hides the manual and opens the chooser without
    // moving the viewer.
    labs->TreeView1_NodeClick(labs->node("Frame Relay and Ring Lab"));
    FrmViewAndLoadLab* chooser = rig.shell->chooser();
    QVERIFY(chooser && chooser->isVisible());
    QVERIFY(!labs->isVisible());
    QCOMPARE(chooser->windowTitle(), QString("Router Simulator - Labs"));
    QCOMPARE(chooser->txtlabname->toPlainText(), QString("Lab Exercise- Frame Relay and Ring Lab"));
    QCOMPARE(chooser->lblnote->text(),
             QString("Note: Please select one of the options below.\r\nClick \"View Lab\" button to view this "
                     "particular lab.\r\nClick \"Load Lab\" button to load the particular lab into the simulator."));
    // The note keeps its designed width (6015 twips) and is as high as its
    // text wrapped there: three lines when the longest one fits the width.
    QCOMPARE(chooser->lblnote->width(), 401);
    QCOMPARE(chooser->lblnote->height(), chooser->lblnote->heightForWidth(401));
    const QFontMetrics fm(chooser->lblnote->font());
    // The width of the longest line depends on the font in use, so the exact height is required
    // only when that line fits between the label's margins; with a wider font the text wraps into
    // more lines.
    int widest = 0;
    for (const QString& l : chooser->lblnote->text().split("\r\n")) widest = std::max(widest, fm.horizontalAdvance(l));
    if (widest < 401 - 2 * chooser->lblnote->margin())
        QCOMPARE(chooser->lblnote->height(), fm.boundingRect(QRect(0, 0, 401, 1000), Qt::TextWordWrap,
                                                             chooser->lblnote->text()).height());
    QCOMPARE(chooser->cmdviewlab->text(), QString("&View Lab"));
    QCOMPARE(chooser->cmdloadlab->text(), QString("&Load Lab"));
    QCOMPARE(chooser->cmdcancel->text(), QString("&Cancel"));
    QVERIFY(!chooser->ProgressBar1->isVisible());

    // Cancel: back to the page shown before.
    chooser->cmdcancel->click();
    // The chooser is deleted later, through a posted event. Delivering that event here makes the
    // deletion happen now, so that the next line can see it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!rig.shell->chooser());
    QVERIFY(labs->isVisible());
    // Cancel leaves the viewer where the section click had put it.
    QCOMPARE(labs->viewer->currentPage(), section_page);

    // View Lab: the lab's own page, which names it.
    labs->TreeView1_NodeClick(labs->node("Frame Relay and Ring Lab"));
    // The chooser is fetched again because the earlier pointer refers to a deleted window.
    rig.shell->chooser()->cmdviewlab->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!rig.shell->chooser());
    QVERIFY(labs->isVisible());
    const int lab_page = labs->viewer->currentPage();
    QCOMPARE(lab_page, labs->viewer->destinationPage("FRLab1").value_or(-1));
    // The section page was current before the click, so only a different page proves that View Lab
    // jumped.
    QVERIFY(lab_page != section_page);
    QVERIFY(page_text(rig.shell->program_file(lab_manual_kind().manual), lab_page).contains("Frame Relay and Ring Lab"));
}

void ManualsTest::chooserCloseBoxActsAsCancel() {
    Rig rig;
    rig.main->mnuzeltaman->trigger();
    FrmManual* labs = rig.shell->labs_if_loaded();
    labs->TreeView1_NodeClick(labs->node("Default Lab"));
    QVERIFY(!labs->isVisible());
    // The close box has to bring the manual back as the Cancel button does; otherwise both windows
    // would be gone.
    rig.shell->chooser()->close();
    QVERIFY(labs->isVisible());
}

// Load Lab over a console whose network changed asks first (answered No
// here: the lab loads) and the console shows the lab's first device.
void ManualsTest::loadLabAsksBeforeAChangedNetworkGoes() {
    Rig rig;
    FrmRoutSim* console = rig.network_console();
    // The changed hostname is what makes the network count as modified, and "end" returns the
    // console to the "Core#" prompt that is looked for later.
    console->console().type("\nenable\nconfigure terminal\nhostname Core\nend\n");
    // Opens the lab manual from the console, so the console is already there when the lab is
    // loaded.
    console->Command6->click();
    FrmManual* labs = rig.shell->labs_if_loaded();
    labs->TreeView1_NodeClick(labs->node("Frame Relay and Ring Lab"));
    // Drops messages from the steps before, so that the indices below count from the click on Load
    // Lab.
    rig.ui.shown.clear();
    rig.shell->chooser()->cmdloadlab->click();
    QCOMPARE(rig.ui.shown.size(), size_t(2));
    QCOMPARE(rig.ui.shown[0].first, std::string("Do you like to save the changes to the configuration"));
    QCOMPARE(rig.ui.shown[1].first, std::string("Lab has been Successfully loaded into the Simulator"));
    // The lab is loaded into the console already open; no second one is created.
    QCOMPARE(rig.main->console(), console);
    // The prompt of the lab's first device follows directly on the line below the old prompt, so
    // the session text is carried on and not cleared.
    QVERIFY(QString::fromStdString(console->console().screen()).trimmed().endsWith("Core#\nR1>"));
    // The lab as loaded is no change: closing asks nothing.
    rig.ui.shown.clear();
    // Loading makes the lab the new unchanged state, so the earlier hostname change must no longer
    // raise the question.
    console->close();
    QVERIFY(rig.ui.shown.empty());
}

// Load Lab from a manual opened by the main window: the success message, the
// console on the lab, the manual at the lab's page, the main window hidden
// even when the manual closes.
void ManualsTest::loadLabLoadsAndJumpsWithoutTheMainWindow() {
    Rig rig;
    rig.main->mnuzeltaman->trigger();
    QVERIFY(!rig.main->isVisible());
    FrmManual* labs = rig.shell->labs_if_loaded();
    labs->TreeView1_NodeClick(labs->node("Frame Relay and Ring Lab"));
    rig.ui.shown.clear();
    // No console exists yet, so there is no changed network to ask about: this one click creates
    // the console and brings a single message.
    rig.shell->chooser()->cmdloadlab->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(rig.ui.shown.size(), size_t(1));
    QCOMPARE(rig.ui.shown[0].first, std::string("Lab has been Successfully loaded into the Simulator"));
    QCOMPARE(rig.ui.shown[0].second, std::string("Load Lab Success"));
    QVERIFY(!rig.shell->chooser());
    QVERIFY(rig.main->console() && rig.main->console()->isVisible());
    // The loaded lab, and not the default one, is now the current network, and its diagram uses
    // picture placement and not device coordinates.
    QVERIFY(rig.app.state.tables.loaded_network_current());
    QVERIFY(!rig.app.state.net.diagram_from_coordinates);
    QVERIFY(labs->isVisible());
    QCOMPARE(labs->viewer->currentPage(), labs->viewer->destinationPage("FRLab1").value_or(-1));
    QVERIFY(!rig.main->isVisible());
    labs->close();
    // Opened from the main window, the manual would normally bring that window back when it
    // closes. With the console open, it must not.
    QVERIFY(!rig.main->isVisible());
    // Closing still has to release the menu item and clear the flag, even though the main window
    // stays hidden.
    QVERIFY(rig.main->mnuzeltaman->isEnabled());
    QVERIFY(!rig.app.state.session.lab_manual_from_main);
}

void ManualsTest::manualFromMainAndFromConsole() {
    Rig rig;
    // From the main window: hidden main window, item disabled until the manual closes.
    rig.main->mnuzeltaman->trigger();
    // The flag records which window opened the manual. Here it is set, and closing the manual
    // shows the main window again.
    QVERIFY(rig.app.state.session.lab_manual_from_main);
    QVERIFY(!rig.main->mnuzeltaman->isEnabled());
    QVERIFY(!rig.main->isVisible());
    rig.shell->labs_if_loaded()->mnuExit->trigger();
    QVERIFY(rig.main->isVisible());
    QVERIFY(rig.main->mnuzeltaman->isEnabled());
    QVERIFY(!rig.app.state.session.lab_manual_from_main);

    // From the console: its button is disabled and its tool tip, shown while
    // the mouse was over it, goes; closing brings no main window.
    FrmRoutSim* console = rig.network_console();
    QVERIFY(console);
    console->show();
    // The pointer can only enter the button once the window is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(console));
    QTest::mouseMove(console->Command6);
    // Entry 4 of tooltips belongs to Command6, the button that opens the manual.
    QTRY_VERIFY(console->tooltips[4]->isVisible());
    console->Command6->click();
    FrmManual* labs = rig.shell->labs_if_loaded();
    QVERIFY(labs && labs->isVisible());
    QVERIFY(!console->Command6->isEnabled());
    // The tip is still up when the click opens the manual, so the click itself has to hide it.
    QVERIFY(!console->tooltips[4]->isVisible());
    QVERIFY(rig.app.state.session.lab_manual_open);
    labs->close();
    // The console is the window in use now, so closing the manual gives nothing back to the main
    // window; only the open flag is cleared.
    QVERIFY(!rig.main->isVisible());
    QVERIFY(!rig.app.state.session.lab_manual_open);

    // Closing the console unloads the manual and the diagram.
    console->Command6->click();
    // Command3 opens the diagram, so both side windows exist when the console closes.
    console->Command3->click();
    QVERIFY(rig.shell->labs_if_loaded() && rig.shell->diagram());
    console->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!rig.shell->labs_if_loaded());
    QVERIFY(!rig.shell->diagram());
}

void ManualsTest::readerCheckRefusesAManualThatDoesNotOpen() {
    Rig rig;
    // Both manuals are looked up under this folder, so neither can be opened. Set after the main
    // window exists, it still takes effect, because the path is built at the click.
    rig.app.program_folder = rig.env.root();  // no manuals there
    rig.main->mnuzeltaman->trigger();
    rig.main->mnunetwork->trigger();
    QCOMPARE(rig.ui.shown.size(), size_t(2));
    for (const auto& [text, title] : rig.ui.shown) {
        QVERIFY(QString::fromStdString(text).contains("PDF reader"));
        QVERIFY(QString::fromStdString(text).contains(".pdf"));
    }
    QVERIFY(!rig.shell->labs_if_loaded());
    QVERIFY(!rig.shell->essentials());
    QVERIFY(rig.main->isVisible());
    // A refused manual must not leave its item disabled: no window would ever close to enable it
    // again. For the same reason the main window may not be hidden before the manual has opened.
    QVERIFY(rig.main->mnuzeltaman->isEnabled());
    QVERIFY(rig.main->mnunetwork->isEnabled());
}

void ManualsTest::essentialsTopicsAndSubTopics() {
    Rig rig;
    rig.main->mnunetwork->trigger();
    FrmManual* w = rig.shell->essentials();
    QVERIFY(w && w->isVisible());
    // This manual leaves the main window on the screen, whereas the lab manual hides it. Only its
    // own menu item is disabled while it is open.
    QVERIFY(rig.main->isVisible());
    QVERIFY(!rig.main->mnunetwork->isEnabled());
    QCOMPARE(w->windowTitle(), QString("Networking Essentials"));
    QCOMPARE(w->TreeView1->topLevelItemCount(), 11);
    const QString pdf = rig.shell->program_file(essentials_kind().manual);
    for (int i = 0; i < w->TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* topic = w->TreeView1->topLevelItem(i);
        w->TreeView1_NodeClick(topic);
        const int page = w->viewer->currentPage();
        // The tree and the topic table share the index i, so their order must agree.
        QCOMPARE(page, w->viewer->destinationPage(essentials_topics()[i].dest).value_or(-1));
        QVERIFY2(page_text(pdf, page).contains(topic->text(0)), qPrintable(topic->text(0)));
        for (int k = 0; k < topic->childCount(); ++k) {
            // Sub-topics are checked by the text of the page reached, without comparing a page
            // number.
            w->TreeView1_NodeClick(topic->child(k));
            QVERIFY2(page_text(pdf, w->viewer->currentPage()).contains(topic->child(k)->text(0)),
                     qPrintable(topic->child(k)->text(0)));
        }
    }
    const int before = w->viewer->currentPage();
    // As with the lab manual, an unknown title leaves the page alone but is recorded as selected.
    QTreeWidgetItem unknown(QStringList("Not a topic"));
    w->TreeView1_NodeClick(&unknown);
    QCOMPARE(w->viewer->currentPage(), before);
    QCOMPARE(rig.app.state.session.selected_lab, std::string("Not a topic"));
    w->mnuExit->trigger();
    QVERIFY(rig.main->mnunetwork->isEnabled());
}

// ---------------------------------------------------------------- diagram

void ManualsTest::hotSpotGroupsAndNames() {
    // Fields in any order; a sixth field line starts the next group; values
    // of an earlier group stay current; lines of other sections count.
    const std::vector<std::string> lines = {
        "Number:0", "Width:10", "Image Name0:R1", "Top:20", "Height:30", "Left:40",
        "Top:1",    "Image Name1:R2", "Left:2", "Height:3", "Width:4",
        "<description>", "Image Name10:R10", "Image Name11:R11", "no colon here", "Top:5:ignored",
        "Left:x", "Height:7",
    };
    // The first group is Width, Image Name0, Top, Height and Left. "Number" does not count as a
    // field: if it did, Left would be the sixth and open the next group, and spots[0].left would
    // not be 40.
    const auto spots = read_hot_spots(lines);
    QCOMPARE(spots.size(), size_t(3));
    QCOMPARE(spots[0].top, 20.0);
    QCOMPARE(spots[0].left, 40.0);
    QCOMPARE(spots[0].width, 10.0);
    QCOMPARE(spots[1].top, 1.0);
    QCOMPARE(spots[1].width, 4.0);
    // The third group opens with two Image Name lines. "Top:5:ignored" gives 5, because a value
    // ends at the second colon.
    QCOMPARE(spots[2].top, 5.0);
    QCOMPARE(spots[2].left, 0.0);  // not a number
    QCOMPARE(spots[2].width, 4.0);  // kept from the group before
    // The number has to match as a whole: asking for 1 must not find "Image Name10" or "Image
    // Name11". A number without a line gives an empty name.
    QCOMPARE(hot_spot_device(lines, 1), std::string("R2"));
    QCOMPARE(hot_spot_device(lines, 10), std::string("R10"));
    QCOMPARE(hot_spot_device(lines, 11), std::string("R11"));
    QCOMPARE(hot_spot_device(lines, 7), std::string());
}

void ManualsTest::defaultLabHotSpotMovesTheConsole() {
    // Starts on the default lab, whose diagram places its devices by hot spots and not by
    // coordinates.
    Rig rig;
    FrmRoutSim* console = rig.network_console();
    console->Command3->click();
    FrmNetDgm1* d = rig.shell->diagram();
    QVERIFY(d && d->isVisible());
    QCOMPARE(d->windowTitle(), QString("Network Diagram"));
    QVERIFY(!d->coordinate_mode());
    // One hot spot widget for each of the default lab's five devices.
    QCOMPARE(d->Image1.size(), size_t(5));
    QCOMPARE(d->Combo1->currentText(), QString("R1"));
    QCOMPARE(d->List1->item(0)->text(), QString("R1"));
    QVERIFY(!d->picnetdgm->picture().isNull());
    // Kept to compare with after the click, since a click changes the current device.
    const std::string home = rig.app.state.device.home_device;
    // The new prompt comes on the line below the last one, with no blank
    // line between.
    QString before = QString::fromStdString(console->console().screen());
    while (before.endsWith('\n')) before.chop(1);

    // The position in Image1 is the number in the "Image Name" line, so entry 1 is the device
    // named in "Image Name1".
    QTest::mouseClick(d->Image1[1], Qt::LeftButton);  // R2
    QCOMPARE(rig.app.state.device.current_device, std::string("R2"));
    QCOMPARE(rig.app.state.device.current_hostname, std::string("R2"));
    QCOMPARE(rig.app.state.mode.current_prompt, std::string(">"));
    QCOMPARE(rig.app.state.device.home_device, home);  // default lab: home stays
    QCOMPARE(QString::fromStdString(console->console().screen()), before + "\nR2>");
    // Selecting a device closes the diagram; its deletion is delivered here so that the next check
    // sees it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!rig.shell->diagram());

    // A host prompts with ":".
    console->Command3->click();
    // The first diagram has been deleted, so the pointer is taken again from the newly opened one.
    d = rig.shell->diagram();
    // The host's hot spot is looked up by name in the placement file, which keeps the test
    // independent of the device order there.
    int host = -1;
    const auto lines = read_text_lines(d->placement_file_path());
    for (int k = 0; k < int(d->Image1.size()); ++k)
        if (hot_spot_device(lines, k) == "WS1") host = k;
    QVERIFY(host >= 0);
    d->Image1_Click(host);
    QCOMPARE(rig.app.state.device.current_device, std::string("WS1"));
    QCOMPARE(rig.app.state.mode.current_prompt, std::string(":"));
    QVERIFY(QString::fromStdString(console->console().screen()).endsWith("\nWS1:"));
}

// An exported network: clicks are tested against the device positions,
// both bounds included; the loaded set moves the home device too.
void ManualsTest::coordinateModeHitsInclusiveBounds() {
    Rig rig;
    FrmRoutSim* console = rig.network_console();
    // Replaces the default lab with a network that carries device positions, which switches the
    // diagram to coordinate mode.
    open_exported_file(rig.app, rig.app.program_folder / "frnet.exp");
    QVERIFY(rig.app.state.net.diagram_from_coordinates);
    console->Command3->click();
    FrmNetDgm1* d = rig.shell->diagram();
    QVERIFY(d->coordinate_mode());
    // No hot spot widgets are made in this mode; presses on the picture itself are compared with
    // the positions.
    QVERIFY(d->Image1.empty());
    QVERIFY(!d->picnetdgm->picture().isNull());  // a bitmap named .jpg

    // R2 stands at 300,60: 331 misses, 330 hits.
    d->picnetdgm_MouseDown(QPoint(331, 75));
    // A press that hits no device leaves the diagram open and the current device as it was.
    QVERIFY(rig.shell->diagram());
    QCOMPARE(rig.app.state.device.current_device, std::string("R1"));
    // The far corner of R2's square: x = 300 + 30 and y = 60 + 30. A test with "less than" on
    // either axis would miss it.
    d->picnetdgm_MouseDown(QPoint(330, 90));
    QCOMPARE(rig.app.state.device.current_device, std::string("R2"));
    QCOMPARE(rig.app.state.device.home_device, std::string("R2"));
}

// F10: picture-placement mode never tests the designer's positions.
void ManualsTest::canvasIgnoresPositionsInPictureMode() {
    Rig rig;
    rig.network_console();
    // Puts R3 at 0,0, so that the press at 1,1 would select it if the positions were used. Without
    // this row the press would find nothing in either mode, and the test would prove nothing.
    rig.app.db.exec("INSERT INTO devicenames (dev_index, hostname, ref, xpos, ypos) VALUES (0, 'R3', 1, 0, 0)");
    rig.shell->show_network_diagram();
    FrmNetDgm1* d = rig.shell->diagram();
    QVERIFY(!d->coordinate_mode());
    d->picnetdgm_MouseDown(QPoint(1, 1));
    QCOMPARE(rig.app.state.device.current_device, std::string("R1"));
    // A selection would have closed the diagram, so its presence confirms that the press was
    // ignored.
    QVERIFY(rig.shell->diagram());
}

// F11: a hostname of no device selects nothing.
void ManualsTest::hostnameOfNoDeviceSelectsNothing() {
    Rig rig;
    FrmRoutSim* console = rig.network_console();
    const std::string before = console->console().screen();
    rig.shell->show_network_diagram();
    FrmNetDgm1* d = rig.shell->diagram();
    // The box can be edited, so a name that is not in its list can be typed.
    d->Combo1->setEditText("NoSuchHost");
    d->Command1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The button closes the diagram whether or not the name was found.
    QVERIFY(!rig.shell->diagram());
    QCOMPARE(rig.app.state.device.current_hostname, std::string("R1"));
    // The same rule checked without the window: an unknown name is reported as false, and the
    // console screen gets no extra prompt.
    QVERIFY(!select_device(rig.app, &console->console(), "NoSuchHost"));
    QCOMPARE(console->console().screen(), before);

    // The device list lists the working columns' hostnames.
    rig.shell->show_network_diagram();
    d = rig.shell->diagram();
    // Fills the list as opening the drop-down would.
    d->Combo1_DropDown();
    QStringList names;
    for (int i = 0; i < d->Combo1->count(); ++i) names << d->Combo1->itemText(i);
    QCOMPARE(names, QStringList({"R1", "R2", "R3", "WS1", "2950"}));
}

void ManualsTest::diagramButtonBringsBackAMinimisedDiagram() {
    Rig rig;
    FrmRoutSim* console = rig.network_console();
    console->Command3->click();
    FrmNetDgm1* d = rig.shell->diagram();
    QVERIFY(d && d->isVisible());
    // Minimised, the diagram still exists, so the button has to restore it and not treat it as
    // missing.
    d->showMinimized();
    QTRY_VERIFY(d->isMinimized());
    console->Command3->click();
    // The same object as before: a second click must not create another window.
    QCOMPARE(rig.shell->diagram(), d);
    QTRY_VERIFY(!d->isMinimized());
    QVERIFY(d->isVisible());
}

// The picture is scaled to the frame: all of it is in view, its proportions
// kept, at the window's first size and after the window is made smaller and
// larger; the hot spots cover the devices where the scaled picture shows them.
void ManualsTest::diagramShowsTheWholePictureAtEverySize() {
    Rig rig;
    FrmRoutSim* console = rig.network_console();
    console->Command3->click();
    FrmNetDgm1* d = rig.shell->diagram();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    const QSize picture = d->picnetdgm->picture().size();
    QCOMPARE(picture, QSize(720, 440));  // wider than the frame at the designed size
    const auto lines = read_text_lines(d->placement_file_path());
    // Finds R3's hot spot by name. R3 is near the picture's right edge, so it would be the first
    // to fall outside if the scaling went wrong.
    int r3 = -1;
    for (int k = 0; k < int(d->Image1.size()); ++k)
        if (hot_spot_device(lines, k) == "R3") r3 = k;
    QVERIFY(r3 >= 0);

    const QSize first = d->size();
    // The original size is used again at the end to show that repeated scaling does not drift away
    // from the first result.
    for (const QSize size : {first, QSize(first.width() * 2 / 3, first.height() * 2 / 3),
                             QSize(first.width() * 3 / 2, first.height() * 4 / 3), first}) {
        d->resize(size);
        QTRY_COMPARE(d->size(), size);
        const QString at = QString("window %1x%2").arg(size.width()).arg(size.height());
        // Everything below is measured inside the frame's border, the area in which the picture
        // can be seen.
        const QRect view = d->framnetdgm->contentsRect();
        const QRect shown = d->picnetdgm->geometry();
        QVERIFY2(view.contains(shown), qPrintable(at));
        // One side takes the frame less its margins; the proportions stay.
        QVERIFY2(shown.width() >= view.width() - 20 || shown.height() >= view.height() - 20, qPrintable(at));
        // Compares the proportions by cross-multiplying, without a division. A shape of 360 x 220
        // gives 158400 - 158400 = 0, and one pixel more in width gives 440; the tolerance of 720 +
        // 440 = 1160 allows each side to be a pixel off from rounding.
        QVERIFY2(std::abs(shown.width() * picture.height() - shown.height() * picture.width()) <=
                     picture.width() + picture.height(),
                 qPrintable(at));
        // With the whole picture in view there is nothing to scroll.
        QVERIFY2(!d->hscrnetdgm->isVisible() && !d->vscrnetdgm->isVisible(), qPrintable(at));
        // R3 stands at the right edge of the picture.
        HotSpotArea* spot = d->Image1[r3];
        // The hot spot's own geometry is relative to its parent, so it is mapped into the frame
        // before being compared with the frame's area.
        const QRect spot_in_frame(spot->mapTo(d->framnetdgm, QPoint(0, 0)), spot->size());
        QVERIFY2(view.contains(spot_in_frame), qPrintable(at));
        // The hot spot may cover at most 120 of the picture's 720 pixels, a sixth. With the
        // picture shown 360 wide it may be at most 60 wide, so a spot left at its full size would
        // fail.
        QVERIFY2(spot->width() * picture.width() <= shown.width() * 120, qPrintable(at));  // scaled with the picture
    }
    // The click comes after all the resizing, so the spot still has to react where it was last
    // placed.
    QTest::mouseClick(d->Image1[r3], Qt::LeftButton);
    QCOMPARE(rig.app.state.device.current_device, std::string("R3"));
}

// A press on the scaled picture of an exported network is tested against the
// device positions in the picture's own pixels.
void ManualsTest::scaledPictureIsHitWhereItShowsADevice() {
    Rig rig;
    FrmRoutSim* console = rig.network_console();
    open_exported_file(rig.app, rig.app.program_folder / "frnet.exp");
    console->Command3->click();
    FrmNetDgm1* d = rig.shell->diagram();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QVERIFY(d->coordinate_mode());
    // The second step enlarges the window that the first left open, so both scales are tried on
    // the same diagram.
    for (const double grow : {1.0, 1.6}) {
        d->resize(QSize(int(d->width() * grow), int(d->height() * grow)));
        QTRY_VERIFY(d->picnetdgm->width() > 0);
        QCoreApplication::processEvents();
        // Widget pixels for each picture pixel; a point on the picture is multiplied by it to find
        // where to click.
        const double scale = d->picnetdgm->scale();
        // At a scale close to 1 the scaled and unscaled positions would nearly coincide, and the
        // test could not tell them apart.
        QVERIFY(std::abs(scale - 1.0) > 0.05);
        QVERIFY(d->framnetdgm->contentsRect().contains(d->picnetdgm->geometry()));
        // R2's square is 300..330 x 60..90 in the picture's pixels: a press
        // just outside it misses, one inside it hits.
        QTest::mouseClick(d->picnetdgm, Qt::LeftButton, {}, QPoint(int(std::ceil(332 * scale)), int(75 * scale)));
        // Had the press been taken without undoing the scale, it could have landed on a device and
        // closed the diagram.
        QVERIFY(rig.shell->diagram());
        QCOMPARE(rig.app.state.device.current_device, std::string("R1"));
    }
    // The middle of R2's square, 315,75, turned into widget pixels: at a scale of 1.5 the click
    // goes to 472,112.
    QTest::mouseClick(d->picnetdgm, Qt::LeftButton, {}, QPoint(int(315 * d->picnetdgm->scale()), int(75 * d->picnetdgm->scale())));
    QCOMPARE(rig.app.state.device.current_device, std::string("R2"));
}

void ManualsTest::detailsOfADevice_data() {
    QTest::addColumn<QString>("setup");   // SQL run on the default lab first, ';'-separated
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("lines");
    // Each interface gives an address and a mask line. Only ethernet0 is set here, so the others
    // read Unassigned.
    QTest::newRow("router, some addresses")
        << "UPDATE route_ip_def SET ip='10.0.0.1', mask='255.0.0.0' WHERE int_name='ethernet0' AND ref=(SELECT dev_no FROM rout_dev_def WHERE dev_name='R1')"
        << "R1" << "R1|e0_ipaddress:10.0.0.1|e0_Subnetmask:255.0.0.0|s0_ipaddress:Unassigned|s0_Subnetmask:Unassigned|s1_ipaddress:Unassigned|s1_Subnetmask:Unassigned";
    QTest::newRow("router, no address") << "" << "R2"
        << "R2|e0_ipaddress:Unassigned|e0_Subnetmask:Unassigned|s0_ipaddress:Unassigned|s0_Subnetmask:Unassigned|s1_ipaddress:Unassigned|s1_Subnetmask:Unassigned";
    // With no IPv4 address on the router, the IPv6 list is shown under a heading of its own.
    // Interfaces are listed by their rows: serial0 has a row without an address and reads
    // Unassigned, while serial1 has no row and is left out.
    QTest::newRow("router, IPv6 only")
        << "DELETE FROM IPV_Info;INSERT INTO IPV_Info (ref, int_name, ip_fulladd, subnet_mask) SELECT dev_no, 'ethernet0', '2001:DB8::1', '64' FROM rout_dev_def WHERE dev_name='R3';INSERT INTO IPV_Info (ref, int_name) SELECT dev_no, 'serial0' FROM rout_dev_def WHERE dev_name='R3'"
        << "R3" << "R3(IPV6_Address)|e0:2001:DB8::1|e0_SubnetMask:64|s0:Unassigned|s0_SubnetMask:Unassigned";
    // A single IPv4 address on any interface is enough for the IPv4 list, and the IPv6 address of
    // ethernet0 is then not shown.
    QTest::newRow("router, IPv4 and IPv6")
        << "DELETE FROM IPV_Info;INSERT INTO IPV_Info (ref, int_name, ip_fulladd, subnet_mask) SELECT dev_no, 'ethernet0', '2001:DB8::1', '64' FROM rout_dev_def WHERE dev_name='R1';UPDATE route_ip_def SET ip='10.0.0.1', mask='255.0.0.0' WHERE int_name='serial1' AND ref=(SELECT dev_no FROM rout_dev_def WHERE dev_name='R1')"
        << "R1" << "R1|e0_ipaddress:Unassigned|e0_Subnetmask:Unassigned|s0_ipaddress:Unassigned|s0_Subnetmask:Unassigned|s1_ipaddress:10.0.0.1|s1_Subnetmask:255.0.0.0";
    // A subinterface is listed when it names a neighbour: serial0.1 leads to R2 and appears, while
    // serial0.2 with "UA" as its next hop does not.
    QTest::newRow("connected subinterface")
        << "INSERT INTO route_ip_def (int_name, ip, mask, next_hop_devname, ref) SELECT 'serial0.1', '10.9.9.1', '255.255.255.0', 'R2', dev_no FROM rout_dev_def WHERE dev_name='R1';INSERT INTO route_ip_def (int_name, ip, mask, next_hop_devname, ref) SELECT 'serial0.2', 'UA', 'UA', 'UA', dev_no FROM rout_dev_def WHERE dev_name='R1'"
        << "R1" << "R1|e0_ipaddress:Unassigned|e0_Subnetmask:Unassigned|s0_ipaddress:Unassigned|s0_Subnetmask:Unassigned|s1_ipaddress:Unassigned|s1_Subnetmask:Unassigned|s0.1_ipaddress:10.9.9.1|s0.1_Subnetmask:255.255.255.0";
    // A switch has one address for the whole device, so there are two lines and no interface
    // labels.
    QTest::newRow("switch, NA address") << "" << "2950" << "2950|IpAddress:Unassigned|Subnetmask:Unassigned";
}

void ManualsTest::detailsOfADevice() {
    QFETCH(QString, setup);
    QFETCH(QString, device);
    QFETCH(QString, lines);
    Rig rig;
    // The console has to be opened first: the setup statements change the rows of the default lab
    // that is loaded with it.
    rig.network_console();
    // The text is cut at every ";", so no value inside a setup statement may contain one.
    for (const QString& sql : setup.split(';', Qt::SkipEmptyParts)) rig.app.db.exec(sql.toStdString());
    const auto got = details_of_hostname(rig.app, device.toStdString());
    QStringList out;
    for (const auto& l : got) out << QString::fromStdString(l);
    QCOMPARE(out.join('|'), lines);
}

void ManualsTest::detailLabels() {
    const std::pair<const char*, const char*> cases[] = {
        {"serial0", "s0"},           {"ethernet0", "e0"},          {"fastethernet0/1", "f0/1"},
        {"fastethernet0/12", "f0/12"}, {"serial0/0/1", "s0/0"},      {"Serial0", "S0"},
    };
    // The label is the first letter, in its own case, and the number up to a second slash:
    // "fastethernet0/12" becomes "f0/12", while "serial0/0/1" is shortened to "s0/0".
    for (auto [name, label] : cases) QCOMPARE(detail_label(name), std::string(label));
    // Subinterfaces have a function of their own, which keeps the part after the dot; without it,
    // two subinterfaces of one port would look alike.
    QCOMPARE(subinterface_label("serial0.1"), std::string("s0.1"));
    QCOMPARE(subinterface_label("fastethernet0/0.2"), std::string("f0/0.2"));
}

void ManualsTest::helpWindowShowsItsPages() {
    Rig rig;
    rig.main->mnucont->trigger();
    FrmHelp* help = rig.shell->help();
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->windowTitle(), QString("Network Simulator with Designer Help"));
    QVERIFY(help->browser->source().toLocalFile().endsWith("help/index.html"));
    QVERIFY(help->browser->toPlainText().contains("The console"));
    rig.main->mnudisc->trigger();
    // Contents and Disclaimer share one window: the second item turns the open window to its page.
    QCOMPARE(rig.shell->help(), help);
    QVERIFY(help->browser->source().toLocalFile().endsWith("help/disclaimer.html"));
    QVERIFY(help->browser->toPlainText().contains("Disclaimer"));
}

// Every lab of both index files has a destination in its manual, on a page
// that carries the lab's title; every lab of the lab manual loads.
void ManualsTest::everyIndexedLabHasItsPage() {
    const fs::path dir = test::program_dir();
    // Pairs an index file with the manual whose destinations it names.
    struct Manual {
        const char* index;
        const char* pdf;
    };
    for (const Manual m : {Manual{"labs-sim.txt", "labs/Zelta-Manual.pdf"},
                           Manual{"lab_basic_network.txt", "labs/Basic-Networking-Lab-Manual.pdf"}}) {
        PdfViewer viewer;
        const QString pdf = QString::fromStdString((dir / m.pdf).string());
        viewer.LoadFile(pdf);
        QVERIFY(viewer.loaded());
        int labs = 0;
        for (const ManualSection& s : read_manual_index(dir / m.index))
            for (const std::string& lab : s.labs) {
                // The name goes from index to destination, from destination to page, and from page
                // to text, so a failure tells which of the three links is broken.
                const auto dest = find_lab_destination(dir / m.index, lab);
                QVERIFY2(dest, lab.c_str());
                const auto page = viewer.destinationPage(QString::fromStdString(*dest));
                QVERIFY2(page, dest->c_str());
                QVERIFY2(page_text(pdf, *page).contains(QString::fromStdString(lab)), lab.c_str());
                ++labs;
            }
        // An index that could not be read gives an empty tree and would skip every check in the
        // loop; the minimum count turns that into a failure.
        QVERIFY(labs >= 11);
    }
    // Only the labs of the lab manual can be loaded, so the second index is left out here.
    for (const ManualSection& s : read_manual_index(dir / "labs-sim.txt"))
        for (const std::string& lab : s.labs) QVERIFY2(find_lab_path(dir, lab), lab.c_str());

    // The lab manual carries the picture of every lab network it teaches on.
    std::ifstream table(test::data_source_dir() / "manuals" / "labs" / "labs.tsv");
    // Collects the third column of the table. A network used by several labs counts once, because
    // one picture of it is enough.
    std::set<QString> nets;
    for (std::string line; std::getline(table, line);)
        if (!line.empty() && line[0] != '#') nets.insert(QString::fromStdString(line).split('\t').value(2));
    QFile pdf(QString::fromStdString((dir / "labs" / "Zelta-Manual.pdf").string()));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Counts the image entries in the raw bytes of the file, so they have to be stored
    // uncompressed and in exactly this spelling. More images than networks are allowed.
    QVERIFY2(pdf.readAll().count("/Subtype /Image") >= static_cast<qsizetype>(nets.size()),
             "pictures missing from the lab manual");
}

// The expected output printed in the lab manual is what the simulator
// prints for the lab's commands (tools/golden-replay writes them again).
void ManualsTest::labTranscriptsAreTheSimulatorsOutput() {
    // Each row of labs.tsv names a pair of files here, with the typed input in .keys and the
    // expected output in .out.
    const fs::path labs = test::data_source_dir() / "manuals" / "labs";
    std::ifstream table(labs / "labs.tsv");
    std::string line;
    int count = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        const QStringList f = QString::fromStdString(line).split('\t');
        // Checked before the columns are read, since f[3] would be out of range in a short row.
        QCOMPARE(f.size(), 4);
        // Binary mode and the stream iterators below keep every byte, line ends and blanks
        // included, because the comparison is exact.
        std::ifstream keys(labs / (f[0].toStdString() + ".keys"), std::ios::binary);
        std::ifstream want(labs / (f[0].toStdString() + ".out"), std::ios::binary);
        const std::string script((std::istreambuf_iterator<char>(keys)), {});
        const std::string expected((std::istreambuf_iterator<char>(want)), {});
        // A switch lab is replayed with a fixed set of arguments; any other lab passes its second
        // column on to name what is to be replayed.
        const auto args = f[3] == "switch" ? test::golden_arguments("lab-switch")
                                           : test::golden_arguments("lab", f[1].toStdString());
        // The replay runs as a process of its own with the script as its input, so no state is
        // carried from one lab to the next.
        const auto r = test::run_process(test::program_dir() / "velmora-replay", args, script);
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out == expected, qPrintable(f[0]));
        ++count;
    }
    // A table that is missing or cut short would end the loop early without any failure; the count
    // catches that.
    QCOMPARE(count, 17);
}

// Every lab of the index loads its own network; the diagram has a hot spot
// over each of its devices and a click on it moves the console there.
void ManualsTest::everyLabsHotSpotsSelectItsDevices() {
    // One console is kept for the whole run, so each lab is loaded over the one before it.
    Rig rig;
    FrmRoutSim* console = rig.network_console();
    std::set<std::string> files;
    for (const ManualSection& s : read_manual_index(rig.app.program_folder / "labs-sim.txt"))
        for (const std::string& lab : s.labs) {
            const auto rel = find_lab_path(rig.app.program_folder, lab);
            QVERIFY2(rel, lab.c_str());
            // The set keeps each network file once, for the check at the end that the labs do not
            // all share one network.
            files.insert(*rel);
            // The path begins with a slash. Joined as it is, it would count as absolute and
            // replace the program folder, so the first character is removed.
            load_lab_file(rig.app, rig.app.program_folder / rel->substr(1), *rel);
            console->Command3->click();
            FrmNetDgm1* d = rig.shell->diagram();
            QVERIFY2(d && !d->coordinate_mode(), lab.c_str());
            QVERIFY2(!d->picnetdgm->picture().isNull(), lab.c_str());
            const auto lines = read_text_lines((rig.app.program_folder / rel->substr(1)).string());
            Stmt count = rig.app.db.prepare("SELECT count(*) FROM device");
            QVERIFY(count.next());
            // One hot spot for each row of the device table: a device that cannot be clicked or a
            // spot without a device fails here.
            QCOMPARE(static_cast<long long>(d->Image1.size()), static_cast<long long>(count.integer(0)));
            for (int k = static_cast<int>(d->Image1.size()) - 1; k >= 0; --k) {
                const std::string device = hot_spot_device(lines, k);
                QVERIFY2(!device.empty(), lab.c_str());
                // A click closes the diagram but deletes it only through a posted event, so d
                // stays usable for the remaining spots as long as that event is not delivered
                // inside this loop.
                d->Image1_Click(k);
                QCOMPARE(rig.app.state.device.current_device, device);
                // The hostname can differ from the device name, so the expected prompt is built
                // from the stored hostname and the prompt sign of the current mode.
                const std::string shown = device_hostname(rig.app, device) + rig.app.state.mode.current_prompt;
                QVERIFY2(QString::fromStdString(console->console().screen()).endsWith(QString::fromStdString("\n" + shown)),
                         shown.c_str());
            }
            d->close();
            // Delivers the deletion now, so that the button opens a new diagram for the next lab
            // and does not find the old one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    // The labs of switching, spanning tree, NAT and BGP have networks of
    // their own beside the default lab and the frame-relay lab.
    for (const char* f : {"/swlab.exp", "/stplab.exp", "/natlab.exp", "/bgplab.exp", "/frnet.exp", "/quorvin.exp"})
        QVERIFY2(files.count(f), f);
}

// Supplies main() with a QApplication, which the widgets in these tests need before the first one
// is made.
QTEST_MAIN(ManualsTest)
#include "manuals_test.moc"
