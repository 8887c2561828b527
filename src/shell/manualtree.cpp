/*
 * Builds a two-level tree widget of manual titles in separate steps: make it, fill it from an
 * index file, then look nodes up by text. Filling only adds nodes, so filling a tree twice lists
 * its sections twice.
 */
#include "shell/manualtree.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "shell/manualindex.h"

namespace velmora {

QTreeWidget* make_manual_tree(QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName("TreeView1");
    tree->setHeaderHidden(true);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->header()->setStretchLastSection(false);
    return tree;
}

void fill_manual_tree(QTreeWidget& tree, const std::filesystem::path& index) {
    for (const ManualSection& s : read_manual_index(index)) {
        auto* root = new QTreeWidgetItem(&tree, QStringList(QString::fromStdString(s.title)));
        root->setToolTip(0, root->text(0));
        for (const std::string& lab : s.labs) {
            // Passing the parent item attaches the new one and makes the parent its owner, so
            // nothing here is deleted by hand.
            auto* item = new QTreeWidgetItem(root, QStringList(QString::fromStdString(lab)));
            item->setToolTip(0, item->text(0));
        }
    }
}

QTreeWidgetItem* manual_tree_node(const QTreeWidget& tree, const QString& text) {
    auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

}  // namespace velmora
