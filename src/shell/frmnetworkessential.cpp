#include "shell/frmnetworkessential.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QHeaderView>
#include <QTreeWidget>

#include "shell/frmabout.h"
#include "shell/frmkestrelmain.h"
#include "shell/frmlabs.h"
#include "shell/manualindex.h"
#include "shell/modresize.h"
#include "shell/pdfviewer.h"
#include "shell/shellwindows.h"

namespace velmora {

FrmNetworkEssential::FrmNetworkEssential(ShellWindows& shell) : shell_(shell) {
    setObjectName("frmnetworkessential");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Networking Essentials");
    setWindowIcon(program_icon());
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

    TreeView1 = new QTreeWidget(client);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    // Long titles widen the column and bring a horizontal scroll bar rather
    // than being cut short; the tool tip shows the whole title too.
    TreeView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->setGeometry(twips_to_px(120), 0, twips_to_px(2460), twips_to_px(7815));
    acropdfnetess = new PdfViewer(client);
    acropdfnetess->setObjectName("acropdfnetess");
    acropdfnetess->setGeometry(twips_to_px(2640), 0, twips_to_px(9375), twips_to_px(7815));
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    resize(twips_to_px(12120), twips_to_px(8070));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Form_Load.
    App& app = shell_.app();
    if (app.state.session.main_window_state == "2") form_resizer(app).resize_form(*this);
    for (const ManualSection& s : read_manual_index(app.program_folder / kIndex)) {
        auto* root = new QTreeWidgetItem(TreeView1, QStringList(QString::fromStdString(s.title)));
        root->setToolTip(0, root->text(0));
        for (const std::string& lab : s.labs) {
            auto* item = new QTreeWidgetItem(root, QStringList(QString::fromStdString(lab)));
            item->setToolTip(0, item->text(0));
        }
    }
    acropdfnetess->LoadFile(shell_.program_file(kManual));
    acropdfnetess->gotoFirstPage();
}

QTreeWidgetItem* FrmNetworkEssential::node(const QString& text) const {
    auto found = TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

void FrmNetworkEssential::TreeView1_NodeClick(QTreeWidgetItem* n) {
    if (!n) return;
    App& app = shell_.app();
    const std::string text = n->text(0).toStdString();
    app.state.session.selected_lab = text;
    std::optional<std::string> dest =
        n->parent() ? find_lab_destination(app.program_folder / kIndex, text) : topic_named_dest(text);
    if (dest) acropdfnetess->setNamedDest(QString::fromStdString(*dest));
}

void FrmNetworkEssential::mnualontop_Click() { set_always_on_top(*this, mnualontop->isChecked()); }

void FrmNetworkEssential::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    form_resizer(shell_.app()).resize_form(*this);
}

void FrmNetworkEssential::closeEvent(QCloseEvent* e) {
    if (FrmKestrelMain* main = shell_.main_window()) main->mnunetwork->setEnabled(true);
    e->accept();
}

}  // namespace velmora
