#pragma once
// A tree of text nodes, addressed as the windows address them: by the number
// of their creation (1 for the first node added after clear(); numbers are
// never reused) or by an optional key, unique in the tree. Each node has a
// text, a key, a tag and a parent (0 for a node at the top level).

#include <QHash>
#include <QString>
#include <QTreeWidget>
#include <vector>

namespace ui {

class TreeView : public QTreeWidget {
    Q_OBJECT

public:
    // name: the control's name (see Controls.h).
    explicit TreeView(const QString& name, QWidget* parent = nullptr);

    // Removes every node; the next node added is number 1 again.
    void clearNodes();

    // Adds a node as the last child of the node numbered parent (0: at the
    // top level) and returns its number. A key already used, or an unknown
    // parent, throws std::invalid_argument with a French message.
    int addNode(int parent, const QString& text, const QString& key = QString());
    int addNode(const QString& parentKey, const QString& text, const QString& key = QString());

    int nodeCount() const { return int(nodes_.size()); }
    int nodeOfKey(const QString& key) const;  // 0 when no node has that key
    int parentOf(int node) const;             // 0 for a node at the top level
    QList<int> childrenOf(int node) const;    // in order; 0: the top-level nodes

    QString nodeText(int node) const;
    void setNodeText(int node, const QString& text);
    QString nodeKey(int node) const;
    QString nodeTag(int node) const;
    void setNodeTag(int node, const QString& tag);

    bool isExpanded(int node) const;
    void setExpanded(int node, bool expanded);
    // Opens the node's parents and scrolls it into view.
    void ensureVisible(int node);
    // Whether the node is shown in the visible part of the tree.
    bool isNodeVisible(int node) const;

    int selectedNode() const;  // 0 when none
    void selectNode(int node);

    // Indentation of each level, in twips.
    int indentationTwips() const;
    void setIndentationTwips(int twips);

    // What a click of the user on the node does: it becomes the selected
    // node, then nodeClick runs.
    void clickNode(int node);

signals:
    // The user clicked a node (not a click beside the nodes, nor a move of
    // the selection by the keyboard).
    void nodeClick(int node);

private:
    QTreeWidgetItem* item(int node) const;
    int numberOf(const QTreeWidgetItem* item) const;

    std::vector<QTreeWidgetItem*> nodes_;  // by number - 1
    QHash<QString, int> keys_;             // node number by key
};

}  // namespace ui
