// The stock panels on a card opened by a profile whose right on the article
// file is read-only: every write path is tried and nothing is written.

#include "PanelsFixture.h"

#include "access/MDP.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"
#include "stockops/BufferRefillPanel.h"
#include "stockops/ManualMovementPanel.h"

#include <QPushButton>

using namespace panelstest;

TEST_F(PanelsTest, a_read_only_profile_writes_nothing_through_the_stock_panels) {
    struct Case {
        const char* name;
        std::function<void(PanelsTest&)> run;
    };
    auto movement = [](PanelsTest& t) { return t.card->findChild<stockops::ManualMovementPanel*>(); };
    auto refill = [](PanelsTest& t) { return t.card->findChild<stockops::BufferRefillPanel*>(); };
    const Case cases[] = {
        {"entry button", [](PanelsTest& t) { t.card->click(QStringLiteral("Cmd_Entree")); }},
        {"exit button", [](PanelsTest& t) { t.card->click(QStringLiteral("Cmd_Sortie")); }},
        {"entry opened and confirmed by the handlers",
         [&](PanelsTest& t) {
             movement(t)->Cmd_Entree_Click();
             t.box("CTX2_TMVTS_QTE")->setText(QStringLiteral("5"));
             movement(t)->Cmd_MvtsOK_Click();
             t.card->click(QStringLiteral("Cmd_MvtsOK"));
         }},
        {"refill button and F9",
         [](PanelsTest& t) {
             t.card->click(QStringLiteral("Cmd_Tampon"));
             t.ctl("FRM_Tampon")->show();
             t.box("CTX_TampQte")->setText(QStringLiteral("5"));
             t.typeKeys(t.box("CTX_TampQte"), QStringLiteral("{F9}"));
         }},
        {"refill confirmed by its handler",
         [&](PanelsTest& t) {
             t.ctl("FRM_Tampon")->show();
             t.box("CTX_TampQte")->setText(QStringLiteral("5"));
             t.box("CTX_TampDate")->setText(QStringLiteral("01/02/2025"));
             t.card->click(QStringLiteral("CMD_OKTamp"));
             refill(t)->CMD_OKTamp_Click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        addStock("A1", 10, 4);
        accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"),
                                 accessctl::menuEntries(*menu));
        shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = 1 WHERE TZMN_NOM = 'M_ARTI'"));
        accessctl::Profil_Courant = QStringLiteral("LECTEUR");
        accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
        showArticle("A1");
        ASSERT_TRUE(card->readOnly());
        for (const char* button : {"Cmd_Entree", "Cmd_Sortie", "Cmd_MvtsOK", "Cmd_Tampon", "CMD_OKTamp"})
            EXPECT_FALSE(ctl<QPushButton>(button)->isEnabled()) << button;
        c.run(*this);
        settle();
        EXPECT_EQ(movements(), 0);
        EXPECT_EQ(available("A1"), 10);
        EXPECT_EQ(reserved("A1"), 4);
        EXPECT_EQ(buffer("A1"), 0);
        EXPECT_FALSE(card->Mvt_En_Cours);
        EXPECT_TRUE(script->shown().empty());
    }
}
