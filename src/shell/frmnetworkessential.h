// The reference window "Networking Essentials": the topics of the basic
// networking manual beside the manual. A topic jumps to its page by a fixed
// table; a sub-topic by the page its index file names.
#pragma once

#include <QMainWindow>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora {

class PdfViewer;
class ShellWindows;

class FrmNetworkEssential : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kManual = "labs/Basic-Networking-Lab-Manual.pdf";
    static constexpr const char* kIndex = "lab_basic_network.txt";

    explicit FrmNetworkEssential(ShellWindows& shell);

    QTreeWidget* TreeView1 = nullptr;
    PdfViewer* acropdfnetess = nullptr;
    QMenu* mnufile = nullptr;
    QAction* mnualontop = nullptr;
    QAction* mnuexit = nullptr;

    QTreeWidgetItem* node(const QString& text) const;

public slots:
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void mnualontop_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    ShellWindows& shell_;
};

}  // namespace velmora
