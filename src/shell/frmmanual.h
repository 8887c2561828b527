// The two manual windows: the tree of a manual's sections beside the manual.
//  - "Labs", the lab manual: a section jumps the manual to its chapter; a lab
//    opens the lab chooser and hides the manual until the chooser is left.
//  - "Networking Essentials", the basic networking reference: a topic jumps to
//    its page by a fixed table, a sub-topic by the page its index file names.
// One window class serves both; what differs is the manual, its index and the
// window's names and layout (ManualKind).
#pragma once

#include <QMainWindow>
#include <QRect>

class QAction;
class QMenu;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora {

class PdfViewer;
class ShellWindows;

struct ManualKind {
    enum class Use { LabExercises, Reference };
    Use use;
    const char* form_name;  // the window's object name
    const char* caption;
    const char* manual;     // the PDF, relative to the program folder
    const char* index;      // the section index in the program folder
    const char* viewer_name;
    const char* file_menu_name;
    const char* on_top_name;
    const char* exit_name;
    // Designed places (twips) of the tree and the viewer, and the window's size.
    QRect tree_twips, viewer_twips;
    QSize size_twips;
};

// The lab manual "Labs" and the reference "Networking Essentials".
const ManualKind& lab_manual_kind();
const ManualKind& essentials_kind();

class FrmManual : public QMainWindow {
    Q_OBJECT
public:
    FrmManual(ShellWindows& shell, const ManualKind& kind);

    const ManualKind& kind() const { return kind_; }

    QSplitter* splitter = nullptr;  // the tree | the manual
    QTreeWidget* TreeView1 = nullptr;
    PdfViewer* viewer = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuOnTop = nullptr;
    QAction* mnuExit = nullptr;

    // A node of the tree by its text (sections first, then their entries).
    QTreeWidgetItem* node(const QString& text) const;

public slots:
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void mnuOnTop_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void show_node_page(QTreeWidgetItem* n);

    ShellWindows& shell_;
    bool keyed_ = false;  // the tree's current node moves by a key
    const ManualKind& kind_;
};

}  // namespace velmora
