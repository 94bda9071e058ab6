// The stock panels on a card opened by a profile whose right on the article
// file is read-only: every write path is tried and nothing is written.

#include "PanelsFixture.h"

#include "access/MDP.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"
#include "platform/ui/Grid.h"
#include "stockops/BufferRefillPanel.h"
#include "stockops/DetailedStockPanel.h"
#include "stockops/TransferPanel.h"
#include "stockops/ManualMovementPanel.h"

#include <QPushButton>

using namespace panelstest;

namespace {

// The program's profile from now on only reads the article file.
void readOnlyProfile(shell::MENUSTK& menu) {
    // The profile is created from the entries of the running menu, so the program must already be
    // started when this helper is called.
    accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"),
                             accessctl::menuEntries(menu));
    // The UPDATE changes only rows that already exist, so it comes after the profile is created.
    // It has no condition on the profile: each row named M_ARTI gets access 1.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = 1 WHERE TZMN_NOM = 'M_ARTI'"));
    // Set before the next call, which takes this global as the name of the profile to apply.
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
}

}  // namespace

// Each case runs on a freshly started program, so nothing one case leaves behind can hide or cause
// a write in the next.
TEST_F(PanelsTest, a_read_only_profile_writes_nothing_through_the_stock_panels) {
    struct Case {
        const char* name;
        std::function<void(PanelsTest&)> run;
    };
    // The panel is looked up when a case runs, not here: restart() clears `card` and showArticle()
    // opens a new one, so a pointer taken before the loop could not serve.
    auto movement = [](PanelsTest& t) { return t.card->findChild<stockops::ManualMovementPanel*>(); };
    auto refill = [](PanelsTest& t) { return t.card->findChild<stockops::BufferRefillPanel*>(); };
    const Case cases[] = {
        {"entry button", [](PanelsTest& t) { t.card->click(QStringLiteral("Cmd_Entree")); }},
        {"exit button", [](PanelsTest& t) { t.card->click(QStringLiteral("Cmd_Sortie")); }},
        {"entry opened and confirmed by the handlers",
         [&](PanelsTest& t) {
             // Calling the handler directly goes past the disabled button, so the handler itself
             // has to refuse the movement.
             movement(t)->Cmd_Entree_Click();
             t.box("CTX2_TMVTS_QTE")->setText(QStringLiteral("5"));
             movement(t)->Cmd_MvtsOK_Click();
             t.card->click(QStringLiteral("Cmd_MvtsOK"));
         }},
        {"refill button and F9",
         [](PanelsTest& t) {
             t.card->click(QStringLiteral("Cmd_Tampon"));
             // The frame is shown by hand because the button that opens it is disabled for this
             // profile.
             t.ctl("FRM_Tampon")->show();
             t.box("CTX_TampQte")->setText(QStringLiteral("5"));
             t.typeKeys(t.box("CTX_TampQte"), QStringLiteral("{F9}"));
         }},
        {"refill confirmed by its handler",
         [&](PanelsTest& t) {
             t.ctl("FRM_Tampon")->show();
             t.box("CTX_TampQte")->setText(QStringLiteral("5"));
             // With both quantity and date filled in, an empty field cannot be the reason why
             // nothing is written.
             t.box("CTX_TampDate")->setText(QStringLiteral("01/02/2025"));
             t.card->click(QStringLiteral("CMD_OKTamp"));
             refill(t)->CMD_OKTamp_Click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        addStock("A1", 10, 4);
        // The rights are applied before showArticle() opens the card, which is then expected to be
        // read-only from the start.
        readOnlyProfile(*menu);
        showArticle("A1");
        // Without a read-only card the zero counts below would prove nothing, so a failure here
        // ends the whole test.
        ASSERT_TRUE(card->readOnly());
        for (const char* button : {"Cmd_Entree", "Cmd_Sortie", "Cmd_MvtsOK", "Cmd_Tampon", "CMD_OKTamp"})
            EXPECT_FALSE(ctl<QPushButton>(button)->isEnabled()) << button;
        c.run(*this);
        settle();
        // Called without a kind, movements() counts the rows of TMVTS whatever their code.
        EXPECT_EQ(movements(), 0);
        // 10 and 4 are the figures given to addStock(), which leaves the buffer stock unset.
        EXPECT_EQ(available("A1"), 10);
        EXPECT_EQ(reserved("A1"), 4);
        EXPECT_EQ(buffer("A1"), 0);
        EXPECT_FALSE(card->Mvt_En_Cours);
        EXPECT_TRUE(script->shown().empty());
    }
}

TEST_F(PanelsTest, a_read_only_profile_writes_nothing_through_the_transfer_and_the_detailed_stock) {
    struct Case {
        const char* name;
        std::function<void(PanelsTest&)> run;
    };
    auto transfer = [](PanelsTest& t) { return t.card->findChild<stockops::TransferPanel*>(); };
    auto detail = [](PanelsTest& t) { return t.card->findChild<stockops::DetailedStockPanel*>(); };
    const Case cases[] = {
        {"transfer button and handlers",
         [&](PanelsTest& t) {
             t.card->click(QStringLiteral("Cmd_Deplacement"));
             transfer(t)->Cmd_Deplacement_Click();
             t.ctl("Frm_Deplacement")->show();
             t.box("CTX_AlleeCible")->setText(QStringLiteral("B"));
             t.card->click(QStringLiteral("Cmd_Depl_OK"));
             transfer(t)->Cmd_Depl_OK_Click();
         }},
        {"detailed stock: no adjustment question, places locked",
         [&](PanelsTest& t) {
             t.card->click(QStringLiteral("Cmd_DetStk"));
             auto* g = t.ctl<ui::Grid>("DBG_DetailLOC");
             // Grid coordinates are column first: column 2 of row 1, then column 8 of row 2.
             EXPECT_TRUE(g->isLocked(2, 1));
             EXPECT_TRUE(g->isLocked(8, 2));
             // The text is set from code although the cell is locked, so the lost-focus handler
             // meets a changed cell.
             g->setText(2, 1, QStringLiteral("Z"));
             detail(t)->DBG_DetailLOC_LostFocus();
             g->setValue(8, 2, true);
             t.card->click(QStringLiteral("Cmd_Fermer_DetailLoc"));
         }},
        {"lot box", [](PanelsTest& t) { t.card->click(QStringLiteral("Chk_TARTI_GestLots")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart(suite::SuiteOptions::severalLocations());
        addStock("A1", 10, 4);
        // The places hold 3 + 0 = 3 against 10 available, yet no message may appear. Aisle B is
        // also the target typed in the transfer case.
        addPlaces(QStringLiteral("('A1', '', 'A', '1', 0, 3), ('A1', '', 'B', '1', 0, 0)"));
        readOnlyProfile(*menu);
        showArticle("A1");
        ASSERT_TRUE(card->readOnly());
        for (const char* control : {"Cmd_Deplacement", "Cmd_Depl_OK", "Chk_TARTI_GestLots"})
            EXPECT_FALSE(ctl(control)->isEnabled()) << control;
        c.run(*this);
        settle();
        EXPECT_EQ(movements(), 0);
        EXPECT_EQ(available("A1"), 10);
        // A place deleted or given another aisle lowers this count: one row changed from A to Z
        // would leave 1.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI_LOC WHERE TARTI_LOC_Allee IN ('A', 'B')")), 2);
        EXPECT_EQ(stored("A1", "TARTI_GestLots").num(), 0);
        EXPECT_FALSE(card->Ajustement_En_Cours);
        EXPECT_TRUE(script->shown().empty());
    }
}
