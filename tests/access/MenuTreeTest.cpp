// The main menu as the rights administration reads it: items in menu order,
// depth from the menu code, and the indented tree line.

#include "access/MenuTree.h"
#include "shell/MENUSTK.h"
#include "shell/WindowOpeners.h"

#include <gtest/gtest.h>

using namespace accessctl;

// Checks how menu items become the rights tree: a numeric code gives a depth, a caption and depth
// give one display line, and a live main window gives the ordered entry list. The first two tests
// use plain values, while the last builds a real window and searches its entries by name.
TEST(MenuTree, depth_follows_the_menu_code) {
    struct Case {
        int code;
        int level;
    };
    // Trailing zeros set the depth: 1100 gives 1, 1150 gives 2, 4351 gives 3. The code -1 is a
    // case apart, at level 1.
    const Case cases[] = {{1000, 0}, {5000, 0}, {1100, 1}, {5200, 1}, {1150, 2}, {5210, 2},
                          {4350, 2}, {4351, 3}, {1, 3},    {-1, 1}};
    for (const Case& c : cases) EXPECT_EQ(menuLevel(c.code), c.level) << c.code;
}

TEST(MenuTree, tree_line_drops_the_first_ampersand_and_indents_by_level) {
    EXPECT_EQ(treeLine(QStringLiteral("Tenue du &stock"), 0), QStringLiteral("Tenue du stock"));
    EXPECT_EQ(treeLine(QStringLiteral("      Gestion des &Nomenclatures"), 0), QStringLiteral("Gestion des Nomenclatures"));
    EXPECT_EQ(treeLine(QStringLiteral("Fichier &articles"), 1), QStringLiteral("    Fichier articles"));
    EXPECT_EQ(treeLine(QStringLiteral("A && B"), 2), QStringLiteral("        A & B"));
    // Level 3 indents by 12 blanks, so 92 characters are cut to 60.
    EXPECT_EQ(treeLine(QString(80, QLatin1Char('x')), 3).size(), 60);
}

TEST(MenuTree, entries_of_the_main_window_in_menu_order_without_separators) {
    shell::MENUSTK main;
    const QList<MenuEntry> entries = menuEntries(main);
    QStringList names;
    for (const MenuEntry& e : entries) names << e.name;
    // Stops the test here on a short list, since last() below needs a non-empty one.
    ASSERT_GE(names.size(), 8);
    EXPECT_EQ(names.mid(0, 8), QStringList({"M_STOCK", "M_ARTI", "M_LSTMVTS", "M_HISTO", "M_INVLST", "M_LSTRESERV",
                                            "M_SAIINV", "M_ETIQ"}));
    EXPECT_EQ(names.mid(8, 1), QStringList({"M_NOMENC"}));
    EXPECT_TRUE(names.contains(QStringLiteral("M_SECURITE")));
    EXPECT_EQ(names.last(), QStringLiteral("M_Quitter_NOLURANK"));
    for (const QString& n : names) EXPECT_FALSE(n.startsWith(QLatin1String("M_SEP"))) << n.toStdString();
    // removeDuplicates() returns how many names it removed, so 0 means each is unique.
    EXPECT_EQ(names.removeDuplicates(), 0);

    const MenuEntry* arti = findEntry(entries, QStringLiteral("m_arti"));
    ASSERT_NE(arti, nullptr);
    EXPECT_EQ(arti->code, 1100);
    EXPECT_EQ(arti->caption, QStringLiteral("Fichier &articles"));
    EXPECT_EQ(findEntry(entries, QStringLiteral("M_ABSENT")), nullptr);
}
