/*
 * Shows a networking manual beside a tree of its topics and turns a click in the tree into a jump
 * in the PDF. The constructor fills the tree from the index file and opens the manual at its first
 * page. A click records the chosen text in the session, finds a named destination for it and
 * passes that to the viewer. Closing enables the main window's menu entry again.
 */
#include "shell/frmnetworkessential.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTreeWidget>

#include "formkit/modresize.h"
#include "formkit/programicon.h"
#include "shell/frmkestrelmain.h"
#include "shell/frmlabs.h"
#include "shell/manualindex.h"
#include "shell/manualtree.h"
#include "shell/pdfviewer.h"
#include "shell/shellwindows.h"

namespace velmora {

FrmNetworkEssential::FrmNetworkEssential(ShellWindows& shell) : shell_(shell) {
    setObjectName("frmnetworkessential");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Networking Essentials");
    setWindowIcon(program_icon());
    // Tree and viewer sit on the central widget, so their top of 0 lies below the menu bar.
    auto* client = new QWidget(this);
    client->setObjectName("client");
    setCentralWidget(client);

    mnufile = menuBar()->addMenu("&File");
    mnufile->setObjectName("mnufile");
    mnualontop = mnufile->addAction("Always On Top");
    mnualontop->setObjectName("mnualontop");
    mnualontop->setCheckable(true);
    mnuexit = mnufile->addAction("E&xit");
    mnuexit->setObjectName("mnuexit");
    connect(mnualontop, &QAction::triggered, this, &FrmNetworkEssential::mnualontop_Click);
    connect(mnuexit, &QAction::triggered, this, &QWidget::close);

    TreeView1 = make_manual_tree(client);
    TreeView1->setGeometry(twips_to_px(120), 0, twips_to_px(2460), twips_to_px(7815));
    acropdfnetess = new PdfViewer(client);
    acropdfnetess->setObjectName("acropdfnetess");
    // The tree ends at 120 + 2460 = 2580 twips, which leaves a gap of 60.
    acropdfnetess->setGeometry(twips_to_px(2640), 0, twips_to_px(9375), twips_to_px(7815));
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    resize(twips_to_px(12120), twips_to_px(8070));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Form_Load.
    App& app = shell_.app();
    if (app.state.session.main_window_state == "2") form_resizer(app).resize_form(*this);
    fill_manual_tree(*TreeView1, app.program_folder / kIndex);
    acropdfnetess->LoadFile(shell_.program_file(kManual));
    acropdfnetess->gotoFirstPage();
}

QTreeWidgetItem* FrmNetworkEssential::node(const QString& text) const {
    return manual_tree_node(*TreeView1, text);
}

// The text is stored as the selected lab for topics and sub-topics alike, even when no destination
// is found; the viewer then stays on its page.
void FrmNetworkEssential::TreeView1_NodeClick(QTreeWidgetItem* n) {
    if (!n) return;
    App& app = shell_.app();
    const std::string text = n->text(0).toStdString();
    app.state.session.selected_lab = text;
    std::optional<std::string> dest =
        n->parent() ? find_lab_destination(app.program_folder / kIndex, text) : topic_named_dest(text);
    if (dest) acropdfnetess->setNamedDest(QString::fromStdString(*dest));
}

// Qt toggles a checkable action before it emits triggered, so isChecked() is already the new
// state.
void FrmNetworkEssential::mnualontop_Click() { set_always_on_top(*this, mnualontop->isChecked()); }

void FrmNetworkEssential::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    form_resizer(shell_.app()).resize_form(*this);
}

void FrmNetworkEssential::closeEvent(QCloseEvent* e) {
    // The main window may be gone by now, hence the null test.
    if (FrmKestrelMain* main = shell_.main_window()) main->mnunetwork->setEnabled(true);
    e->accept();
}

}  // namespace velmora
