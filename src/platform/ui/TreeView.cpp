/*
 * Makes a Qt item tree addressable by creation number and by optional key. Each item carries its
 * own number in a data role, nodes_ leads from a number back to its item, and keys_ leads from a
 * key to a number, so the three must be filled and emptied together. Node numbers coming in go
 * through item(), which throws on an unknown one; items going out pass through numberOf(), where 0
 * stands for no item. Nothing here removes a single node, which keeps numbers and positions in
 * nodes_ in step until clearNodes().
 */
#include "TreeView.h"

#include "Controls.h"
#include "Twips.h"

#include <QHeaderView>
#include <stdexcept>

namespace ui {

namespace {

// These values sit in column 0 beside the displayed text; a role of its own for each keeps one
// from overwriting another.
constexpr int NumberRole = Qt::UserRole;
constexpr int KeyRole = Qt::UserRole + 1;
constexpr int TagRole = Qt::UserRole + 2;

[[noreturn]] void refuse(const QString& message) { throw std::invalid_argument(message.toStdString()); }

}  // namespace

TreeView::TreeView(const QString& name, QWidget* parent) : QTreeWidget(parent) {
    setControlName(this, name);
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    // Long texts widen the tree rather than being cut short.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The only column is also the last, and a stretched last section would follow the width of the
    // view instead of its contents.
    header()->setStretchLastSection(false);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* clicked) {
        // An item without a number reads as 0 and is not reported.
        if (const int node = numberOf(clicked)) emit nodeClick(node);
    });
}

// clear() deletes the items, so the pointers in nodes_ are dead from then on and must go too. Keys
// left behind would be refused to new nodes and lead to wrong numbers.
void TreeView::clearNodes() {
    clear();
    nodes_.clear();
    keys_.clear();
}

// Both checks come before the item is created, so a refused call leaves the tree, nodes_ and keys_
// as they were.
int TreeView::addNode(int parent, const QString& text, const QString& key) {
    if (parent != 0) item(parent);  // checks it
    if (!key.isEmpty() && nodeOfKey(key) != 0)
        refuse(QStringLiteral("La clé « %1 » est déjà celle d'un autre nœud de %2.").arg(key, objectName()));
    auto* node = parent == 0 ? new QTreeWidgetItem(this) : new QTreeWidgetItem(item(parent));
    nodes_.push_back(node);
    node->setText(0, text);
    // The number is the size after the push: the third node gets 3 and stands at nodes_[2].
    node->setData(0, NumberRole, int(nodes_.size()));
    if (!key.isEmpty()) {
        node->setData(0, KeyRole, key);
        keys_.insert(key, int(nodes_.size()));
    }
    return int(nodes_.size());
}

int TreeView::addNode(const QString& parentKey, const QString& text, const QString& key) {
    const int parent = nodeOfKey(parentKey);
    // Without this test the 0 of an unknown key would pass for "top level" in the other overload.
    if (parent == 0)
        refuse(QStringLiteral("Aucun nœud de %1 n'a la clé « %2 ».").arg(objectName(), parentKey));
    return addNode(parent, text, key);
}

int TreeView::nodeOfKey(const QString& key) const { return keys_.value(key, 0); }

int TreeView::parentOf(int node) const { return numberOf(item(node)->parent()); }

QList<int> TreeView::childrenOf(int node) const {
    QList<int> out;
    // item() refuses 0, so the top level is read from the widget itself.
    if (node == 0) {
        for (int i = 0; i < topLevelItemCount(); ++i) out.append(numberOf(topLevelItem(i)));
    } else {
        const QTreeWidgetItem* parent = item(node);
        for (int i = 0; i < parent->childCount(); ++i) out.append(numberOf(parent->child(i)));
    }
    return out;
}

QString TreeView::nodeText(int node) const { return item(node)->text(0); }
void TreeView::setNodeText(int node, const QString& text) { item(node)->setText(0, text); }
QString TreeView::nodeKey(int node) const { return item(node)->data(0, KeyRole).toString(); }
QString TreeView::nodeTag(int node) const { return item(node)->data(0, TagRole).toString(); }
void TreeView::setNodeTag(int node, const QString& tag) { item(node)->setData(0, TagRole, tag); }

bool TreeView::isExpanded(int node) const { return item(node)->isExpanded(); }
void TreeView::setExpanded(int node, bool expanded) { item(node)->setExpanded(expanded); }

void TreeView::ensureVisible(int node) {
    QTreeWidgetItem* target = item(node);
    // The walk starts at the parent: the node's own children stay open or closed as they were.
    for (QTreeWidgetItem* up = target->parent(); up; up = up->parent()) up->setExpanded(true);
    scrollToItem(target, QAbstractItemView::EnsureVisible);
}

bool TreeView::isNodeVisible(int node) const {
    const QTreeWidgetItem* target = item(node);
    for (const QTreeWidgetItem* up = target->parent(); up; up = up->parent())
        if (!up->isExpanded()) return false;
    const QRect place = visualItemRect(target);
    // Only the left corners are tested: a text running past the right edge still counts as
    // visible, a row cut at the top or bottom does not.
    return place.isValid() && viewport()->rect().contains(place.topLeft()) &&
           viewport()->rect().contains(QPoint(place.left(), place.bottom()));
}

int TreeView::selectedNode() const { return numberOf(currentItem()); }

void TreeView::selectNode(int node) { setCurrentItem(item(node)); }

int TreeView::indentationTwips() const { return toTwips(indentation()); }
void TreeView::setIndentationTwips(int twips) { setIndentation(toPixels(twips)); }

void TreeView::clickNode(int node) {
    QTreeWidgetItem* target = item(node);
    setCurrentItem(target);
    // Selecting by program does not emit itemClicked, so it is emitted here and reaches nodeClick
    // through the constructor's connection. Selection comes first, so a handler already finds the
    // node in selectedNode().
    emit itemClicked(target, 0);
}

// Numbers start at 1 and the vector at 0: with three nodes, 3 reads nodes_[2], while 0 and 4
// throw.
QTreeWidgetItem* TreeView::item(int node) const {
    if (node < 1 || node > int(nodes_.size()))
        refuse(QStringLiteral("%1 n'a pas de nœud numéro %2 (il en a %3).").arg(objectName()).arg(node).arg(nodes_.size()));
    return nodes_[size_t(node) - 1];
}

int TreeView::numberOf(const QTreeWidgetItem* item) const {
    return item ? item->data(0, NumberRole).toInt() : 0;
}

}  // namespace ui
