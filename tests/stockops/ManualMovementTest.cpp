// The card's panel of manual entries and exits: opening, confirmation,
// reservation, places, lots, states.

#include "PanelsFixture.h"

#include "platform/os/NumberSettings.h"
#include "platform/ui/BoundControls.h"
#include "services/Numbers.h"

#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QProcess>
#include <QTest>

using namespace panelstest;

namespace {

// These two captions, read through caption(), tell which movement the panel shows. An empty
// caption does not prove the movement closed: a first cancel also blanks it while the movement
// stays open. That is why the tests below check Mvt_En_Cours beside it.
const QString kEntree = QStringLiteral("ENTREE EN STOCK EN COURS");
const QString kSortie = QStringLiteral("SORTIE DE STOCK EN COURS");

}  // namespace

// Each case restarts with its own number of sites, puts the card in a state that forbids a
// movement, then presses both opening buttons. A refusal must leave the panel closed and both
// buttons still offered, so the second press starts from the same state as the first.
TEST_F(PanelsTest, the_opening_is_refused_over_edits_a_missing_default_site_and_a_creation) {
    struct Case {
        const char* name;
        int sites;
        const char* site;  // the article's default site
        // Run after the article is shown and before the buttons are pressed. The lambdas capture
        // nothing, so they reach the card and its controls through the fixture passed to them.
        std::function<void(PanelsTest&)> before;
        const char* message;  // nullptr: a beep only
    };
    const Case cases[] = {
        {"unsaved edits", 0, nullptr,
         [](PanelsTest& t) {
             auto* label = t.ctl<ui::BoundTextBox>("CTX_TARTI_LIBART");
             label->setText(QStringLiteral("Changé"));
             // The changed flag is set by hand, so the case does not depend on whether a text set
             // from code counts as an edit.
             label->setDataChanged(true);
         },
         "Enregistrez ou annulez votre saisie"},
        {"multi-site without default site", 2, nullptr, [](PanelsTest&) {},
         "En multi sites, le site par défaut doit être informé"},
        {"during a creation", 0, nullptr, [](PanelsTest& t) { t.card->click(QStringLiteral("Cmd_ADD")); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The article added below gets no TARTI_Site, which is what makes the two-site case one
        // without a default site.
        restart({.sites = c.sites});
        addStock("A1", 10);
        showArticle("A1");
        c.before(*this);
        settle();
        for (const char* button : {"Cmd_Entree", "Cmd_Sortie"}) {
            // The beep counter runs on across both buttons and is therefore read again before each
            // click. The check asks only for an increase, not for an exact number of beeps.
            const int beeps = script->beeps();
            // The answer must be queued before the click that raises the box. One is queued for
            // each button, since the second press must be refused with its own message.
            if (c.message) script->answer(ui::vbOK);
            card->click(QString::fromLatin1(button));
            settle();
            if (c.message)
                EXPECT_EQ(script->texts().last(), QString::fromUtf8(c.message));
            else
                EXPECT_GT(script->beeps(), beeps);
            EXPECT_EQ(caption(), QString());
            EXPECT_FALSE(card->Mvt_En_Cours);
            EXPECT_TRUE(shown("Cmd_Entree"));
            EXPECT_TRUE(shown("Cmd_Sortie"));
            EXPECT_FALSE(shown("Cmd_MvtsOK"));
        }
    }
}

// The six rounds share one article and one session, so each opening also shows that the round
// before closed properly. The totals after the loop then cover all six at once.
TEST_F(PanelsTest, an_empty_or_zero_quantity_closes_the_panel_and_writes_nothing) {
    start();
    addStock("A1", 10);
    showArticle("A1");
    for (const char* button : {"Cmd_Entree", "Cmd_Sortie"})
        for (const char* quantity : {"", "0", "0,000"}) {
            SCOPED_TRACE(std::string(button) + " of '" + quantity + "'");
            typeMovement(button, QString::fromLatin1(quantity));
            // The panel must be seen open first; otherwise the empty caption expected after the
            // confirmation would prove nothing.
            EXPECT_EQ(caption(), QString::fromLatin1(button) == QLatin1String("Cmd_Entree") ? kEntree : kSortie);
            confirm();
            EXPECT_EQ(caption(), QString());
            EXPECT_FALSE(card->Mvt_En_Cours);
            EXPECT_FALSE(shown("Cmd_MvtsOK"));
            EXPECT_TRUE(shown("Cmd_Entree"));
        }
    EXPECT_EQ(movements(), 0);
    EXPECT_EQ(available("A1"), 10);
    // Closing on no quantity is silent: no box may have appeared in any of the six rounds.
    EXPECT_TRUE(script->shown().empty());
}

// With 95 in stock and a movement of 5, the figure compared is 95 + 5 = 100 in both directions. An
// entry reaching exactly 100 is warned about, and so is an exit, although it would bring the stock
// down to 90.
TEST_F(PanelsTest, the_maximum_stock_warning_adds_the_quantity_for_an_entry_and_for_an_exit) {
    struct Case {
        const char* name;
        // A db::Value, so that a null maximum and a maximum of 0 are separate cases. Both mean no
        // limit: 95 + 5 is well over 0, yet no warning is expected.
        db::Value maximum;
        const char* button;
        bool warned;
    };
    const Case cases[] = {
        {"no maximum, exit", db::Value::null(), "Cmd_Sortie", false},
        {"maximum 0, entry", 0.0, "Cmd_Entree", false},
        {"maximum 100, exit", 100.0, "Cmd_Sortie", true},
        {"maximum 100, entry", 100.0, "Cmd_Entree", true},
    };
    start();
    const char* codes[] = {"A1", "A2", "A3", "A4"};
    // Each case has its own article starting at 95, so a movement written by one case cannot shift
    // the sum checked in the next.
    for (int i = 0; i < 4; ++i) addStock(codes[i], 95, 0, {{"TARTI_STKMAXI", cases[i].maximum}});
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        showArticle(codes[i]);
        const long long before = movements();
        typeMovement(c.button, QStringLiteral("5"));
        if (c.warned) script->answer(ui::vbCancel);
        // Taken after the typing and just before the confirmation, so that the difference counts
        // only boxes raised by confirming.
        const auto shownBefore = script->shown().size();
        confirm();
        if (c.warned) {
            // An ASSERT, because back() below needs at least one box to have been shown.
            ASSERT_EQ(script->shown().size(), shownBefore + 1);
            EXPECT_EQ(script->shown().back(),
                      ui::ShownBox::message(QStringLiteral("Le stock maximum pour cet article est atteint ou dépassé."),
                                            ui::vbOKCancel + ui::vbExclamation));
            EXPECT_EQ(movements(), before);  // Cancel writes nothing
            EXPECT_EQ(available(codes[i]), 95);
        } else {
            EXPECT_EQ(script->shown().size(), shownBefore);
            EXPECT_EQ(movements(), before + 1);
        }
        EXPECT_FALSE(card->Mvt_En_Cours);
    }
}

// The refusal and the later success run on the same open panel: the first confirmation is turned
// down, the missing choice is made, and the second confirmation posts without anything being typed
// again.
TEST_F(PanelsTest, the_nature_is_asked_only_when_natures_exist_and_the_site_in_multi_site) {
    struct Case {
        const char* name;
        bool natures;
        int sites;
        // Null when the first confirmation must go through with nothing to choose.
        const char* refusal;
    };
    const Case cases[] = {
        {"no nature rows", false, 0, nullptr},
        {"nature rows", true, 0, "Choix de la nature obligatoire"},
        {"multi-site", false, 2, "Choix du site destinataire obligatoire"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart({.sites = c.sites});
        // The rows go in before the panel is opened, so the nature list has them to offer by the
        // time index 1 is chosen.
        if (c.natures)
            shell::DB_Stock.execute(
                QStringLiteral("INSERT INTO TNAT (TNAT_Code, TNAT_Libelle) VALUES ('REB', 'Rebut'), ('VTE', 'Vente')"));
        addStock("A1", 10, 0, {{"TARTI_Site", QStringLiteral("01")}});
        showArticle("A1");
        typeMovement("Cmd_Sortie", QStringLiteral("2"));
        box("CTX2_TMVTS_IMP1")->setText(QStringLiteral("BL 12"));
        if (c.refusal) {
            script->answer(ui::vbOK);
            confirm();
            EXPECT_EQ(script->texts().last(), QString::fromUtf8(c.refusal));
            // The panel stays open with what was typed.
            EXPECT_EQ(caption(), kSortie);
            EXPECT_EQ(box("CTX2_TMVTS_QTE")->text(), QStringLiteral("2"));
            EXPECT_EQ(box("CTX2_TMVTS_IMP1")->text(), QStringLiteral("BL 12"));
            EXPECT_EQ(movements(), 0);
            auto* combo = ctl<QComboBox>(c.natures ? "DBC_TARTI_NatureMvt" : "DBC_Entree_Site");
            // Index 1 is the second entry of either list: VTE among the natures, 02 among the
            // sites. The row read back must hold that value, so a panel that posted its first
            // entry instead would fail.
            combo->setCurrentIndex(1);
        }
        // The second confirmation in the refused cases, the only one in the case without a
        // refusal.
        confirm();
        // Exactly one exit shows that the refused attempt left no row behind, and makes reading
        // row[0] below valid.
        ASSERT_EQ(movements("S"), 1);
        const auto row = shell::DB_Stock.rows(QStringLiteral("SELECT TMVTS_Nature, TMVTS_site1, TMVTS_QTE FROM TMVTS"));
        // The column that the case does not concern must stay empty: no nature in multi-site, no
        // site when only natures exist.
        EXPECT_EQ(row[0][0].str(), c.natures ? QStringLiteral("VTE") : QString());
        EXPECT_EQ(row[0][1].str(), c.sites ? QStringLiteral("02") : QString());
        EXPECT_EQ(row[0][2].num(), 2);
    }
}

// On Yes, the exit frees up to its own quantity from the reservation and then leaves the available
// stock. On No, it leaves the available stock alone. On Cancel, nothing is written.
TEST_F(PanelsTest, an_exit_on_reservation_releases_what_it_takes_as_one_whole) {
    struct Case {
        const char* name;
        double available, reserved, quantity;
        int answer;
        double availableAfter, reservedAfter;
        long long rows;
    };
    // With 20/10 and an exit of 4, 4 are released: 20 + 4 - 4 = 20 available, 6 reserved. With
    // 20/3 and an exit of 5, only 3 can be released: 20 + 3 - 5 = 18 and 0. Answering No gives 20
    // - 5 = 15 with the 3 still reserved. A return of 2 goes back to the reservation, 3 + 2 = 5,
    // and leaves 20 available.
    const Case cases[] = {
        {"20/10, exit 4, Yes", 20, 10, 4, ui::vbYes, 20, 6, 1},
        {"20/3, exit 5, Yes", 20, 3, 5, ui::vbYes, 18, 0, 1},
        {"20/3, exit 5, No", 20, 3, 5, ui::vbNo, 15, 3, 1},
        {"20/3, exit 5, Cancel", 20, 3, 5, ui::vbCancel, 20, 3, 0},
        {"20/3, return of 2, Yes", 20, 3, -2, ui::vbYes, 20, 5, 1},
    };
    start();
    const char* codes[] = {"A1", "A2", "A3", "A4", "A5"};
    for (int i = 0; i < 5; ++i) addStock(codes[i], cases[i].available, cases[i].reserved);
    for (int i = 0; i < 5; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        showArticle(codes[i]);
        // The return is typed as a negative exit, "-2", through the same button as the others.
        typeMovement("Cmd_Sortie", QString::number(c.quantity));
        ASSERT_TRUE(shown("CHK2_SurReservation"));
        ctl<QCheckBox>("CHK2_SurReservation")->setChecked(true);
        script->answer(c.answer);
        confirm();
        EXPECT_EQ(script->shown().back(),
                  ui::ShownBox::message(QStringLiteral("Confirmer la sortie sur réservation ?"), ui::vbYesNoCancel));
        EXPECT_EQ(available(codes[i]), c.availableAfter);
        EXPECT_EQ(reserved(codes[i]), c.reservedAfter);
        // Counted for the one article, because the movements of the earlier cases stay in the same
        // database.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_CODART = ?"),
                        {QString::fromLatin1(codes[i])}),
                  c.rows);
        // The box must come back unchecked whatever the answer, Cancel included, or the next exit
        // would start as one on reservation.
        EXPECT_FALSE(ctl<QCheckBox>("CHK2_SurReservation")->isChecked());
        EXPECT_FALSE(card->Mvt_En_Cours);
        // The card shows the article as stored.
        EXPECT_EQ(ctl<QLineEdit>("CTX3_QTERES")->text(), QString::number(c.reservedAfter, 'f', 3));
    }
}

TEST_F(PanelsTest, a_release_that_fails_after_the_exit_takes_the_exit_back) {
    start();
    addStock("A1", 20, 10);
    // The trigger stops only updates that change the reserved quantity, so an update of the
    // available quantity alone still passes. In SQLite, RAISE(ABORT) undoes just the failing
    // statement; what earlier statements wrote goes away only if the surrounding transaction is
    // rolled back.
    shell::DB_Stock.execute(QStringLiteral(
        "CREATE TRIGGER refuse_release BEFORE UPDATE ON TARTI WHEN NEW.TARTI_QTERES <> OLD.TARTI_QTERES "
        "BEGIN SELECT RAISE(ABORT, 'release refused'); END"));
    showArticle("A1");
    typeMovement("Cmd_Sortie", QStringLiteral("4"));
    ctl<QCheckBox>("CHK2_SurReservation")->setChecked(true);
    // Answers are used in order: Yes for the reservation question, then OK for the error box.
    script->answer(ui::vbYes).answer(ui::vbOK);
    confirm();
    ASSERT_EQ(script->shown().size(), 2u);
    EXPECT_TRUE(script->texts().last().startsWith(QStringLiteral("ST_res0"))) << script->texts().last().toStdString();
    // An available stock of 20 is not enough to prove the rollback, since a successful exit of 4
    // on reservation would also end at 20. The 10 still reserved, where success would give 6, and
    // the absence of a movement settle it.
    EXPECT_EQ(available("A1"), 20);
    EXPECT_EQ(reserved("A1"), 10);
    EXPECT_EQ(movements(), 0);
    EXPECT_FALSE(card->Mvt_En_Cours);
}

// Only the site decides whether the question is asked. A new aisle or position at a site where the
// article already has a row is accepted without a word.
TEST_F(PanelsTest, an_entry_asks_for_a_new_place_only_at_a_site_where_the_article_has_no_row) {
    struct Case {
        const char* name;
        int site;  // index in the site combo: 0 is "01", the default
        const char* aisle;
        bool asked;
    };
    const Case cases[] = {
        {"default site and place", 0, "A", false},
        {"another aisle of a site with a row", 1, "B", false},
        {"a site with other articles' rows only", 2, "A", true},
    };
    start({.sites = 3});
    // The default place of A1, site 01, aisle A, position 1, is what each opening of the entry
    // panel must propose.
    addStock("A1", 10, 0, {{"TARTI_Site", QStringLiteral("01")}, {"TARTI_ALLEE", QStringLiteral("A")},
                           {"TARTI_POSTE", QStringLiteral("1")}});
    addStock("B1", 10, 0, {{"TARTI_Site", QStringLiteral("03")}});
    // The places of A1 add up to its stock, 6 + 4 = 10, at sites 01 and 02. Site 03 holds only B1,
    // so it is a site in use where A1 has no row.
    shell::DB_Stock.execute(QStringLiteral(
        "INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, TARTI_LOC_Lot, "
        "TARTI_LOC_Qte) VALUES ('A1', '01', 'A', '1', 0, 6), ('A1', '02', 'C', '2', 0, 4), ('B1', '03', 'A', '1', 0, 10)"));
    showArticle("A1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeMovement("Cmd_Entree", QStringLiteral("3"));
        EXPECT_TRUE(shown("Pic_Entree"));
        // Checked on each round because the round before chose another site or aisle: a new
        // opening must go back to the article's defaults and not keep the last choice.
        EXPECT_EQ(ctl<QComboBox>("DBC_Entree_Site")->currentData().toString(), QStringLiteral("01"));
        EXPECT_EQ(box("CTX_Entree_Allee")->text(), QStringLiteral("A"));
        EXPECT_EQ(box("CTX_Entree_Poste")->text(), QStringLiteral("1"));
        ctl<QComboBox>("DBC_Entree_Site")->setCurrentIndex(c.site);
        // In the second case A1 is stored at site 02 in aisle C, position 2. Aisle B with the
        // proposed position 1 matches no row of that site, and still no question is expected.
        box("CTX_Entree_Allee")->setText(QString::fromLatin1(c.aisle));
        const auto shownBefore = script->shown().size();
        const long long before = movements();
        // No answers the offer to create the place; OK closes the notice that follows it.
        if (c.asked) script->answer(ui::vbNo).answer(ui::vbOK);
        confirm();
        if (!c.asked) {
            EXPECT_EQ(script->shown().size(), shownBefore);
            EXPECT_EQ(movements(), before + 1);
            continue;
        }
        // mid() skips the texts of earlier rounds, so exactly these two boxes, in this order, must
        // come from this confirmation.
        EXPECT_EQ(script->texts().mid(int(shownBefore)),
                  (QStringList{QStringLiteral("L'emplacement de destination n'existe pas, souhaitez-vous le créer?"),
                               QStringLiteral("Déplacement abandonné")}));
        // No keeps the panel open with the fields as typed.
        EXPECT_EQ(movements(), before);
        EXPECT_EQ(caption(), kEntree);
        EXPECT_EQ(box("CTX2_TMVTS_QTE")->text(), QStringLiteral("3"));
        EXPECT_EQ(ctl<QComboBox>("DBC_Entree_Site")->currentData().toString(), QStringLiteral("03"));
        // Yes goes on: the engine makes the place.
        script->answer(ui::vbYes);
        confirm();
        EXPECT_EQ(movements(), before + 1);
        // The place is created once: the earlier No left none, and the Yes adds a single row.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI_LOC WHERE TARTI_LOC_Codart = 'A1' AND "
                                       "TARTI_LOC_Site = '03'")),
                  1);
    }
}

// The number proposed comes from the lots already held, and the posting works it out for itself:
// what the user types in the lot box is not used.
TEST_F(PanelsTest, an_entry_of_a_lot_managed_article_shows_the_next_lot_which_is_only_informative) {
    start(suite::SuiteOptions::lotsOn());
    addStock("L1", 0, 0, {{"TARTI_GESTLOTS", true}});
    addStock("L2", 0, 0, {{"TARTI_GESTLOTS", true}});
    addStock("N1", 0);
    // Lots 0, 1 and 5 leave a gap, which shows that the proposal is the highest lot plus one, 6,
    // and not the first free number, 2. L2 has no lot and starts at 1.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES "
                                           "('L1', 0, 1), ('L1', 1, 1), ('L1', 5, 1)"));
    set("L1", "TARTI_QTEDISP", 3.0);
    struct Case {
        const char* code;
        const char* lot;
        bool shownLot;
    };
    // N1 is not managed by lots: its box holds 0 and stays hidden together with its label.
    for (const Case& c : {Case{"L1", "6", true}, Case{"L2", "1", true}, Case{"N1", "0", false}}) {
        SCOPED_TRACE(c.code);
        showArticle(c.code);
        typeMovement("Cmd_Entree", QStringLiteral("2"));
        EXPECT_EQ(box("CTX2_TMVTS_LOT")->text(), QString::fromLatin1(c.lot));
        EXPECT_EQ(shown("CTX2_TMVTS_LOT"), c.shownLot);
        EXPECT_EQ(shown("CTL2_TMVTS_LOT"), c.shownLot);
        // Two clicks, because a quantity has been typed: the first resets the fields and the
        // second closes the movement, so that the next article is shown with no movement open.
        card->click(QStringLiteral("Cmd_MvtsAnnuler"));
        card->click(QStringLiteral("Cmd_MvtsAnnuler"));
    }
    // A lot typed over the proposal changes nothing in what is posted.
    showArticle("L1");
    typeMovement("Cmd_Entree", QStringLiteral("2"));
    box("CTX2_TMVTS_LOT")->setText(QStringLiteral("99"));
    confirm();
    // The two counts go together: lot 99 must not exist, and the entry must be found under lot 6,
    // the number proposed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTIS WHERE TARTIS_CODART = 'L1' AND TARTIS_LOT = 99")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTIS WHERE TARTIS_CODART = 'L1' AND TARTIS_LOT = 6")), 1);
}

// The exit comes first on purpose, since the entry that follows must bring back fields the exit
// has hidden.
TEST_F(PanelsTest, a_multi_site_exit_hides_the_aisle_and_position_the_next_entry_shows_them) {
    start({.sites = 2});
    addStock("A1", 10, 0, {{"TARTI_Site", QStringLiteral("01")}});
    showArticle("A1");
    typeMovement("Cmd_Sortie", QStringLiteral("1"));
    EXPECT_TRUE(shown("Pic_Entree"));
    EXPECT_FALSE(shown("CTX_Entree_Allee"));
    EXPECT_FALSE(shown("CTX_Entree_Poste"));
    EXPECT_EQ(ctl<QComboBox>("DBC_Entree_Site")->currentIndex(), -1);  // an exit chooses its site
    card->click(QStringLiteral("Cmd_MvtsAnnuler"));
    card->click(QStringLiteral("Cmd_MvtsAnnuler"));
    typeMovement("Cmd_Entree", QStringLiteral("1"));
    EXPECT_TRUE(shown("CTX_Entree_Allee"));
    EXPECT_TRUE(shown("CTX_Entree_Poste"));
    // The transfer's target site empties the entry's place.
    box("CTX_Entree_Allee")->setText(QStringLiteral("Z"));
    // The transfer's site list is filled by the test itself. Choosing 02 in it is the change that
    // must clear the aisle Z typed just above.
    ctl<QComboBox>("DBC_SiteCible")->addItems({QStringLiteral("01"), QStringLiteral("02")});
    ctl<QComboBox>("DBC_SiteCible")->setCurrentIndex(1);
    EXPECT_EQ(box("CTX_Entree_Allee")->text(), QString());
}

TEST_F(PanelsTest, an_engine_refusal_closes_the_panel_without_reading_the_article_again) {
    start();
    // A0 sorts before A1, so a card that fell back to the first article after a movement would be
    // caught by the checks on currentCode(). Its stock of 7 also shows that nothing was posted to
    // the wrong article.
    addStock("A0", 7);
    addStock("A1", 3);
    showArticle("A1");
    // Another workstation renames the article: only a re-read shows it.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIBART = 'Renommé' WHERE TARTI_CODART = 'A1'"));
    // 5 is more than the 3 in stock, so the refusal comes at confirmation, after the panel has
    // accepted the figure.
    typeMovement("Cmd_Sortie", QStringLiteral("5"));
    script->answer(ui::vbOK);
    confirm();
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Quantité insuffisante pour l'article A1")});
    EXPECT_FALSE(card->Mvt_En_Cours);
    EXPECT_EQ(caption(), QString());
    EXPECT_FALSE(shown("Cmd_MvtsOK"));
    // The label is still the one read before the update, which proves that the card did not reload
    // after the refusal.
    EXPECT_EQ(box("CTX_TARTI_LIBART")->text(), QStringLiteral("Article"));
    EXPECT_EQ(movements(), 0);
    // A movement written reads the article again.
    typeMovement("Cmd_Sortie", QStringLiteral("1"));
    confirm();
    // The new label and the stock of 3 - 1 = 2 appear together, so both come from reading the
    // article again after the movement.
    EXPECT_EQ(box("CTX_TARTI_LIBART")->text(), QStringLiteral("Renommé"));
    EXPECT_EQ(ctl<QLineEdit>("CTX3_QTEDISP")->text(), QStringLiteral("2.000"));
    EXPECT_EQ(currentCode(), QStringLiteral("A1"));
    // The card stays on its article movement after movement.
    typeMovement("Cmd_Sortie", QStringLiteral("1"));
    confirm();
    EXPECT_EQ(currentCode(), QStringLiteral("A1"));
    // Two exits of 1 were written and the refused 5 was not: 3 - 1 - 1 = 1.
    EXPECT_EQ(available("A1"), 1);
    EXPECT_EQ(available("A0"), 7);
}

// Another workstation renames or deletes the article shown while an entry is
// typed: the confirmation says the article is no longer there and writes
// nothing, with or without lots.
TEST_F(PanelsTest, an_entry_on_an_article_renamed_or_deleted_meanwhile_says_it_is_no_longer_there) {
    struct Case {
        const char* name;
        bool lots;
        const char* statement;
    };
    const Case cases[] = {
        {"renamed", false, "UPDATE TARTI SET TARTI_CODART = 'A9' WHERE TARTI_CODART = 'A1'"},
        {"deleted", false, "DELETE FROM TARTI WHERE TARTI_CODART = 'A1'"},
        {"renamed, lot-managed", true, "UPDATE TARTI SET TARTI_CODART = 'A9' WHERE TARTI_CODART = 'A1'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart(suite::SuiteOptions{.lots = c.lots});
        // The same flag drives the session option and the article's own setting, so the third case
        // is managed by lots at both levels.
        addStock("A1", 3, 0, {{"TARTI_GESTLOTS", c.lots}});
        showArticle("A1");
        typeMovement("Cmd_Entree", QStringLiteral("2"));
        QProcess other;
        // The statement runs in a separate process on the same database file while the panel is
        // open, so nothing in the program under test is told of the change before the
        // confirmation.
        other.start(QStringLiteral(DB_PEER), {QStringLiteral("exec"), shell::DB_Stock.path(), QString::fromUtf8(c.statement)});
        // The change must be complete before the confirmation. Without this wait and the "done"
        // check below, a statement that failed or came late would leave A1 in place and the entry
        // would be posted normally.
        ASSERT_TRUE(other.waitForFinished(60000));
        ASSERT_EQ(other.readAllStandardOutput().trimmed(), "done");
        script->answer(ui::vbOK);
        confirm();
        EXPECT_EQ(script->texts(), QStringList{QStringLiteral("L'article A1 n'existe plus")});
        EXPECT_EQ(movements(), 0);
        // No lot row may remain either, which matters for the case where the entry would have
        // created one.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTIS")), 0);
        EXPECT_FALSE(card->Mvt_En_Cours);
    }
}

TEST_F(PanelsTest, cancel_resets_then_closes_and_the_caption_names_the_movement_open) {
    start();
    addStock("A1", 10);
    showArticle("A1");
    typeMovement("Cmd_Entree", QStringLiteral("4"));
    // The quantity typed above makes this first click a reset and not a close.
    card->click(QStringLiteral("Cmd_MvtsAnnuler"));
    // Reset: the movement stays open, its fields back to their defaults.
    EXPECT_TRUE(card->Mvt_En_Cours);
    EXPECT_EQ(caption(), QString());
    EXPECT_TRUE(shown("Cmd_Entree"));
    EXPECT_TRUE(shown("Cmd_MvtsOK"));
    EXPECT_EQ(box("CTX2_TMVTS_QTE")->text(), QString());
    // The exit button over the open entry: refused, and the caption names the entry.
    const int beeps = script->beeps();
    card->click(QStringLiteral("Cmd_Sortie"));
    EXPECT_GT(script->beeps(), beeps);
    EXPECT_EQ(caption(), kEntree);
    // The refused press must not turn the open entry into an exit.
    EXPECT_EQ(card->Type_Mvt, QStringLiteral("E"));
    card->click(QStringLiteral("Cmd_MvtsAnnuler"));
    card->click(QStringLiteral("Cmd_MvtsAnnuler"));
    EXPECT_FALSE(card->Mvt_En_Cours);
    EXPECT_FALSE(shown("Cmd_MvtsOK"));
    // A confirmation with no movement open posts nothing.
    box("CTX2_TMVTS_QTE")->setText(QStringLiteral("4"));
    // The quantity box holds a valid 4, so only the absence of an open movement can stop the
    // posting, and it must do so without a box.
    confirm();
    EXPECT_EQ(movements(), 0);
    EXPECT_TRUE(script->shown().empty());
}

// Each case spoils a single field and leaves the others valid, so the message and the focus can
// only come from that field.
TEST_F(PanelsTest, a_figure_or_date_that_does_not_read_is_refused_with_the_typed_fields_kept) {
    struct Case {
        const char* name;
        const char* quantity;
        const char* price;
        const char* date;
        const char* message;
        // The box that must hold the focus after the refusal, so that the user can correct it at
        // once.
        const char* focus;
    };
    const Case cases[] = {
        {"impossible date", "2", "1", "31/02/23", "Date incorrecte.", "CTX2_TMVTS_DATE"},
        {"empty date", "2", "1", "", "Date incorrecte.", "CTX2_TMVTS_DATE"},
        {"quantity", "-", "1", "01/02/2025", "Quantité incorrecte.", "CTX2_TMVTS_QTE"},
        {"price", "2", "1,2,3x", "01/02/2025", "Prix incorrect.", "CTX2_TMVTS_PU"},
    };
    start();
    addStock("A1", 10);
    showArticle("A1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeMovement("Cmd_Entree", QString::fromLatin1(c.quantity));
        // Leaving the date box runs a check of its own. If the focus were there, that check could
        // use up the single queued answer before the confirmation raised its message.
        box("CTX2_TMVTS_QTE")->setFocus();  // the date box is not left on the click
        box("CTX2_TMVTS_PU")->setText(QString::fromLatin1(c.price));
        box("CTX2_TMVTS_DATE")->setText(QString::fromLatin1(c.date));
        script->answer(ui::vbOK);
        confirm();
        EXPECT_EQ(script->texts().last(), QString::fromUtf8(c.message));
        EXPECT_EQ(movements(), 0);
        EXPECT_EQ(caption(), kEntree);
        // The refused text stays as typed, even a quantity of "-" that does not read as a number.
        EXPECT_EQ(box("CTX2_TMVTS_QTE")->text(), QString::fromLatin1(c.quantity));
        EXPECT_EQ(card->focusWidget(), ctl(c.focus));
        box("CTX2_TMVTS_DATE")->clear();  // nothing to check when the date box is left
        card->click(QStringLiteral("Cmd_MvtsAnnuler"));
        card->click(QStringLiteral("Cmd_MvtsAnnuler"));
    }
    // Leaving the date box with an impossible date: beep, message, focus back.
    typeMovement("Cmd_Entree", QStringLiteral("2"));
    script->answer(ui::vbOK);
    const int beeps = script->beeps();
    // Typed as keys and left by Tab, because the check under test belongs to leaving the box; a
    // text set from code would not move the focus.
    typeKeys(box("CTX2_TMVTS_DATE"), QStringLiteral("31/02/23{TAB}"));
    EXPECT_EQ(script->texts().last(), QStringLiteral("Date incorrecte."));
    EXPECT_GT(script->beeps(), beeps);
    EXPECT_EQ(card->focusWidget(), ctl("CTX2_TMVTS_DATE"));
}

TEST_F(PanelsTest, an_entry_posts_the_price_typed_with_group_blanks_and_its_references) {
    start();
    shell::DB_Stock.execute(QStringLiteral("UPDATE TPARA SET TPARA_LABIMP1 = 'Bon', TPARA_LABIMP2 = 'Commande'"));
    addStock("A1", 0);
    showArticle("A1");
    typeMovement("Cmd_Entree", QStringLiteral("4"));
    // Typed as the program shows amounts: a blank between the groups, the user's decimal symbol.
    const QString price = QStringLiteral("1 234") + (services::Virgule_Decimale() ? u',' : u'.') + QStringLiteral("56");
    // End, then Shift+Home, selects whatever the box holds, so the price typed next replaces it
    // instead of being added to it.
    typeKeys(box("CTX2_TMVTS_PU"), QStringLiteral("{END}+{HOME}") + price + QStringLiteral("{TAB}"));
    // Left by Tab, the price is shown as an amount.
    db::Value typed = price;
    // The expected text comes from the program's own formatter, so the check holds whichever
    // decimal symbol the machine is set to.
    EXPECT_EQ(box("CTX2_TMVTS_PU")->text(), services::Format_Montant(typed));
    box("CTX2_TMVTS_DATE")->setText(QStringLiteral("03/02/2025"));
    box("CTX2_TMVTS_IMP1")->setText(QStringLiteral("BL1"));
    box("CTX2_TMVTS_IMP2")->setText(QStringLiteral("C2"));
    confirm();
    const auto rows = shell::DB_Stock.rows(
        QStringLiteral("SELECT TMVTS_CODMVT, TMVTS_QTE, TMVTS_PU, TMVTS_DATE, TMVTS_IMP1, TMVTS_IMP2 FROM TMVTS"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].str(), QStringLiteral("E"));
    EXPECT_EQ(rows[0][1].num(), 4);
    // The blank is taken as a group separator and dropped: "1 234,56" or "1 234.56" must be stored
    // as 1234.56, not cut at 1.
    EXPECT_DOUBLE_EQ(rows[0][2].num(), 1234.56);
    // Dates are read day first, so 03/02/2025 is 3 February.
    EXPECT_EQ(rows[0][3].toDateTime().date(), QDate(2025, 2, 3));
    EXPECT_EQ(rows[0][4].str(), QStringLiteral("BL1"));
    EXPECT_EQ(rows[0][5].str(), QStringLiteral("C2"));
    EXPECT_EQ(available("A1"), 4);
}

// Under language settings of every kind (an apostrophe, a point, a comma or
// a blank between thousands, the Arabic separators, digits of their own), a
// price typed as the program shows amounts there is taken, and an exit
// prefilled with the weighted cost is written at that cost.
TEST_F(PanelsTest, prices_read_back_under_every_kind_of_language_setting) {
    // The overridden settings are shared by the whole process. The destructor puts them back even
    // when an ASSERT leaves the test early, so later tests do not run under the last locale tried.
    struct Restore {
        ~Restore() { os::overrideNumberSettings(std::nullopt); }
    } restore;
    const QLocale locales[] = {
        QLocale(QLocale::German, QLocale::Switzerland),   QLocale(QLocale::Walser, QLocale::Switzerland),
        QLocale(QLocale::French, QLocale::France),        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Arabic, QLocale::Egypt),
        QLocale(QLocale::Persian, QLocale::Iran),         QLocale(QLocale::Marathi, QLocale::India),
        QLocale(QLocale::Fulah, QLocale::AdlamScript, QLocale::Guinea),
    };
    start();
    addStock("A1", 0);
    // 100 in stock is ample for the nine exits of 1, one for each locale. The weighted cost of
    // 1234.5 has a thousands group and a decimal part, so a separator misread in either role
    // changes the figure.
    addStock("B1", 100, 0, {{"TARTI_PMP", 1234.5}});
    // The highest rowid is the movement just written, which picks it out without relying on its
    // date.
    const auto last = [] {
        return shell::DB_Stock.rows(
            QStringLiteral("SELECT TMVTS_CODART, TMVTS_CODMVT, TMVTS_PU FROM TMVTS ORDER BY rowid DESC LIMIT 1"));
    };
    for (const QLocale& locale : locales) {
        SCOPED_TRACE(locale.bcp47Name().toStdString());
        // Must come before the amount is formatted: both the text to type and the text expected
        // depend on the settings in force.
        os::overrideNumberSettings(os::numberSettingsOf(locale));
        db::Value amount = 1234.56;
        const QString price = services::Format_Montant(amount);  // as the program shows it there
        // Typed so, with the setting's own digits where it has some on the keyboard.
        QString typed = price;
        // Replaces ASCII digits by their offset from the locale's zero: in Persian, 3 becomes
        // U+06F0 + 3 = U+06F3. Digits that take two UTF-16 units, such as the Adlam ones, do not
        // fit a single QChar; there the size test fails and the price is typed with ASCII digits.
        if (locale.zeroDigit().size() == 1 && locale.zeroDigit() != QLatin1String("0"))
            for (QChar& c : typed)
                if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                    c = QChar(char16_t(locale.zeroDigit().front().unicode() + (c.unicode() - '0')));
        showArticle("A1");
        typeMovement("Cmd_Entree", QStringLiteral("1"));
        typeKeys(box("CTX2_TMVTS_PU"), QStringLiteral("{END}+{HOME}") + typed + QStringLiteral("{TAB}"));
        // Whichever digits were typed, leaving the box must show the formatter's own text again.
        EXPECT_EQ(box("CTX2_TMVTS_PU")->text(), price);
        confirm();
        auto rows = last();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0].str(), QStringLiteral("A1"));
        EXPECT_EQ(rows[0][1].str(), QStringLiteral("E"));
        EXPECT_DOUBLE_EQ(rows[0][2].num(), 1234.56);

        showArticle("B1");
        typeMovement("Cmd_Sortie", QStringLiteral("1"));
        db::Value cost = 1234.5;
        // Nothing is typed in the price box of the exit: the cost must be there already, and the
        // confirmation must read its formatted text back to the same 1234.5.
        EXPECT_EQ(box("CTX2_TMVTS_PU")->text(), services::Format_Montant(cost));
        confirm();
        rows = last();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0].str(), QStringLiteral("B1"));
        EXPECT_EQ(rows[0][1].str(), QStringLiteral("S"));
        EXPECT_DOUBLE_EQ(rows[0][2].num(), 1234.5);
    }
    EXPECT_EQ(script->texts(), QStringList());
    // One entry and one exit for each locale, 18 in all, so no confirmation was dropped or
    // doubled.
    EXPECT_EQ(movements(), 2 * long(std::size(locales)));
}

TEST_F(PanelsTest, the_fields_of_an_entry_are_reached_by_tab_in_their_order_and_by_the_mouse) {
    // Two sites, the two reference labels and a nature row are all set before the panel opens, so
    // that its optional fields take part in the tab order.
    restart({.sites = 2});
    shell::ParamG.Par_LABIMP1 = QStringLiteral("Bon");
    shell::ParamG.Par_LABIMP2 = QStringLiteral("Commande");
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TNAT (TNAT_Code, TNAT_Libelle) VALUES ('REB', 'Rebut')"));
    addStock("A1", 10, 0, {{"TARTI_Site", QStringLiteral("01")}});
    showArticle("A1");
    typeMovement("Cmd_Entree", QString());
    ASSERT_EQ(caption(), kEntree);
    // Tab from the date, once round the page.
    typeKeys(box("CTX2_TMVTS_DATE"), QString());
    QStringList reached;
    // The name is noted before each Tab, so the first one is the date box itself and nine rounds
    // give the nine names expected below.
    for (int i = 0; i < 9; ++i) {
        // With no focus at all an empty name is recorded, which fails the comparison instead of
        // crashing the test.
        reached << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        ui::sendKeys(QStringLiteral("{TAB}"));
        settle();
    }
    EXPECT_EQ(reached, (QStringList{"CTX2_TMVTS_DATE", "DBC_TARTI_NatureMvt", "CTX2_TMVTS_IMP1", "CTX2_TMVTS_IMP2",
                                    "DBC_Entree_Site", "CTX_Entree_Allee", "CTX_Entree_Poste", "CTX2_TMVTS_QTE",
                                    "CTX2_TMVTS_PU"}));
    // Each field clicked takes the focus, nothing said, the movement still open.
    for (const char* name : {"DBC_TARTI_NatureMvt", "CTX_Entree_Allee", "CTX_Entree_Poste", "CTX2_TMVTS_QTE",
                             "CTX2_TMVTS_PU", "DBC_Entree_Site", "CTX2_TMVTS_DATE"}) {
        SCOPED_TRACE(name);
        QWidget* field = ctl(name);
        QTest::mouseClick(field, Qt::LeftButton);  // in its middle
        settle();
        // A click on a combo opens its list, which would catch the click meant for the next field;
        // it is closed first.
        if (auto* combo = qobject_cast<QComboBox*>(field)) combo->hidePopup();
        settle();
        EXPECT_EQ(card->focusWidget(), field);
    }
    EXPECT_EQ(caption(), kEntree);
    EXPECT_EQ(script->texts(), QStringList());
}

TEST_F(PanelsTest, abandon_works_whatever_the_date_box_holds) {
    struct Case {
        const char* name;
        const char* quantity;
        bool stillOpen;  // a typed quantity resets the fields, none closes the movement
    };
    start();
    addStock("A1", 10);
    showArticle("A1");
    const Case cases[] = {{"a quantity typed", "4", true}, {"no quantity", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeMovement("Cmd_Entree", QString::fromLatin1(c.quantity));
        // No Tab is sent, so the focus stays in the date box with an impossible date. The click on
        // the abandon button is then the first thing that could set off the check made on leaving
        // the box.
        typeKeys(box("CTX2_TMVTS_DATE"), QStringLiteral("{END}+{HOME}31/02/23"));
        QWidget* abandon = ctl("Cmd_MvtsAnnuler");
        QTest::mouseClick(abandon, Qt::LeftButton);  // in its middle
        settle();
        // No answer is queued: "Date incorrecte." must not appear when the user is giving up the
        // entry.
        EXPECT_EQ(script->texts(), QStringList());
        EXPECT_EQ(caption(), QString());
        EXPECT_EQ(card->Mvt_En_Cours, c.stillOpen);
        // The impossible date must be gone in both cases, whether the click reset the fields or
        // closed the movement.
        EXPECT_NE(box("CTX2_TMVTS_DATE")->text(), QStringLiteral("31/02/23"));
        EXPECT_NE(box("CTX2_TMVTS_QTE")->text(), QStringLiteral("4"));
        // With the quantity 4 the first click only reset the fields, so a second one is needed to
        // close; without a quantity the first click has already closed the movement.
        if (c.stillOpen) card->click(QStringLiteral("Cmd_MvtsAnnuler"));
        settle();
        EXPECT_FALSE(card->Mvt_En_Cours);
    }
    EXPECT_EQ(movements(), 0);
}
