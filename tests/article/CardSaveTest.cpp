// The save of the article card: its refusals, the plan-number history, lot
// management switched on and off, new and duplicated articles, and the card
// after a save.

#include "SaveFixture.h"

#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"

#include "services/InputHelpers.h"
#include "services/Numbers.h"

#include "platform/ui/Render.h"

#include "GridClicks.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using namespace cardtest;

namespace {

struct Place {
    QString site, aisle, position;
    long long lot;
    double quantity;
    bool operator==(const Place&) const = default;
};

std::vector<Place> placesOf(const QString& code) {
    std::vector<Place> out;
    for (const auto& r : shell::DB_Stock.rows(
             QStringLiteral("SELECT TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE "
                            "FROM TARTI_LOC WHERE TARTI_LOC_Codart = ? ORDER BY rowid"),
             {code}))
        out.push_back({r[0].str(), r[1].str(), r[2].str(), r[3].toInt64(), r[4].num()});
    return out;
}

std::vector<std::pair<long long, double>> lotsOf(const QString& code) {
    std::vector<std::pair<long long, double>> out;
    for (const auto& r : shell::DB_Stock.rows(
             QStringLiteral("SELECT TARTIS_LOT, TARTIS_QTE FROM TARTIS WHERE TARTIS_CODART = ? ORDER BY TARTIS_LOT"),
             {code}))
        out.emplace_back(r[0].toInt64(), r[1].num());
    return out;
}

}  // namespace

class CardSave : public SaveTest {
protected:
    // The user's mouse and keys on the card.
    void clickOn(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton);  // in its middle
        settle();
    }
    void typeInto(const char* box, const QString& keys) {
        clickOn(ctl(box));
        ui::sendKeys(keys);
        settle();
    }
    // A new article typed as the user types it: code, label, type A and units.
    void typeArticle(const QString& code, const QString& stockUnit = QStringLiteral("U"),
                     const QString& purchaseUnit = QStringLiteral("U")) {
        typeInto("CTX_TARTI_CODART", code);
        typeInto("CTX_TARTI_LIBART", QStringLiteral("Nouveau"));
        typeInto("CTX_TARTI_TYPE", QStringLiteral("A"));
        typeInto("CTX_TARTI_UNST_LIB", stockUnit);
        typeInto("CTX_TARTI_UNACH_LIB", purchaseUnit);
    }
};

TEST_F(CardSave, refusals_come_before_anything_is_written) {
    struct Case {
        const char* name;
        std::function<void(CardSave&)> prepare;
        std::vector<int> answers;
        QStringList messages;
        const char* focus;  // nullptr: not looked at
    };
    const QString noCode = QStringLiteral("Saisie incorrecte - données non enregistrées");
    const Case cases[] = {
        {"blanks only as code", [](CardSave& t) { t.type("CTX_TARTI_CODART", QStringLiteral("   ")); }, {}, {},
         "CTX_TARTI_CODART"},
        {"a new article coded *",
         [](CardSave& t) {
             t.card->click(QStringLiteral("Cmd_ADD"));
             t.type("CTX_TARTI_CODART", QStringLiteral(" * "));
             t.type("CTX_TARTI_LIBART", QStringLiteral("Étoile"));
         },
         {ui::vbOK}, {QStringLiteral("Code article = * non autorisé !!")}, "CTX_TARTI_CODART"},
        {"### as a final code", [](CardSave& t) { t.type("CTX_TARTI_CODART", QStringLiteral("###")); }, {ui::vbOK},
         {QStringLiteral("Code article = ### non autorisé !!")}, "CTX_TARTI_CODART"},
        {"a movement open",
         [](CardSave& t) {
             t.type("CTX_TARTI_LIBART", QStringLiteral("Autre"));
             t.card->Mvt_En_Cours = true;
         },
         {ui::vbOK}, {QStringLiteral("Terminez votre mouvement")}, nullptr},
        {"the card's checks", [](CardSave& t) { t.type("CTX_TARTI_TYPE", QStringLiteral("X")); },
         {ui::vbOK, ui::vbOK}, {QStringLiteral("Type incorrect (A ou F)"), noCode}, nullptr},
        {"a code changed to one that exists", [](CardSave& t) { t.type("CTX_TARTI_CODART", QStringLiteral("b2")); },
         {ui::vbOK}, {QStringLiteral("Cet article existe déjà")}, "CTX_TARTI_CODART"},
        {"a new article under a code that exists",
         [](CardSave& t) {
             t.card->click(QStringLiteral("Cmd_ADD"));
             t.type("CTX_TARTI_CODART", QStringLiteral("B2"));
             t.type("CTX_TARTI_LIBART", QStringLiteral("Doublon"));
             t.type("CTX_TARTI_TYPE", QStringLiteral("A"));
             t.type("CTX_TARTI_UNST_LIB", QStringLiteral("U"));
             t.type("CTX_TARTI_UNACH_LIB", QStringLiteral("U"));
         },
         {ui::vbOK}, {QStringLiteral("Cet article existe déjà")}, "CTX_TARTI_CODART"},
        {"the code question answered No", [](CardSave& t) { t.type("CTX_TARTI_CODART", QStringLiteral("A9")); },
         {ui::vbNo, ui::vbOK},
         {QStringLiteral("Vous venez de modifier le code article. \rSi vous continuez, la modification du code sera "
                         "répercutée dans l'ensemble des données (Achat, fabrication, Tarifs, etc...)\r"
                         "SOUHAITEZ VOUS CONTINUER ? "),
          QStringLiteral("Modification non effectuée")},
         nullptr},
        {"the two units and the coefficient",
         [](CardSave& t) {
             t.type("CTX_TARTI_UNST_LIB", QStringLiteral("KG"));
             t.type("CTX_TARTI_UNACH_LIB", QStringLiteral("SAC"));
             t.type("CTX_TARTI_UNACH_COEF", QStringLiteral("25"));
         },
         {ui::vbOK}, {QStringLiteral("Vous ne pouvez pas changer les 2 unités dans la même modification")}, nullptr},
        {"the coefficient alone", [](CardSave& t) { t.type("CTX_TARTI_UNACH_COEF", QStringLiteral("3")); },
         {ui::vbOK}, {QStringLiteral("Vous ne pouvez pas changer le coefficient sans changer l'une des unités")},
         nullptr},
        {"no ratio: a stored coefficient of 0",
         [](CardSave& t) {
             t.show(QStringLiteral("Z0"));
             t.type("CTX_TARTI_UNST_LIB", QStringLiteral("KG"));
             t.type("CTX_TARTI_UNACH_COEF", QStringLiteral("2"));
         },
         {ui::vbOK},
         {QStringLiteral("Coefficient nul : le changement d'unité ne peut pas être répercuté. Données non "
                         "enregistrées.")},
         nullptr},
        {"the stock-unit question answered No",
         [](CardSave& t) {
             t.type("CTX_TARTI_UNST_LIB", QStringLiteral("KG"));
             t.type("CTX_TARTI_UNACH_COEF", QStringLiteral("2"));
         },
         {ui::vbNo},
         {QStringLiteral("Les quantités vont être modifiées DANS TOUS LES EN-COURS \ren fonction du changement de "
                         "coefficient \rConfirmez")},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addSaveable("A1", {{"TARTI_QTEDISP", 4.0}, {"TARTI_PMP", 2.0}});
        addSaveable("B2");
        addSaveable("Z0", {{"TARTI_UNACH_COEF", 0.0}});
        openCard();
        show(QStringLiteral("A1"));
        c.prepare(*this);
        const QString typedLabel = text("CTX_TARTI_LIBART");
        const QStringList before = everything();
        for (int a : c.answers) script->answer(a);
        save();
        EXPECT_EQ(script->texts(), c.messages);
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(text("CTX_TARTI_LIBART"), typedLabel);  // the card keeps what was typed
        EXPECT_TRUE(ctl("Cmd_Update")->isEnabled());
        if (c.focus) EXPECT_EQ(card->focusWidget(), ctl(c.focus));
        card->Mvt_En_Cours = false;
        endCase();
    }
}

TEST_F(CardSave, the_units_choose_the_kind_of_propagation) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> typed;
        QString question;  // "" none
        QString stockUnit, purchaseUnit;
        double coefficient, available;
    };
    const QString stockQuestion = QStringLiteral(
        "Les quantités vont être modifiées DANS TOUS LES EN-COURS \ren fonction du changement de coefficient \rConfirmez");
    const QString purchaseQuestion = QStringLiteral(
        "Les quantités vont être modifiées dans : \r   - Les commandes en cours \r   - Les demandes d'achats \r"
        "   - Les tarifs \ren fonction du changement de coefficient \rConfirmez");
    const Case cases[] = {
        {"stock unit and coefficient",
         {{"CTX_TARTI_UNST_LIB", "G"}, {"CTX_TARTI_UNACH_COEF", "20"}},
         stockQuestion,
         QStringLiteral("G"),
         QStringLiteral("SAC"),
         20,
         8},
        {"purchase unit and coefficient",
         {{"CTX_TARTI_UNACH_LIB", "BAR"}, {"CTX_TARTI_UNACH_COEF", "20"}},
         purchaseQuestion,
         QStringLiteral("KG"),
         QStringLiteral("BAR"),
         20,
         4},
        {"both labels without the coefficient",
         {{"CTX_TARTI_UNST_LIB", "G"}, {"CTX_TARTI_UNACH_LIB", "BAR"}},
         QString(),
         QStringLiteral("G"),
         QStringLiteral("BAR"),
         10,
         4},
        {"a label alone", {{"CTX_TARTI_UNACH_LIB", "BAR"}}, QString(), QStringLiteral("KG"), QStringLiteral("BAR"), 10, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addInSacks("A1", {{"TARTI_QTEDISP", 4.0}});
        openCard();
        show(QStringLiteral("A1"));
        for (const auto& [box, value] : c.typed) type(box, QString::fromUtf8(value));
        if (!c.question.isEmpty()) script->answer(ui::vbYes);
        save();
        EXPECT_EQ(script->texts(), c.question.isEmpty() ? QStringList() : QStringList{c.question});
        const QString a1 = QStringLiteral("A1");
        EXPECT_EQ(field(a1, "TARTI_UNST_LIB").str(), c.stockUnit);
        EXPECT_EQ(field(a1, "TARTI_UNACH_LIB").str(), c.purchaseUnit);
        EXPECT_DOUBLE_EQ(field(a1, "TARTI_UNACH_COEF").num(), c.coefficient);
        EXPECT_DOUBLE_EQ(field(a1, "TARTI_QTEDISP").num(), c.available);
        endCase();
    }
}

TEST_F(CardSave, the_row_takes_the_card_with_its_weight_and_dates) {
    struct Case {
        const char* typed;
        double stored;
    };
    for (const Case& c : {Case{"1,23456", 1.235}, Case{"", 0}, Case{"2.5", 2.5}, Case{"1,5 kg", 7}}) {
        SCOPED_TRACE(c.typed);
        const bool number = c.stored != 7;  // 7: the weight stored before
        start();
        addSaveable("A1", {{"TARTI_DATCREA", QDate(2020, 1, 2)}, {"TARTI_STKNEG", true}, {"TARTI_POIDS", 7.0}});
        openCard();
        show(QStringLiteral("A1"));
        type("CTX_TARTI_POIDS", QString::fromUtf8(c.typed));
        type("CTX_TARTI_LIBART", QStringLiteral("Vis à bois"));
        tick("CHK_Desactive", true);
        if (!number) {
            // A weight that is not a number (pasted): told, nothing written, the card as typed.
            script->answer(ui::vbOK);
            save();
            ASSERT_EQ(script->texts().size(), 1);
            EXPECT_TRUE(script->texts()[0].startsWith(QStringLiteral("Cmd_Update (ERR. 13)"))) << script->texts()[0].toStdString();
            EXPECT_DOUBLE_EQ(field(QStringLiteral("A1"), "TARTI_POIDS").num(), 7);
            EXPECT_EQ(field(QStringLiteral("A1"), "TARTI_LIBART").str(), QStringLiteral("Article"));
            EXPECT_EQ(text("CTX_TARTI_POIDS"), QStringLiteral("1,5 kg"));
            endCase();
            continue;
        }
        save();
        EXPECT_TRUE(script->texts().isEmpty());
        const QString a1 = QStringLiteral("A1");
        EXPECT_DOUBLE_EQ(field(a1, "TARTI_POIDS").num(), c.stored);
        EXPECT_EQ(field(a1, "TARTI_LIBART").str(), QStringLiteral("Vis à bois"));
        EXPECT_EQ(field(a1, "TARTI_DATMAJ").toDate(), QDate::currentDate());
        EXPECT_EQ(field(a1, "TARTI_DATCREA").toDate(), QDate(2020, 1, 2));
        EXPECT_TRUE(field(a1, "TARTI_Desactive").toBool());
        EXPECT_FALSE(field(a1, "TARTI_STKNEG").toBool());  // deactivated: no negative stock
        EXPECT_FALSE(card->Nouvel_Article);
        EXPECT_FALSE(services::Saisie_Modifiee(*card));
        EXPECT_EQ(card->focusWidget(), ctl("CTX_TARTI_CODART"));
        endCase();
    }
}

TEST_F(CardSave, two_plan_changes_in_a_day_leave_one_history_row) {
    start();
    addSaveable("A1", {{"TARTI_NUMPLAN", QStringLiteral("P0")}});
    openCard();
    show(QStringLiteral("A1"));
    type("CTX_NUMPLAN", QStringLiteral("P1"));
    save();
    show(QStringLiteral("A1"));
    type("CTX_NUMPLAN", QStringLiteral("P2"));
    save();
    // The label alone does not touch the history.
    show(QStringLiteral("A1"));
    type("CTX_TARTI_LIBART", QStringLiteral("Autre"));
    save();
    const auto rows = shell::DB_Stock.rows(
        QStringLiteral("SELECT THISTNP_CODART, THISTNP_DATE, THISTNP_ANCIEN, THISTNP_NOUVEAU FROM THISTNP"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].str(), QStringLiteral("A1"));
    EXPECT_EQ(rows[0][1].toDate(), QDate::currentDate());
    EXPECT_EQ(rows[0][2].str(), QStringLiteral("P0"));
    EXPECT_EQ(rows[0][3].str(), QStringLiteral("P2"));
    EXPECT_EQ(field(QStringLiteral("A1"), "TARTI_NUMPLAN").str(), QStringLiteral("P2"));
}

TEST_F(CardSave, lot_management_switched_on_and_off) {
    start(suite::SuiteOptions{.lots = true, .multiLocation = true});
    addSaveable("A1", {{"TARTI_QTEDISP", 12.0}, {"TARTI_QTERES", 3.0}});
    openCard();
    const QString a1 = QStringLiteral("A1");
    // On: lot 0 holds the physical stock.
    show(a1);
    tick("Chk_TARTI_GestLots", true);
    save();
    EXPECT_EQ(lotsOf(a1), (std::vector<std::pair<long long, double>>{{0, 15}}));
    EXPECT_TRUE(field(a1, "TARTI_GestLots").toBool());
    // On again over a lot 0 that is there: nothing added.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_GestLots = 0 WHERE TARTI_CODART = 'A1'"));
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTIS SET TARTIS_QTE = 9 WHERE TARTIS_CODART = 'A1'"));
    show(a1);
    tick("Chk_TARTI_GestLots", true);
    save();
    EXPECT_EQ(lotsOf(a1), (std::vector<std::pair<long long, double>>{{0, 9}}));

    // Off: the lots from 0 up go, the locations fall on lot 0 and merge.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES "
                                           "('A1', 1, 4), ('A1', -1, 2), ('B1', 0, 7)"));
    shell::DB_Stock.execute(
        QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, "
                       "TARTI_LOC_lot, TARTI_LOC_QTE) VALUES ('A1', '', 'A', '1', 0, 5), ('A1', '', 'A', '1', 1, 4), "
                       "('A1', '', 'B', '2', 1, 6)"));
    show(a1);
    tick("Chk_TARTI_GestLots", false);
    save();
    EXPECT_TRUE(script->texts().isEmpty());
    EXPECT_EQ(lotsOf(a1), (std::vector<std::pair<long long, double>>{{-1, 2}}));
    EXPECT_EQ(lotsOf(QStringLiteral("B1")), (std::vector<std::pair<long long, double>>{{0, 7}}));
    EXPECT_EQ(placesOf(a1), (std::vector<Place>{{"", "A", "1", 0, 9}, {"", "B", "2", 0, 6}}));
    EXPECT_FALSE(field(a1, "TARTI_GestLots").toBool());
}

TEST_F(CardSave, a_new_article_gets_its_locations_and_lot_then_the_next_new_one_opens) {
    struct Case {
        const char* name;
        suite::SuiteOptions options;
        bool lots;
        std::vector<Place> places;
        std::vector<std::pair<long long, double>> lotRows;
    };
    const std::vector<Place> threeSites{{"01", "", "", 0, 0}, {"02", "A1", "P3", 0, 10}, {"03", "", "", 0, 0}};
    const Case cases[] = {
        {"three sites without lots", suite::SuiteOptions{.lots = true, .sites = 3}, false, threeSites, {}},
        {"three sites with lots", suite::SuiteOptions{.lots = true, .sites = 3}, true, threeSites, {{0, 10}}},
        {"one site with lots", suite::SuiteOptions{.lots = true}, true, {}, {{0, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.options);
        addSaveable("A1");
        openCard();
        card->onglets()->setTab(1);
        card->click(QStringLiteral("Cmd_ADD"));
        settle();
        ASSERT_TRUE(card->Nouvel_Article);
        type("CTX_TARTI_CODART", QStringLiteral("N1"));
        type("CTX_TARTI_LIBART", QStringLiteral("Nouveau"));
        type("CTX_TARTI_TYPE", QStringLiteral("A"));
        type("CTX_TARTI_UNST_LIB", QStringLiteral("U"));
        type("CTX_TARTI_UNACH_LIB", QStringLiteral("U"));
        type("CTX_TARTI_ALLEE", QStringLiteral("A1"));
        type("CTX_TARTI_POSTE", QStringLiteral("P3"));
        ctl<QLineEdit>("CTX3_QTEPHYS")->setText(QStringLiteral("10"));
        if (shell::ParamG.Par_MultiSite) {
            auto* site = ctl<ui::BoundComboBox>("DBC_TARTI_SITE");
            site->setCurrentIndex(site->findText(QStringLiteral("02"), Qt::MatchStartsWith));
            ui::setDataChangedOf(site, true);
            ASSERT_EQ(site->boundText(), QStringLiteral("02"));
        }
        if (c.lots) tick("Chk_TARTI_GestLots", true);
        save();
        EXPECT_TRUE(script->texts().isEmpty()) << script->texts().join(QLatin1Char('\n')).toStdString();
        const QString n1 = QStringLiteral("N1");
        EXPECT_EQ(field(n1, "TARTI_LIBART").str(), QStringLiteral("Nouveau"));
        EXPECT_DOUBLE_EQ(field(n1, "TARTI_QTEDISP").num(), 10);
        EXPECT_EQ(field(n1, "TARTI_DATCREA").toDate(), QDate::currentDate());
        EXPECT_EQ(placesOf(n1), c.places);
        EXPECT_EQ(lotsOf(n1), c.lotRows);
        // The next new article, at once.
        EXPECT_TRUE(card->Nouvel_Article);
        EXPECT_EQ(card->data()->editMode(), db::EditMode::Adding);
        EXPECT_EQ(text("CTX_TARTI_CODART"), QString());
        EXPECT_EQ(text("CTX_TARTI_TYPE"), shell::ParamG.Par_TYPDEF);
        EXPECT_EQ(text("CTX_TARTI_SOUS_TYPE"), QStringLiteral("   "));
        EXPECT_EQ(text("CTX3_QTEPHYS"), QStringLiteral("0"));
        EXPECT_EQ(text("CTX3_PMP"), QStringLiteral("0"));
        EXPECT_TRUE(ctl<QLineEdit>("CTX3_QTEPHYS")->isReadOnly());
        EXPECT_TRUE(card->caption().contains(QStringLiteral("(Création)")));
        endCase();
    }
}

TEST_F(CardSave, the_first_article_of_an_empty_table_stays_on_the_card) {
    start(suite::SuiteOptions::emptyProductDatabase());
    openCard();
    ASSERT_TRUE(card->Nouvel_Article);  // the first activation begins it
    ASSERT_TRUE(ctl("Cmd_Update")->isVisible());
    ASSERT_TRUE(ctl("Cmd_Update")->isEnabled());
    ASSERT_FALSE(card->readOnly());
    type("CTX_TARTI_CODART", QStringLiteral("PREMIER"));
    type("CTX_TARTI_LIBART", QStringLiteral("Le premier"));
    type("CTX_TARTI_UNST_LIB", QStringLiteral("U"));
    type("CTX_TARTI_UNACH_LIB", QStringLiteral("U"));
    type("CTX_TARTI_TYPE", QStringLiteral("A"));
    save();
    EXPECT_TRUE(script->texts().isEmpty()) << script->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI WHERE TARTI_CODART = 'PREMIER'")), 1);
    EXPECT_FALSE(card->Nouvel_Article);
    EXPECT_EQ(currentCode(), QStringLiteral("PREMIER"));
    EXPECT_EQ(card->caption(), card->Titre_Fenetre);
}

TEST_F(CardSave, a_duplicated_article_takes_its_links_under_its_own_code) {
    for (const char* type : {"F", "A"}) {
        SCOPED_TRACE(type);
        start();
        addSaveable("###", {{"TARTI_TYPE", QString::fromLatin1(type)}, {"TARTI_SOUS_TYPE", QStringLiteral("FIN")}});
        shell::DB_Local.execute(QStringLiteral("INSERT INTO TMP_LIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, "
                                               "TLIEN_VARFILS, TLIEN_QTEUNI, TLIEN_NUMORD) VALUES "
                                               "('###', '00', 'C1', '00', 2, 1), ('###', '00', 'C2', '00', 3, 2)"));
        openCard();
        show(QStringLiteral("###"));
        card->Article_Duplique = true;
        this->type("CTX_TARTI_CODART", QStringLiteral("D'UN"));
        save();
        EXPECT_TRUE(script->texts().isEmpty()) << script->texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI WHERE TARTI_CODART = 'D''UN'")), 1);
        const bool made = QLatin1String(type) == QLatin1String("F");
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TLIEN WHERE TLIEN_PERE = 'D''UN'")), made ? 2 : 0);
        EXPECT_EQ(count(QStringLiteral("SELECT IFNULL(SUM(TLIEN_QTEUNI), 0) FROM TLIEN WHERE TLIEN_PERE = 'D''UN'")), made ? 5 : 0);
        EXPECT_EQ(shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM TMP_LIEN")).toInt64(), made ? 0 : 2);
        EXPECT_FALSE(card->Article_Duplique);
        endCase();
    }
}

TEST_F(CardSave, a_read_only_card_or_a_hidden_or_disabled_button_saves_nothing) {
    enum Lock { ReadOnlyProfile, ButtonHidden, ButtonDisabled };
    for (Lock lock : {ReadOnlyProfile, ButtonHidden, ButtonDisabled}) {
        SCOPED_TRACE(lock == ReadOnlyProfile ? "read-only profile" : lock == ButtonHidden ? "button hidden" : "button disabled");
        start();
        addSaveable("A1");
        if (lock == ReadOnlyProfile) {
            accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"),
                                     accessctl::menuEntries(*menu));
            shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = ? WHERE TZMN_NOM = 'M_ARTI'"),
                                    {accessctl::kAccesLecture});
            accessctl::Profil_Courant = QStringLiteral("LECTEUR");
            accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
        }
        openCard();
        EXPECT_EQ(card->readOnly(), lock == ReadOnlyProfile);
        show(QStringLiteral("A1"));
        if (lock == ButtonHidden) ctl("Cmd_Update")->hide();
        if (lock == ButtonDisabled) ctl("Cmd_Update")->setEnabled(false);
        const QStringList before = everything();
        for (const char* box : {"CTX_TARTI_LIBART", "CTX_NUMPLAN", "CTX_TARTI_CODART"}) {
            ctl<QLineEdit>(box)->setText(QStringLiteral("X"));
            ui::setDataChangedOf(ctl(box), true);
        }
        save();
        card->Cmd_Update_Click();
        typeKeys(ctl("CTX_TARTI_POIDS"), QStringLiteral("{F10}"));
        EXPECT_TRUE(script->texts().isEmpty());
        EXPECT_EQ(everything(), before);
        const QString folder = qEnvironmentVariable("NOLU_WINDOW_PICTURES");
        if (lock == ReadOnlyProfile && !folder.isEmpty())
            ui::renderToPng(*card, folder + QStringLiteral("/save-FARTI0-RO.png"));
        endCase();
    }
}

TEST_F(CardSave, the_demo_firm_saves_a_changed_label_and_a_new_article) {
    start(suite::SuiteOptions::demoFirm());
    openCard();
    card->onglets()->setTab(1);
    settle();
    const QString code = currentCode();
    ASSERT_FALSE(code.isEmpty());
    type("CTX_TARTI_LIBART", QStringLiteral("Libellé revu"));
    save();
    EXPECT_TRUE(script->texts().isEmpty()) << script->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(field(code, "TARTI_LIBART").str(), QStringLiteral("Libellé revu"));
    const QString folder = qEnvironmentVariable("NOLU_WINDOW_PICTURES");
    if (!folder.isEmpty()) ui::renderToPng(*card, folder + QStringLiteral("/save-FARTI0.png"));
    card->click(QStringLiteral("Cmd_ADD"));
    settle();
    type("CTX_TARTI_CODART", QStringLiteral("NOUVEAU1"));
    type("CTX_TARTI_LIBART", QStringLiteral("Nouvel article"));
    type("CTX_TARTI_TYPE", QStringLiteral("A"));
    type("CTX_TARTI_UNST_LIB", QStringLiteral("U"));
    type("CTX_TARTI_UNACH_LIB", QStringLiteral("U"));
    auto* site = ctl<ui::BoundComboBox>("DBC_TARTI_SITE");
    site->setCurrentIndex(site->findText(QStringLiteral("01"), Qt::MatchStartsWith));
    ui::setDataChangedOf(site, true);
    save();
    EXPECT_TRUE(script->texts().isEmpty()) << script->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI_LOC WHERE TARTI_LOC_Codart = 'NOUVEAU1'")), 2);
    EXPECT_TRUE(card->Nouvel_Article);
    if (!folder.isEmpty()) ui::renderToPng(*card, folder + QStringLiteral("/save-FARTI0-next.png"));
}

TEST_F(CardSave, a_new_article_saved_shows_in_the_list_in_its_place_and_the_first_letter_finds_it) {
    start();
    addSaveable("A1");
    addSaveable("Z1");
    openCard();
    card->onglets()->setTab(1);
    settle();
    for (const char* code : {"M1", "B1"}) {
        SCOPED_TRACE(code);
        card->click(QStringLiteral("Cmd_ADD"));
        settle();
        ASSERT_TRUE(card->Nouvel_Article);
        type("CTX_TARTI_CODART", QString::fromLatin1(code));
        type("CTX_TARTI_LIBART", QStringLiteral("Nouveau"));
        type("CTX_TARTI_TYPE", QStringLiteral("A"));
        type("CTX_TARTI_UNST_LIB", QStringLiteral("U"));
        type("CTX_TARTI_UNACH_LIB", QStringLiteral("U"));
        save();
        ASSERT_EQ(field(QString::fromLatin1(code), "TARTI_LIBART").str(), QStringLiteral("Nouveau"));
        // The next new article is given up; the list is looked at.
        card->click(QStringLiteral("Cmd_Annul"));
        settle();
        card->onglets()->setTab(0);
        settle();
    }
    EXPECT_EQ(listCodes(), (QStringList{"A1", "B1", "M1", "Z1"}));
    ui::Grid* g = card->list();
    struct Case {
        int key;
        const char* text;
        const char* expected;
    };
    for (const Case& c : {Case{Qt::Key_M, "M", "M1"}, Case{Qt::Key_B, "B", "B1"}, Case{Qt::Key_Z, "Z", "Z1"}}) {
        SCOPED_TRACE(c.text);
        g->setActiveCell(1, 1);
        emit g->click(1, 1);
        card->activateWindow();
        g->view()->setFocus();
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::ShiftModifier, QString::fromLatin1(c.text));
        QApplication::sendEvent(g->view(), &press);
        settle();
        EXPECT_EQ(currentCode(), QString::fromLatin1(c.expected));
        EXPECT_EQ(g->text(1, g->activeRow()), QString::fromLatin1(c.expected));
    }
    EXPECT_TRUE(script->texts().isEmpty()) << script->texts().join(QLatin1Char('\n')).toStdString();
}

// The user saves new articles one after the other and looks at the list each
// time, the card holding the next new article meanwhile (never given up):
// every article shows in its place, "Relire" keeps them, the first-letter
// jump finds the new ones, and the card still holds the next new article.
TEST_F(CardSave, new_articles_saved_in_a_row_show_in_the_list_while_the_card_holds_the_next_one) {
    start();
    addSaveable("A1");
    addSaveable("Z1");
    openCard();
    card->activateWindow();
    settle();
    ui::Grid* g = card->list();
    auto clickTab = [this](int tab) {
        QTabBar* bar = card->onglets()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
        settle();
    };
    auto backToCard = [&] {  // Enter in the list opens the card
        QTest::keyClick(g->view(), Qt::Key_Return);
        settle();
        ASSERT_EQ(card->onglets()->tab(), 1);
    };
    auto shownCodes = [&] {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r) out << g->text(1, r);
        return out;
    };
    clickOn(ctl("Cmd_ADD"));
    ASSERT_EQ(card->onglets()->tab(), 1);
    struct Step {
        const char* code;
        QStringList list;
    };
    const Step steps[] = {{"M1", {"A1", "M1", "Z1"}}, {"B1", {"A1", "B1", "M1", "Z1"}}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.code);
        const QString code = QString::fromLatin1(step.code);
        typeArticle(code);
        clickOn(ctl("Cmd_Update"));
        ASSERT_EQ(field(code, "TARTI_LIBART").str(), QStringLiteral("Nouveau"));
        ASSERT_EQ(card->data()->editMode(), db::EditMode::Adding);  // the next new article, not given up
        clickTab(0);
        ASSERT_EQ(card->onglets()->tab(), 0);
        EXPECT_EQ(shownCodes(), step.list);
        EXPECT_EQ(g->text(1, g->activeRow()), code);  // the list stands on the article saved
        backToCard();
    }
    clickTab(0);
    clickOn(ctl("CMD_REFRESH"));  // refused while a new article is held: a beep
    EXPECT_EQ(shownCodes(), (QStringList{"A1", "B1", "M1", "Z1"}));
    struct Jump {
        int key;
        const char* expected;
    };
    for (const Jump& j : {Jump{Qt::Key_M, "M1"}, Jump{Qt::Key_B, "B1"}, Jump{Qt::Key_Z, "Z1"}, Jump{Qt::Key_C, "M1"}}) {
        SCOPED_TRACE(j.expected);
        testsupport::clickCell(g, 1, 1);
        settle();
        QTest::keyClick(g->view(), Qt::Key(j.key));
        settle();
        EXPECT_EQ(g->text(1, g->activeRow()), QString::fromLatin1(j.expected));
    }
    EXPECT_EQ(shownCodes(), (QStringList{"A1", "B1", "M1", "Z1"}));
    // The card still holds the next new article, blank.
    backToCard();
    EXPECT_TRUE(card->Nouvel_Article);
    EXPECT_EQ(card->data()->editMode(), db::EditMode::Adding);
    EXPECT_EQ(text("CTX_TARTI_CODART"), QString());
    EXPECT_TRUE(script->texts().isEmpty()) << script->texts().join(QLatin1Char('\n')).toStdString();
}

// After a new article is saved, the next new one begins on a blank card: no
// unit caption nor figure of the article saved is left on it.
TEST_F(CardSave, the_next_new_article_shows_nothing_of_the_article_saved) {
    start();
    addSaveable("A1");
    openCard();
    card->activateWindow();
    settle();
    clickOn(ctl("Cmd_ADD"));
    typeArticle(QStringLiteral("N1"), QStringLiteral("KG"), QStringLiteral("KG"));
    typeInto("CTX3_QTEPHYS", QStringLiteral("{END}+{HOME}12"));  // an initial stock
    ASSERT_EQ(ctl<QLabel>("CTL_UnitPoids")->text(), QStringLiteral("Poids par KG"));  // the card follows the units typed
    clickOn(ctl("Cmd_Update"));
    ASSERT_EQ(field(QStringLiteral("N1"), "TARTI_QTEDISP").num(), 12);
    ASSERT_EQ(card->data()->editMode(), db::EditMode::Adding);
    EXPECT_EQ(ctl<QLabel>("CTL_COEFAV1")->text(), QStringLiteral("1  ="));
    EXPECT_EQ(ctl<QLabel>("CTL_COEFAV2")->text(), QString());
    EXPECT_EQ(ctl<QLabel>("CTL_UnitPoids")->text(), QStringLiteral("Poids par "));
    for (const char* box : {"CTX3_QTEPHYS", "CTX3_QTEDISP", "CTX3_QTERES", "CTX3_PMP", "CTX_QTECDE", "CTX3_U", "CTX3_S"}) {
        SCOPED_TRACE(box);
        EXPECT_EQ(services::Val_Num(text(box)), 0);
    }
    EXPECT_TRUE(script->texts().isEmpty()) << script->texts().join(QLatin1Char('\n')).toStdString();
}
