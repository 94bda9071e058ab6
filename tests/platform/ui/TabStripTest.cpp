// The tab strip: pages found by their controls' names, the change event that
// knows the tab left, disabled tabs, and the focus of the row of tabs.

#include "UiTest.h"
#include "platform/ui/TabStrip.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>

namespace {

// An article card in small: an outer strip (list, card) and, on the card, a
// detail strip of five pages with one field each.
class FCARTE : public ui::Form {
public:
    FCARTE() : ui::Form(QStringLiteral("FCARTE")) {
        resize(600, 400);
        outer = new ui::TabStrip(QStringLiteral("SST_Onglet"), this);
        outer->setGeometry(0, 0, 580, 380);
        outer->addTab(QStringLiteral("Liste des articles"));
        outer->addTab(QStringLiteral("  Détail fiche article"));
        list = new QLineEdit(outer->page(0));
        list->setObjectName(QStringLiteral("DBG_Liste"));
        code = new QLineEdit(outer->page(1));
        code->setObjectName(QStringLiteral("CTX_TARTI_CODART"));
        code->move(0, 0);

        detail = new ui::TabStrip(QStringLiteral("SST_DETAIL"), outer->page(1));
        detail->setGeometry(0, 40, 560, 300);
        const char* captions[] = {"Achats / Ventes", "Stockage", "Fabrication", "Descriptif complémentaire",
                                  "Entrées / Sorties"};
        const char* fields[] = {"CTX_TARTI_FOURN", "CTX_TARTI_ALLEE", "CTX_TARTI_COUT_LANC", "CTX_TARTI_DESCR",
                                "CTX2_TMVTS_DATE"};
        for (int i = 0; i < 5; ++i) {
            detail->addTab(QString::fromUtf8(captions[i]));
            auto* field = new QLineEdit(detail->page(i));
            field->setObjectName(QString::fromLatin1(fields[i]));
        }
        connect(outer, &ui::TabStrip::tabChanged, this,
                [this](int previous) { log(QStringLiteral("SST_Onglet %1->%2").arg(previous).arg(outer->tab())); });
        connect(detail, &ui::TabStrip::tabChanged, this, [this](int previous) {
            log(QStringLiteral("SST_DETAIL %1->%2").arg(previous).arg(detail->tab()));
            // A movement under way keeps its page: leaving it is refused.
            if (movementOpen && previous == 4) detail->setTab(4);
        });
        connect(outer, &ui::TabStrip::gotFocus, this, [this] { log(QStringLiteral("SST_Onglet.GotFocus")); });
        connect(outer, &ui::TabStrip::lostFocus, this, [this] { log(QStringLiteral("SST_Onglet.LostFocus")); });
    }

    void log(const QString& line) { uitest::eventLog().append(line); }

    ui::TabStrip* outer;
    ui::TabStrip* detail;
    QLineEdit* list;
    QLineEdit* code;
    bool movementOpen = false;
};

// A click of the user's mouse on a tab.
void clickTab(ui::TabStrip& strip, int tab) {
    QTabBar* bar = strip.tabBar();
    const QPoint at = bar->tabRect(tab).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, bar->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    }
}

bool shown(const FCARTE& f, const char* name) {
    return f.control<QWidget>(QLatin1String(name))->isVisibleTo(&f);
}

}  // namespace

using TabStripTest = UiTest;

TEST_F(TabStripTest, pages_hold_their_controls_and_only_the_current_page_shows) {
    FCARTE f;
    f.show();
    EXPECT_EQ(f.control<ui::TabStrip>(QStringLiteral("sst_onglet")), f.outer);
    EXPECT_EQ(f.outer->tabCount(), 2);
    EXPECT_EQ(f.detail->tabCount(), 5);
    EXPECT_EQ(f.outer->tabCaption(1), QStringLiteral("  Détail fiche article"));
    EXPECT_EQ(f.outer->tab(), 0);
    EXPECT_EQ(f.detail->tab(), 0);
    // Every control of every page is a control of the window, found by name.
    for (const char* name : {"DBG_Liste", "CTX_TARTI_CODART", "SST_DETAIL", "CTX_TARTI_FOURN", "CTX2_TMVTS_DATE"})
        EXPECT_NE(f.control(QLatin1String(name)), nullptr) << name;

    EXPECT_TRUE(shown(f, "DBG_Liste"));
    EXPECT_FALSE(shown(f, "CTX_TARTI_CODART"));
    f.outer->setTab(1);
    f.detail->setTab(3);
    EXPECT_FALSE(shown(f, "DBG_Liste"));
    EXPECT_TRUE(shown(f, "CTX_TARTI_CODART"));
    EXPECT_TRUE(shown(f, "CTX_TARTI_DESCR"));
    EXPECT_FALSE(shown(f, "CTX_TARTI_FOURN"));

    f.outer->setTabCaption(0, QStringLiteral("Article list"));  // as the translation does
    EXPECT_EQ(f.outer->tabCaption(0), QStringLiteral("Article list"));
    EXPECT_THROW(f.outer->setTab(2), std::out_of_range);
    EXPECT_THROW(f.detail->page(-1), std::out_of_range);
}

TEST_F(TabStripTest, every_change_of_tab_tells_the_tab_left_whether_the_program_or_the_user_made_it) {
    FCARTE f;
    f.show();
    takeLog();
    f.outer->setTab(1);
    f.outer->setTab(1);  // no change, no event
    clickTab(*f.outer, 0);
    clickTab(*f.outer, 0);
    f.outer->setTab(1);
    clickTab(*f.detail, 2);
    f.detail->setTab(4);
    EXPECT_EQ(takeLog(), QStringList({"SST_Onglet 0->1", "SST_Onglet 1->0", "SST_Onglet 0->1", "SST_DETAIL 0->2",
                                      "SST_DETAIL 2->4"}));
}

TEST_F(TabStripTest, a_handler_may_refuse_the_change_by_going_back_to_the_tab_left) {
    FCARTE f;
    f.show();
    f.outer->setTab(1);
    f.detail->setTab(4);
    f.movementOpen = true;
    takeLog();
    clickTab(*f.detail, 1);
    EXPECT_EQ(f.detail->tab(), 4);
    EXPECT_EQ(f.detail->tabBar()->currentIndex(), 4);
    EXPECT_TRUE(shown(f, "CTX2_TMVTS_DATE"));
    EXPECT_EQ(takeLog(), QStringList({"SST_DETAIL 4->1", "SST_DETAIL 1->4"}));
}

TEST_F(TabStripTest, a_disabled_tab_refuses_the_user_but_not_the_program_and_stays_shown_when_disabled) {
    FCARTE f;
    f.show();
    f.outer->setTab(1);
    f.detail->setTabEnabled(2, false);  // a bought article has no manufacturing page
    EXPECT_FALSE(f.detail->isTabEnabled(2));
    takeLog();
    clickTab(*f.detail, 2);
    EXPECT_EQ(f.detail->tab(), 0);
    f.detail->setTab(2);
    EXPECT_EQ(f.detail->tab(), 2);
    EXPECT_TRUE(shown(f, "CTX_TARTI_COUT_LANC"));

    // Enabling and disabling the tab shown, as the type box does while typed.
    f.detail->setTabEnabled(2, true);
    f.detail->setTabEnabled(2, false);
    EXPECT_EQ(f.detail->tab(), 2);
    EXPECT_EQ(f.detail->tabBar()->currentIndex(), 2);
    EXPECT_TRUE(shown(f, "CTX_TARTI_COUT_LANC"));
    EXPECT_EQ(takeLog(), QStringList({"SST_DETAIL 0->2"}));

    // The state set again leaves the row of tabs unpainted; a change repaints it.
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++count;
            return false;
        }
    } paints;
    settle();
    f.detail->tabBar()->installEventFilter(&paints);
    f.detail->setTabEnabled(2, false);
    settle();
    EXPECT_EQ(paints.count, 0);
    f.detail->setTabEnabled(2, true);
    settle();
    EXPECT_GT(paints.count, 0);
    EXPECT_TRUE(f.detail->isTabEnabled(2));
    EXPECT_EQ(f.detail->tab(), 2);
    f.detail->tabBar()->removeEventFilter(&paints);
}

TEST_F(TabStripTest, the_row_of_tabs_tells_when_it_takes_and_loses_the_focus_and_hidden_pages_take_no_tab_key) {
    FCARTE f;
    f.show();
    f.outer->setTab(1);
    settle();  // the window system makes the window active
    ASSERT_EQ(QApplication::activeWindow(), &f);
    f.code->setFocus();
    takeLog();
    f.outer->tabBar()->setFocus();
    f.code->setFocus();
    EXPECT_EQ(takeLog(), QStringList({"SST_Onglet.GotFocus", "SST_Onglet.LostFocus"}));

    // Tab from the code box goes through the fields shown, never to the list
    // of the hidden page.
    QStringList visited;
    for (int i = 0; i < 6; ++i) {
        ui::sendKeys(QStringLiteral("{TAB}"));
        settle();
        visited.append(f.focusWidget() ? f.focusWidget()->objectName() : QString());
    }
    EXPECT_FALSE(visited.contains(QStringLiteral("DBG_Liste"))) << visited.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(visited.contains(QStringLiteral("CTX_TARTI_FOURN"))) << visited.join(QLatin1Char(' ')).toStdString();
}

TEST_F(TabStripTest, the_height_of_the_tabs_is_in_twips) {
    FCARTE f;
    const int natural = f.outer->tabHeightTwips();  // before the window is shown too
    EXPECT_GT(natural, 0);
    f.show();
    EXPECT_EQ(f.outer->tabHeightTwips(), natural);
    EXPECT_EQ(f.outer->tabBar()->height() * 15, natural);
    f.outer->setTabHeightTwips(450);  // as the fitting of a window to the screen does
    EXPECT_EQ(f.outer->tabHeightTwips(), 450);
    settle();
    EXPECT_EQ(f.outer->tabBar()->height(), 30);
}
