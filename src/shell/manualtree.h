// The section tree of the lab manual and the reference window: one root per
// section of a manual index, its entries below.
#pragma once

#include <filesystem>

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace velmora {

// An empty tree (object name "TreeView1") whose long titles widen the column
// and bring a horizontal scroll bar rather than being cut short.
QTreeWidget* make_manual_tree(QWidget* parent);
// Fills the tree from the index file; each title is also its tool tip.
void fill_manual_tree(QTreeWidget& tree, const std::filesystem::path& index);
// The node whose text is exactly `text`, at any depth; null when none.
QTreeWidgetItem* manual_tree_node(const QTreeWidget& tree, const QString& text);

}  // namespace velmora
