// The lab manual window "Labs": the tree of the manual's sections and labs
// beside the manual. A section jumps the manual to its page; a lab opens the
// lab chooser and hides the manual until the chooser is left.
#pragma once

#include <QMainWindow>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora {

class PdfViewer;
class ShellWindows;

class FrmLabs : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kManual = "labs/Zelta-Manual.pdf";
    static constexpr const char* kIndex = "labs-sim.txt";

    explicit FrmLabs(ShellWindows& shell);

    QTreeWidget* TreeView1 = nullptr;
    PdfViewer* AcroPDF1 = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuOnTop = nullptr;
    QAction* mnuExit = nullptr;

    // A node of the tree by its text (sections first, then labs).
    QTreeWidgetItem* node(const QString& text) const;

public slots:
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void mnuOnTop_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    ShellWindows& shell_;
};

// Always On Top of the manual windows: a topmost strip 800 x 150 at the left
// edge 100 pixels down, or back to a plain 500 x 500 window at the top left.
void set_always_on_top(QWidget& window, bool on);

}  // namespace velmora
