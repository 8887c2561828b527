/*
 * Serves both manual windows from one class, with a ManualKind supplying names, files and layout
 * and its use value choosing the behaviour. Clicks and Enter go to TreeView1_NodeClick; other keys
 * let the tree move its current node, and show_node_page follows without opening the chooser. Both
 * paths store the node's text in selected_lab and move the viewer by named destinations. Closing
 * the lab manual saves its placement and resets the session flags, while closing the reference
 * just enables its menu item again.
 */
#include "shell/frmmanual.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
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

const ManualKind& lab_manual_kind() {
    // Built on the first call and kept until the program ends. FrmManual stores a reference to it,
    // so it must not become a temporary.
    static const ManualKind k{ManualKind::Use::LabExercises,
                              "frmLabs",
                              "Labs",
                              "labs/Zelta-Manual.pdf",
                              "labs-sim.txt",
                              "AcroPDF1",
                              "mnuFile",
                              "mnuOnTop",
                              "mnuExit",
                              QRect(0, 0, 2580, 7695),
                              QRect(2640, 0, 9015, 7695),
                              QSize(11880, 7995)};
    return k;
}

const ManualKind& essentials_kind() {
    // Static for the same reason as the lab manual's record: the window refers to it for its whole
    // life.
    static const ManualKind k{ManualKind::Use::Reference,
                              "frmnetworkessential",
                              "Networking Essentials",
                              "labs/Basic-Networking-Lab-Manual.pdf",
                              "lab_basic_network.txt",
                              "acropdfnetess",
                              "mnufile",
                              "mnualontop",
                              "mnuexit",
                              QRect(120, 0, 2460, 7815),
                              QRect(2640, 0, 9375, 7815),
                              QSize(12120, 8070)};
    return k;
}

namespace {
QRect twips_rect(const QRect& r) {
    // Position and size are converted separately, so rounding in one does not shift the other.
    return QRect(twips_to_px(r.x()), twips_to_px(r.y()), twips_to_px(r.width()), twips_to_px(r.height()));
}
}  // namespace

FrmManual::FrmManual(ShellWindows& shell, const ManualKind& kind) : shell_(shell), kind_(kind) {
    const bool labs = kind_.use == ManualKind::Use::LabExercises;
    setObjectName(kind_.form_name);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kind_.caption);
    setWindowIcon(program_icon());
    auto* client = new QWidget(this);
    client->setObjectName("client");
    setCentralWidget(client);

    mnuFile = menuBar()->addMenu("&File");
    mnuFile->setObjectName(kind_.file_menu_name);
    // The labs menu has separators above and below Always On Top; the reference menu has none.
    if (labs) mnuFile->addSeparator();
    mnuOnTop = mnuFile->addAction("Always On Top");
    mnuOnTop->setObjectName(kind_.on_top_name);
    mnuOnTop->setCheckable(true);
    if (labs) mnuFile->addSeparator();
    mnuExit = mnuFile->addAction("E&xit");
    mnuExit->setObjectName(kind_.exit_name);
    connect(mnuOnTop, &QAction::triggered, this, &FrmManual::mnuOnTop_Click);
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);

    // The tree and the manual side by side, the divider between them at the
    // designed gap: the reader may widen the tree to read its titles. The
    // two keep the divider's split; the resizer scales the pair.
    splitter = new QSplitter(Qt::Horizontal, client);
    splitter->setObjectName("splManual");
    splitter->setChildrenCollapsible(false);
    const QRect tree_rect = twips_rect(kind_.tree_twips), viewer_rect = twips_rect(kind_.viewer_twips);
    // QRect::right() is left + width - 1, hence the extra 1. At 15 twips a pixel the lab tree
    // spans 0 to 171 and the viewer starts at 176, so the handle is 176 - 171 - 1 = 4 pixels wide.
    // The minimum of 2 keeps it wide enough to grab.
    splitter->setHandleWidth(std::max(2, viewer_rect.left() - tree_rect.right() - 1));
    splitter->setGeometry(tree_rect.united(viewer_rect));
    TreeView1 = make_manual_tree(splitter);
    viewer = new PdfViewer(splitter);
    viewer->setObjectName(kind_.viewer_name);
    // The splitter lays these two out; scaling them singly as well would work against the
    // divider's split.
    for (QWidget* w : {static_cast<QWidget*>(TreeView1), static_cast<QWidget*>(viewer)})
        w->setProperty("resizerSkip", true);
    // Adding them in this order fixes the tree at index 0 and the viewer at index 1, which the
    // stretch factors and sizes below rely on.
    splitter->addWidget(TreeView1);
    splitter->addWidget(viewer);
    // With factor 0 the tree keeps its width when the window grows, and the viewer takes the extra
    // space.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({tree_rect.width(), viewer_rect.width()});
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    // The keyboard: the arrows show the page of the node they reach, Enter
    // does what a click does.
    TreeView1->installEventFilter(this);
    // This signal also comes from mouse clicks and from code that sets the current node. The
    // keyed_ test leaves those out, so a click is handled once, by itemClicked.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* n) {
        if (keyed_) show_node_page(n);
    });
    resize(twips_to_px(kind_.size_twips.width()), twips_to_px(kind_.size_twips.height()));
    // The reference window is centred at each opening, since its placement is neither saved nor
    // restored.
    if (!labs)
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    keep_in_work_area(*this);

    // Form_Load.
    App& app = shell_.app();
    if (app.state.session.main_window_state == "2") form_resizer(app).resize_form(*this);
    // The form name doubles as the settings section, and closeEvent must save under the same one.
    if (labs) restore_window_placement(*this, kind_.form_name, settings_file("velmora"), form_resizer(app));
    fill_manual_tree(*TreeView1, app.program_folder / kind_.index);
    // The document is loaded before the jump to its first page, which needs something to act on.
    viewer->LoadFile(shell_.program_file(kind_.manual));
    viewer->gotoFirstPage();
}

QTreeWidgetItem* FrmManual::node(const QString& text) const { return manual_tree_node(*TreeView1, text); }

void FrmManual::TreeView1_NodeClick(QTreeWidgetItem* n) {
    if (!n) return;
    App& app = shell_.app();
    const std::string text = n->text(0).toStdString();
    app.state.session.selected_lab = text;
    if (kind_.use == ManualKind::Use::Reference) {
        // A sub-topic is looked up in the index file on each click, a topic by topic_named_dest.
        // When neither finds a destination, the manual stays on its present page.
        std::optional<std::string> dest =
            n->parent() ? find_lab_destination(app.program_folder / kind_.index, text) : topic_named_dest(text);
        if (dest) viewer->setNamedDest(QString::fromStdString(*dest));
        return;
    }
    // From here on the window is the lab manual: a section moves the viewer, a lab leads to the
    // chooser.
    if (!n->parent()) {
        viewer->setNamedDest(QString::fromStdString(section_named_dest(text)));
        return;
    }
    shell_.open_chooser()->show();
    hide();
}

bool FrmManual::eventFilter(QObject* o, QEvent* e) {
    if (o == TreeView1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Return is the main key and Enter the keypad's. Returning true keeps the key from the
        // tree, so the node is not activated a second time.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && TreeView1->currentItem()) {
            TreeView1_NodeClick(TreeView1->currentItem());
            return true;
        }
        // The tree moves its current node when the key is done.
        keyed_ = true;
        // The filter runs before the tree sees the key. The zero timer clears the flag after the
        // tree has handled it, so the currentItemChanged sent in between finds keyed_ true.
        QTimer::singleShot(0, this, [this] { keyed_ = false; });
    }
    return QMainWindow::eventFilter(o, e);
}

// The page of a node reached by the keys: a section's or a topic's as a
// click shows it; a lab's own page, as View Lab shows it.
void FrmManual::show_node_page(QTreeWidgetItem* n) {
    if (!n) return;
    App& app = shell_.app();
    // These nodes only move the viewer when clicked, so the click handler can be reused. A lab
    // must not take that way: its click opens the chooser and hides this window, which would
    // happen at every arrow step.
    if (kind_.use == ManualKind::Use::Reference || !n->parent()) {
        TreeView1_NodeClick(n);
        return;
    }
    const std::string text = n->text(0).toStdString();
    app.state.session.selected_lab = text;
    // A lab without a destination in the index leaves the viewer where it is, though selected_lab
    // has already changed.
    if (const auto dest = find_lab_destination(app.program_folder / kind_.index, text))
        viewer->setNamedDest(QString::fromStdString(*dest));
}

void FrmManual::mnuOnTop_Click() { set_always_on_top(*this, mnuOnTop->isChecked()); }

void FrmManual::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // The resizer scales the splitter as one piece, since both of its panes carry resizerSkip.
    form_resizer(shell_.app()).resize_form(*this);
}

void FrmManual::closeEvent(QCloseEvent* e) {
    FrmKestrelMain* main = shell_.main_window();
    // The reference returns early: it saves no placement and leaves the lab manual's session flags
    // alone.
    if (kind_.use == ManualKind::Use::Reference) {
        if (main) main->mnunetwork->setEnabled(true);
        e->accept();
        return;
    }
    // A window closed on top is remembered where it stood before.
    leave_always_on_top_quietly(*this);
    save_window_placement(*this, kind_.form_name, settings_file("velmora"));
    SessionState& s = shell_.app().state.session;
    // Tested before the flags are reset below. If the console opened the manual, the main window
    // is not brought back; its menu item is enabled in either case.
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
