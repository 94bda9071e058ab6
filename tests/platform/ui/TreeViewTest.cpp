// The tree view: nodes numbered in their order of creation, keys, parents,
// indentation in twips, scrolling a node into view, and the node click.

#include "UiTest.h"
#include "platform/ui/TreeView.h"

#include <QApplication>
#include <QMouseEvent>
#include <stdexcept>

namespace {

// A composition panel in small: the tree of an article, a click on a node
// noting the code at the start of its text.
class FCOMPO : public ui::Form {
public:
    FCOMPO() : ui::Form(QStringLiteral("FCOMPO")) {
        resize(400, 160);
        tree = new ui::TreeView(QStringLiteral("Trw_NOM"), this);
        tree->setGeometry(0, 0, 400, 160);
        connect(tree, &ui::TreeView::nodeClick, this, [this](int node) {
            uitest::eventLog().append(QStringLiteral("Trw_NOM.NodeClick ") + tree->nodeText(node).left(20).trimmed());
        });
    }
    ui::TreeView* tree;
};

// The user's mouse clicking a point of the tree's visible area.
void clickAt(ui::TreeView& tree, const QPoint& at) {
    QWidget* area = tree.viewport();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, area->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(area, &event);
    }
}

QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return QString::fromStdString(e.what());
    }
    return QStringLiteral("no error");
}

}  // namespace

using TreeViewTest = UiTest;

TEST_F(TreeViewTest, nodes_are_numbered_as_made_and_found_by_number_key_and_parent) {
    FCOMPO f;
    ui::TreeView& t = *f.tree;
    EXPECT_EQ(f.control<ui::TreeView>(QStringLiteral("Trw_NOM")), &t);
    t.setIndentationTwips(360);
    EXPECT_EQ(t.indentationTwips(), 360);
    EXPECT_EQ(t.indentation(), 24);

    EXPECT_EQ(t.addNode(0, QStringLiteral("PF100"), QStringLiteral("PF100")), 1);
    EXPECT_EQ(t.addNode(1, QStringLiteral("SE200   2,000   Sous-ensemble")), 2);
    EXPECT_EQ(t.addNode(2, QStringLiteral("MP300   4,000   Tôle")), 3);
    EXPECT_EQ(t.addNode(QStringLiteral("PF100"), QStringLiteral("***   1,50   Montage"), QStringLiteral("op1")), 4);
    EXPECT_EQ(t.nodeCount(), 4);
    EXPECT_EQ(t.parentOf(1), 0);
    EXPECT_EQ(t.parentOf(3), 2);
    EXPECT_EQ(t.childrenOf(1), QList<int>({2, 4}));
    EXPECT_EQ(t.childrenOf(0), QList<int>({1}));
    EXPECT_EQ(t.nodeOfKey(QStringLiteral("op1")), 4);
    EXPECT_EQ(t.nodeOfKey(QStringLiteral("absent")), 0);
    EXPECT_EQ(t.nodeKey(1), QStringLiteral("PF100"));
    EXPECT_EQ(t.nodeKey(2), QString());
    EXPECT_EQ(t.nodeText(3), QStringLiteral("MP300   4,000   Tôle"));
    t.setNodeTag(3, QStringLiteral("acheté"));
    EXPECT_EQ(t.nodeTag(3), QStringLiteral("acheté"));
    EXPECT_EQ(t.nodeTag(2), QString());

    EXPECT_EQ(errorOf([&] { t.addNode(1, QStringLiteral("x"), QStringLiteral("op1")); }),
              QStringLiteral("La clé « op1 » est déjà celle d'un autre nœud de Trw_NOM."));
    EXPECT_EQ(errorOf([&] { t.addNode(QStringLiteral("PF999"), QStringLiteral("x")); }),
              QStringLiteral("Aucun nœud de Trw_NOM n'a la clé « PF999 »."));
    EXPECT_EQ(errorOf([&] { t.nodeText(5); }), QStringLiteral("Trw_NOM n'a pas de nœud numéro 5 (il en a 4)."));
    EXPECT_EQ(t.nodeCount(), 4);  // nothing added by the refusals

    // Emptied, the tree numbers from 1 again and forgets the keys.
    t.clearNodes();
    EXPECT_EQ(t.nodeCount(), 0);
    EXPECT_EQ(t.addNode(0, QStringLiteral("PF200"), QStringLiteral("op1")), 1);
    EXPECT_EQ(t.topLevelItemCount(), 1);
}

TEST_F(TreeViewTest, ensure_visible_opens_the_parents_and_scrolls_the_node_into_view) {
    FCOMPO f;
    ui::TreeView& t = *f.tree;
    t.addNode(0, QStringLiteral("PF100"));
    int parent = 1;
    for (int level = 1; level <= 10; ++level) {  // ten levels deep, many nodes at each
        for (int i = 0; i < 5; ++i) t.addNode(parent, QStringLiteral("MP%1-%2").arg(level).arg(i));
        parent = t.nodeCount() - 4;  // the first of them carries the next level
    }
    const int last = t.addNode(parent, QStringLiteral("DERNIER"));
    f.show();
    t.collapseAll();
    EXPECT_FALSE(t.isNodeVisible(last));
    EXPECT_FALSE(t.isExpanded(1));

    t.ensureVisible(last);
    EXPECT_TRUE(t.isNodeVisible(last));
    for (int up = t.parentOf(last); up != 0; up = t.parentOf(up)) EXPECT_TRUE(t.isExpanded(up)) << up;
    EXPECT_FALSE(t.isNodeVisible(1));  // the root scrolled out of the small view
    t.ensureVisible(1);
    EXPECT_TRUE(t.isNodeVisible(1));

    t.setExpanded(1, false);
    EXPECT_FALSE(t.isNodeVisible(2));
}

TEST_F(TreeViewTest, a_click_on_a_node_runs_node_click_but_a_click_beside_or_a_key_does_not) {
    FCOMPO f;
    ui::TreeView& t = *f.tree;
    t.addNode(0, QStringLiteral("PF100"));
    t.addNode(1, QStringLiteral("SE200                2,000   Sous-ensemble"));
    t.addNode(1, QStringLiteral("***                  1,50    Montage"));
    f.show();
    t.ensureVisible(3);
    takeLog();

    clickAt(t, t.visualItemRect(t.topLevelItem(0)->child(0)).center());
    EXPECT_EQ(t.selectedNode(), 2);
    clickAt(t, QPoint(5, t.viewport()->height() - 3));  // below the last node
    t.setFocus();
    ui::sendKeys(QStringLiteral("{DOWN}"));
    settle();
    EXPECT_EQ(t.selectedNode(), 3);  // moved by the key, without a node click
    t.clickNode(1);
    EXPECT_EQ(t.selectedNode(), 1);
    EXPECT_EQ(takeLog(), QStringList({"Trw_NOM.NodeClick SE200", "Trw_NOM.NodeClick PF100"}));
}
