// Life of a window: load, activate, deactivate, query-unload and unload in the
// order the business code expects; refusals; one instance per window class.

#include "UiTest.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabStrip.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QWindow>
#include <stdexcept>

using uitest::FARTI;
using uitest::FLIEN;
using uitest::LogForm;

using FormTest = UiTest;

namespace {

// A window with a tab strip and a grid whose handlers count the calls that
// come once its destructor has begun.
class FDEMONTE : public ui::Form {
public:
    FDEMONTE(bool& gone, QStringList& late) : ui::Form(QStringLiteral("FDEMONTE")), gone_(gone) {
        resize(500, 400);
        tabs = new ui::TabStrip(QStringLiteral("SST_Onglet"), this);
        tabs->setGeometry(0, 0, 480, 380);
        tabs->addTab(QStringLiteral("Liste"));
        tabs->addTab(QStringLiteral("Fiche"));
        grid = new ui::Grid(tabs->page(0));
        grid->setGeometry(0, 0, 460, 300);
        grid->setMaxCols(3);
        grid->setMaxRows(5);
        const auto count = [&gone, &late](const char* what) {
            return [&gone, &late, what] {
                if (gone) late << QString::fromLatin1(what);
            };
        };
        connect(tabs, &ui::TabStrip::tabChanged, this, count("tabChanged"));
        connect(tabs, &ui::TabStrip::gotFocus, this, count("tabs.gotFocus"));
        connect(tabs, &ui::TabStrip::lostFocus, this, count("tabs.lostFocus"));
        connect(grid, &ui::Grid::leaveCell, this, count("leaveCell"));
        connect(grid, &ui::Grid::change, this, count("change"));
        connect(grid, &ui::Grid::gotFocus, this, count("grid.gotFocus"));
        connect(grid, &ui::Grid::lostFocus, this, count("grid.lostFocus"));
        connect(grid, &ui::Grid::keyUp, this, count("keyUp"));
    }
    ~FDEMONTE() override { gone_ = true; }

    ui::TabStrip* tabs;
    ui::Grid* grid;

private:
    bool& gone_;
};

}  // namespace

// Taken down while shown, with the focus on the row of tabs or in a cell
// being typed, the window hears nothing from its controls any more.
TEST_F(FormTest, a_window_being_destroyed_runs_none_of_its_handlers) {
    for (const bool typing : {false, true}) {
        bool gone = false;
        QStringList late;
        {
            FDEMONTE f(gone, late);
            f.show();
            settle();
            ASSERT_EQ(QApplication::activeWindow(), &f);
            if (typing) {
                f.grid->setFocus();
                f.grid->setActiveCell(2, 3);
                ui::sendKeys(QStringLiteral("12"));
                settle();
                ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << "no cell editor open";
            } else {
                f.tabs->tabBar()->setFocus();
            }
        }
        EXPECT_TRUE(gone);
        EXPECT_TRUE(late.isEmpty()) << (typing ? "typing: " : "tabs: ") << late.join(QStringLiteral(", ")).toStdString();
    }
}

TEST_F(FormTest, events_run_in_order_through_a_session) {
    LogForm a(QStringLiteral("FA"));
    LogForm b(QStringLiteral("FB"));

    a.load();  // loaded, not shown: nothing becomes active
    EXPECT_EQ(takeLog(), QStringList({"FA.Load"}));
    EXPECT_TRUE(a.isLoaded());
    EXPECT_FALSE(a.isVisible());

    a.show();  // already loaded: not loaded again
    EXPECT_EQ(takeLog(), QStringList({"FA.Activate"}));
    EXPECT_EQ(ui::forms().active(), &a);

    b.show();  // the new window loads while the old one is still active
    EXPECT_EQ(takeLog(), QStringList({"FB.Load", "FA.Deactivate", "FB.Activate"}));

    b.hide();  // hidden: the window active before takes over
    EXPECT_EQ(takeLog(), QStringList({"FB.Deactivate", "FA.Activate"}));
    b.show();
    EXPECT_EQ(takeLog(), QStringList({"FA.Deactivate", "FB.Activate"}));

    settle();  // the window system's own activations add nothing
    EXPECT_EQ(takeLog(), QStringList());

    EXPECT_TRUE(b.unload());  // no Deactivate on unloading
    EXPECT_EQ(takeLog(), QStringList({"FB.QueryUnload", "FB.Unload", "FA.Activate"}));
    EXPECT_EQ(b.unloadMode, ui::vbFormCode);
    EXPECT_FALSE(b.isLoaded());
    EXPECT_FALSE(b.isVisible());

    a.windowHandle()->close();  // the close box
    EXPECT_EQ(takeLog(), QStringList({"FA.QueryUnload", "FA.Unload"}));
    EXPECT_EQ(a.unloadMode, ui::vbFormControlMenu);
    EXPECT_EQ(ui::forms().count(), 0);
    EXPECT_EQ(ui::forms().active(), nullptr);

    a.show();  // an unloaded window loads again when shown
    EXPECT_EQ(takeLog(), QStringList({"FA.Load", "FA.Activate"}));
}

TEST_F(FormTest, a_refusal_in_query_unload_or_unload_keeps_the_window) {
    struct Case {
        const char* what;
        bool refuseQueryUnload;
        bool refuseUnload;
        bool byCloseBox;
        QStringList events;
    };
    const Case cases[] = {
        {"query-unload refuses unload()", true, false, false, {"F.QueryUnload"}},
        {"unload refuses unload()", false, true, false, {"F.QueryUnload", "F.Unload"}},
        {"query-unload refuses the close box", true, false, true, {"F.QueryUnload"}},
        {"unload refuses the close box", false, true, true, {"F.QueryUnload", "F.Unload"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogForm f(QStringLiteral("F"));
        f.show();
        takeLog();
        f.refuseQueryUnload = c.refuseQueryUnload;
        f.refuseUnload = c.refuseUnload;

        if (c.byCloseBox)
            f.windowHandle()->close();
        else
            EXPECT_FALSE(f.unload());
        EXPECT_EQ(takeLog(), c.events);
        EXPECT_TRUE(f.isLoaded());
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(ui::forms().find(QStringLiteral("F")), &f);
        EXPECT_EQ(ui::forms().active(), &f);

        f.refuseQueryUnload = f.refuseUnload = false;  // now it lets itself be closed
        EXPECT_TRUE(f.unload());
        EXPECT_FALSE(f.isLoaded());
        EXPECT_EQ(ui::forms().find(QStringLiteral("F")), nullptr);
        takeLog();
    }
}

TEST_F(FormTest, a_window_exists_once_and_showing_it_again_brings_it_to_the_front) {
    FARTI& articles = ui::form<FARTI>();
    EXPECT_EQ(&ui::form<FARTI>(), &articles);  // not loaded yet, still the same object
    articles.show();
    FLIEN& links = ui::form<FLIEN>();
    links.show();
    takeLog();

    FARTI& again = ui::form<FARTI>();
    EXPECT_EQ(&again, &articles);
    again.show();  // no second load, only activation
    EXPECT_EQ(takeLog(), QStringList({"FLIEN.Deactivate", "FARTI.Activate"}));
    EXPECT_EQ(ui::forms().active(), &articles);
    EXPECT_EQ(ui::forms().count(), 2);

    // A second window object of the same name cannot be loaded beside it.
    LogForm impostor(QStringLiteral("farti"));
    EXPECT_THROW(impostor.load(), std::logic_error);
    EXPECT_FALSE(impostor.isLoaded());
    EXPECT_EQ(ui::forms().count(), 2);

    // Once unloaded, the window made by ui::form() is deleted; the next call makes a new one.
    QPointer<FARTI> old(&articles);
    EXPECT_TRUE(articles.unload());
    EXPECT_EQ(ui::forms().existing<FARTI>(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    takeLog();
    ui::form<FARTI>().show();
    EXPECT_EQ(takeLog(), QStringList({"FARTI.Load", "FLIEN.Deactivate", "FARTI.Activate"}));
}

TEST_F(FormTest, loaded_windows_are_listed_in_the_order_they_were_loaded) {
    LogForm menu(QStringLiteral("MENUSTK"));
    LogForm card(QStringLiteral("FARTI0"));
    LogForm links(QStringLiteral("FLIEN"));
    menu.load();
    links.show();
    card.show();
    links.show();  // activation does not change the order

    auto names = [] {
        QStringList out;
        for (ui::Form* f : ui::forms().loaded()) out.append(f->name());
        return out;
    };
    EXPECT_EQ(names(), QStringList({"MENUSTK", "FLIEN", "FARTI0"}));
    EXPECT_EQ(ui::forms().find(QStringLiteral("flien")), &links);  // names ignore case

    links.unload();
    EXPECT_EQ(names(), QStringList({"MENUSTK", "FARTI0"}));
    EXPECT_EQ(ui::forms().active(), &card);
}

TEST_F(FormTest, a_window_may_unload_itself_while_loading) {
    LogForm f(QStringLiteral("FVIDE"));
    f.whileLoading = [](LogForm& self) { self.unload(); };
    f.show();
    EXPECT_FALSE(f.isLoaded());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(ui::forms().count(), 0);
    EXPECT_EQ(takeLog(), QStringList({"FVIDE.Load", "FVIDE.QueryUnload", "FVIDE.Unload"}));
}

TEST_F(FormTest, tag_and_caption) {
    LogForm f(QStringLiteral("FARTI0"));
    f.setTag(QStringLiteral("*RO*"));
    f.setCaption(QStringLiteral("Fichier articles"));
    EXPECT_EQ(f.tag(), QStringLiteral("*RO*"));
    EXPECT_EQ(f.caption(), QStringLiteral("Fichier articles"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Fichier articles"));
}
