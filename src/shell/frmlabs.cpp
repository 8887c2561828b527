/*
 * Shows the lab tree beside the PDF manual and passes the choice on through the session. A click
 * stores the node's text in selected_lab; a top-level node then moves the viewer, while a child
 * node brings up the chooser and hides this window. Closing saves the placement, may bring back
 * the main window, and resets the session's lab manual flags.
 */
#include "shell/frmlabs.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

#include "common/paths.h"
#include "formkit/modresize.h"
#include "formkit/placement.h"
#include "formkit/programicon.h"
#include "shell/frmkestrelmain.h"
#include "shell/frmviewandloadlab.h"
#include "shell/manualindex.h"
#include "shell/manualtree.h"
#include "shell/pdfviewer.h"
#include "shell/shellwindows.h"

namespace velmora {

namespace {
constexpr const char* kSection = "frmLabs";
}

void set_always_on_top(QWidget& window, bool on) {
    // Keeps the show() below from taking the focus away from the window in use.
    window.setAttribute(Qt::WA_ShowWithoutActivating, true);
    // Changing a window flag makes Qt hide the window, which is why the function ends with show().
    window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // A maximized or minimized window is made normal first, so that the geometry set next takes
    // effect.
    if (window.isMaximized() || window.isMinimized()) window.showNormal();
    // The sizes are the whole window's, frame and title bar included.
    set_outer_geometry(window, on ? QRect(0, 100, 800, 150) : QRect(0, 0, 500, 500));
    window.show();
}

FrmLabs::FrmLabs(ShellWindows& shell) : shell_(shell) {
    setObjectName("frmLabs");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Labs");
    setWindowIcon(program_icon());
    auto* client = new QWidget(this);
    client->setObjectName("client");
    setCentralWidget(client);

    mnuFile = menuBar()->addMenu("File");
    mnuFile->setObjectName("mnuFile");
    mnuFile->addSeparator();
    mnuOnTop = mnuFile->addAction("Always On Top");
    mnuOnTop->setObjectName("mnuOnTop");
    mnuOnTop->setCheckable(true);
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction("E&xit");
    mnuExit->setObjectName("mnuExit");
    connect(mnuOnTop, &QAction::triggered, this, &FrmLabs::mnuOnTop_Click);
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);

    TreeView1 = make_manual_tree(client);
    TreeView1->setGeometry(0, 0, twips_to_px(2580), twips_to_px(7695));
    AcroPDF1 = new PdfViewer(client);
    AcroPDF1->setObjectName("AcroPDF1");
    AcroPDF1->setGeometry(twips_to_px(2640), 0, twips_to_px(9015), twips_to_px(7695));
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    resize(twips_to_px(11880), twips_to_px(7995));

    // Form_Load.
    App& app = shell_.app();
    // "2" is the main window's maximized state. This scaling comes first, and the saved placement
    // is applied after it.
    if (app.state.session.main_window_state == "2") form_resizer(app).resize_form(*this);
    restore_window_placement(*this, kSection, settings_file("velmora"), form_resizer(app));
    fill_manual_tree(*TreeView1, app.program_folder / kIndex);
    AcroPDF1->LoadFile(shell_.program_file(kManual));
    AcroPDF1->gotoFirstPage();
}

QTreeWidgetItem* FrmLabs::node(const QString& text) const {
    return manual_tree_node(*TreeView1, text);
}

void FrmLabs::TreeView1_NodeClick(QTreeWidgetItem* n) {
    if (!n) return;
    App& app = shell_.app();
    app.state.session.selected_lab = n->text(0).toStdString();
    // A node without a parent is a section; its text is turned into a named destination in the PDF
    // and the window stays.
    if (!n->parent()) {
        AcroPDF1->setNamedDest(QString::fromStdString(section_named_dest(app.state.session.selected_lab)));
        return;
    }
    // The chooser gets no argument here; the lab's name has already been stored in selected_lab
    // above.
    shell_.open_chooser()->show();
    hide();
}

void FrmLabs::mnuOnTop_Click() { set_always_on_top(*this, mnuOnTop->isChecked()); }

void FrmLabs::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    form_resizer(shell_.app()).resize_form(*this);
}

void FrmLabs::closeEvent(QCloseEvent* e) {
    save_window_placement(*this, kSection, settings_file("velmora"));
    SessionState& s = shell_.app().state.session;
    FrmKestrelMain* main = shell_.main_window();
    // The flag must be read before it is cleared below. A manual opened from the console leaves
    // the main window as it is; otherwise the window is enabled and shown. The main window may be
    // null, hence the checks.
    if (!s.lab_manual_from_console && main) {
        main->setEnabled(true);
        main->show();
    }
    s.lab_manual_from_console = false;
    s.lab_manual_from_main = false;
    if (main) main->mnuzeltaman->setEnabled(true);
    s.lab_manual_open = false;
    e->accept();
}

}  // namespace velmora
