// The reorder suggestions on a suite folder: the list each choice of the
// window gives, the kits, the deductions of the purchasing database, the
// readable selection, the report request, and the transfer into purchase
// requests.

#include "ReplenishmentFixture.h"

#include "replenishment/FSUGREAPPRO.h"
#include "replenishment/SuggestionTransfer.h"
#include "replenishment/Suggestions.h"
#include "services/Achats.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "platform/report/Printing.h"
#include "TempDir.h"

#include <QFile>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <map>

using namespace repltest;
using replenishment::Calcul_Suggestions;
using replenishment::SuggestionChoices;

namespace {

using Fields = std::vector<std::pair<const char*, db::Value>>;

// Adds to the replenishment fixture a temporary program folder holding the report template, and a
// file in place of the printer. The static helpers fill the stock and purchasing databases,
// compute() runs the calculation, and list() reads its result back from the local database.
class Suggestions : public ReplenishmentTest {
protected:
    testsupport::TempDir programDir;

    // The base comes first because it prepares the main window tests. The report request and the
    // program folder are global state, so each test starts by setting them anew.
    void SetUp() override {
        ReplenishmentTest::SetUp();
        services::resetRptParams();
        services::setProgramFolder(programDir.path());
        QFile::copy(QStringLiteral(NOLU_TEMPLATES_DIR "/REAPLST0.rpt"), programDir.file(QStringLiteral("REAPLST0.rpt")));
        report::setPrinterFile(programDir.file(QStringLiteral("imprimante.pdf")));
    }
    // Undoes the global settings before the base closes down. programDir is a member and is
    // removed only after this, when nothing points into it any longer.
    void TearDown() override {
        services::resetAchats();
        services::resetRptParams();
        services::setProgramFolder(QString());
        report::setPrinterFile(QString());
        ReplenishmentTest::TearDown();
    }
    // A new script starts without handlers, so the one for the report viewer has to be added again
    // each time. start() also reaches this override, because the call is virtual.
    void newScript() override {
        ReplenishmentTest::newScript();
        // The viewer closes once it has printed; a preview is closed as the user would.
        script->onModal(QStringLiteral("F_RPT"), [](ui::Form& f) {
            // The viewer may already have closed itself when the handler gets here.
            if (f.isVisible()) f.close();
        });
    }

    // A bought article with its stock and minimum, and any other fields.
    static void buy(const char* code, double qte, double stkMin, const Fields& more = {}) {
        // names and values run in parallel: position i of one belongs to position i of the other.
        // A field in more that is already among the four defaults replaces the value in place,
        // others are appended to both lists. So {"TARTI_TYPE", "F"} turns the default A into F
        // instead of naming the column twice.
        QStringList names{QStringLiteral("TARTI_CODART"), QStringLiteral("TARTI_TYPE"), QStringLiteral("TARTI_QTEDISP"),
                          QStringLiteral("TARTI_STKMIN")};
        db::Params values{QString::fromUtf8(code), QStringLiteral("A"), qte, stkMin};
        for (const auto& [name, value] : more) {
            const qsizetype at = names.indexOf(QString::fromLatin1(name));
            if (at >= 0) {
                values[at] = value;
                continue;
            }
            names << QString::fromLatin1(name);
            values.push_back(value);
        }
        // Only column names are joined into the statement, with one question mark for each. The
        // values are bound, so a code such as F'01 needs no quoting.
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI (%1) VALUES (%2)")
                                    .arg(names.join(QLatin1Char(',')), QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                                values, db::Exec::FailOnError);
    }
    // perKit is the number of units of the component in one kit, the divisor that turns a
    // component's need into a number of kits.
    static void link(const char* kit, const char* component, double perKit) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_FILS, TLIEN_QTEUNI) VALUES (?, ?, ?)"),
                                {QString::fromLatin1(kit), QString::fromLatin1(component), perKit}, db::Exec::FailOnError);
    }
    // Both quantities are in purchase units. What is still to come is qte less received, unless
    // the line is settled.
    static void orderLine(const char* code, double qte, double received, bool settled = false) {
        shell::DB_Achat.execute(QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, "
                                               "TCMD_DETAIL_QTE, TCMD_DETAIL_QTELIVR, TCMD_DETAIL_SOLDE) VALUES (1, ?, ?, ?, ?)"),
                                {QString::fromLatin1(code), qte, received, settled}, db::Exec::FailOnError);
    }
    static void request(const char* code, double qte, const char* origin = "S", QDate asked = QDate(2024, 1, 1)) {
        shell::DB_Achat.execute(QStringLiteral("INSERT INTO TDEM (TDEM_CODART, TDEM_QTE, TDEM_ORI, TDEM_DatDem) "
                                               "VALUES (?, ?, ?, ?)"),
                                {QString::fromLatin1(code), qte, QString::fromLatin1(origin), db::Value(asked)},
                                db::Exec::FailOnError);
    }

    // The list as code=SUG (and QTECDE when not 0), in code order.
    static QStringList list() {
        QStringList out;
        // SUG is the suggested quantity and QTECDE the quantity on order in stock units, so
        // "A8=8/6" reads as suggest 8, with 6 on order.
        for (const auto& r : shell::DB_Local.rows(
                 QStringLiteral("SELECT TARTI_CODART, SUG, QTECDE FROM RREAPLST ORDER BY TARTI_CODART")))
            out << r[0].str() + QLatin1Char('=') + QString::number(r[1].num()) +
                       (r[2].num() != 0 ? QStringLiteral("/") + QString::number(r[2].num()) : QString());
        return out;
    }

    // Drops the description of the selection, for tests that look only at the list and the return
    // value.
    bool compute(const SuggestionChoices& c) {
        QString libelle;
        return Calcul_Suggestions(c, libelle);
    }
    // The defaults compare the available stock with the minimum and fill up to that minimum, with
    // no deduction for orders or requests.
    static SuggestionChoices choose(int seuil = 2, int result = 0, bool cdes = false, bool da = false) {
        SuggestionChoices c;
        c.seuil = seuil;
        c.result = result;
        c.pecCdes = cdes;
        c.pecDa = da;
        return c;
    }
};

}  // namespace

TEST_F(Suggestions, the_need_of_each_bought_article_to_its_target_level) {
    start();
    buy("M0", -5, 0);                                        // no minimum: never for triggers 0 and 2
    // With trigger 2 the need is 10 - 2 = 8. With trigger 0 the 3 of TARTI_QTERES count as stock
    // too: 10 - (2 + 3) = 5. Filling only up to TARTI_T gives 4 - 2 = 2.
    buy("N1", 2, 10, {{"TARTI_QTERES", 3.0}, {"TARTI_T", 4.0}});
    buy("W1", 0.75, 3, {{"TARTI_QteEnt", true}});            // 2.25 -> 3
    buy("W2", 1, 3, {{"TARTI_QteEnt", true}});               // 2 stays 2
    // With TARTI_QTEECO set, the need is rounded up to a whole multiple of it: 15 in lots of 10
    // makes 20.
    buy("E1", 5, 20, {{"TARTI_QTEECO", 10.0}});              // 15 -> 20
    buy("E2", 0, 20, {{"TARTI_QTEECO", 10.0}});              // 20 -> 30
    buy("E3", 0, 0.5, {{"TARTI_QTEECO", 10.0}});             // 0.5 -> 10
    buy("F1", 1, 5, {{"TARTI_TYPE", "F"}});                  // made: never
    buy("D1", 1, 5, {{"TARTI_Desactive", true}});            // deactivated: never
    struct Case {
        int seuil, result;
        QStringList expected;
    };
    // Result 1 leaves N1 alone because it is the only article given a TARTI_T. With trigger 3,
    // only M0 has stock below 0, and 0 - (-5) gives 5; E2 and E3 stand at exactly 0 and are left
    // out.
    const Case cases[] = {
        {2, 0, {"E1=20", "E2=30", "E3=10", "N1=8", "W1=3", "W2=2"}},
        {0, 0, {"E1=20", "E2=30", "E3=10", "N1=5", "W1=3", "W2=2"}},
        {2, 1, {"N1=2"}},   // to the protection stock
        {2, 2, {}},         // to zero: nothing, and a success
        {3, 2, {"M0=5"}},   // available below 0, to zero
    };
    // The cases share one database, so each computation must replace the list of the one before.
    // An empty list still counts as a success.
    for (const Case& c : cases) {
        EXPECT_TRUE(compute(choose(c.seuil, c.result))) << c.seuil << c.result;
        EXPECT_EQ(list(), c.expected) << c.seuil << c.result;
    }
    EXPECT_TRUE(script->texts().isEmpty());

    // Options missing: the list as it was, the work table empty.
    const QStringList before = list();
    // One answer for each of the three calls below, all of which show a box. They are queued first
    // because a box without a scripted answer fails the test.
    script->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
    EXPECT_FALSE(compute(choose(-1, 0)));
    EXPECT_FALSE(compute(choose(2, -1)));
    SuggestionChoices none = choose();
    none.fourn = QStringLiteral("PERSONNE");
    EXPECT_FALSE(compute(none));
    EXPECT_EQ(script->texts(), QStringList({"Paramètre de seuil incorrect", "Paramètre de niveau résultant incorrect",
                                            "Aucun article trouvé pour la sélection."}));
    EXPECT_EQ(list(), before);
    EXPECT_EQ(shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM TMP_REAPP0")).toInt64(), 0);
}

TEST_F(Suggestions, a_components_need_goes_to_its_kit) {
    start();
    // Stock 100, minimum 0 and type F: this kit has no need of its own, so its row can come only
    // from its components.
    buy("KIT1", 100, 0, {{"TARTI_SOUS_TYPE", "KIT"}, {"TARTI_TYPE", "F"}});
    buy("C1", 0, 10);  // 10 / 4 = 2.5
    buy("C2", 0, 12);  // 12 / 3 = 4
    // The kit takes the largest of its components' needs, not their sum: 2.5, 4 and 2 give 4. The
    // components themselves get no row.
    buy("C3", 0, 2);   // 2 / 1 leaves 4
    link("KIT1", "C1", 4);
    link("KIT1", "C2", 3);
    link("KIT1", "C3", 1);
    // A kit selected itself keeps the larger of its need and its components'.
    buy("KIT2", 0, 3, {{"TARTI_SOUS_TYPE", "KIT"}});
    // C4 needs 10, at 2 per kit that is 5 kits, more than the kit's own need of 3.
    buy("C4", 0, 10);
    link("KIT2", "C4", 2);
    // The kit of a component inside the range gets its row, outside it.
    buy("ZKIT", 100, 0, {{"TARTI_SOUS_TYPE", "KIT"}});
    buy("C5", 0, 7);
    link("ZKIT", "C5", 1);
    SuggestionChoices c = choose();
    // ZKIT sorts after KIT2 and is outside the range itself, but C5 is inside and needs 7 at 1 per
    // kit, hence ZKIT=7.
    c.artiFin = QStringLiteral("KIT2");
    EXPECT_TRUE(compute(c));
    EXPECT_EQ(list(), QStringList({"KIT1=4", "KIT2=5", "ZKIT=7"}));

    // A link of 0 per kit stops the computation, naming kit and component.
    link("ZKIT", "C6", 0);
    // C6 must have a need of its own for its link to be used; the need of 1 would be divided by 0.
    buy("C6", 0, 1);
    script->answer(ui::vbOK);
    EXPECT_FALSE(compute(c));
    ASSERT_EQ(script->texts().size(), 1);
    EXPECT_TRUE(script->texts()[0].contains(QStringLiteral("ZKIT")) && script->texts()[0].contains(QStringLiteral("C6")))
        << script->texts()[0].toStdString();
    // The failed run leaves the previous list in place.
    EXPECT_EQ(list(), QStringList({"KIT1=4", "KIT2=5", "ZKIT=7"}));
}

TEST_F(Suggestions, open_orders_and_requests_are_deducted_when_ticked) {
    start();
    buy("A8", 2, 10, {{"TARTI_UNACH_COEF", 2.0}});  // need 8
    // The coefficient turns purchase units into stock units: (5 - 2) * 2 = 6. The next two lines
    // add nothing to it.
    orderLine("A8", 5, 2);                            // 3 purchase units still to come: 6
    orderLine("A8", 9, 0, true);                      // settled
    orderLine("A8", 4, 4);                            // fully received
    request("A8", 1, "M");                            // 2 in stock units, whatever its origin
    buy("B0", 0, 4, {{"TARTI_UNACH_COEF", 0.0}});    // coefficient 0 counts 1
    orderLine("B0", 1, 0);
    struct Case {
        bool cdes, da;
        QStringList expected;
    };
    // The figure after the slash stays the same whether or not orders are ticked; only the
    // suggestion changes. A8 goes from 8 to 2 with orders, to 6 with requests, and with both 8 - 6
    // - 2 = 0 takes it off the list. B0 counts its order at 1, so 4 becomes 3.
    const Case cases[] = {
        {false, false, {"A8=8/6", "B0=4/1"}},
        {true, false, {"A8=2/6", "B0=3/1"}},
        {false, true, {"A8=6/6", "B0=4/1"}},
        {true, true, {"B0=3/1"}},
    };
    for (const Case& k : cases) {
        EXPECT_TRUE(compute(choose(2, 0, k.cdes, k.da)));
        EXPECT_EQ(list(), k.expected) << k.cdes << k.da;
    }
}

TEST_F(Suggestions, without_a_purchasing_database_nothing_is_deducted) {
    start(suite::SuiteOptions::noSiblings());
    buy("A8", 2, 10);
    auto& f = show<replenishment::FSUGREAPPRO>();
    EXPECT_FALSE(ctl<QWidget>(f, "IMG_CDE")->isVisible());
    // Both deductions are asked for although there is no database to read them from: the
    // computation still succeeds, with the full need of 8 and nothing on order.
    EXPECT_TRUE(compute(choose(2, 0, true, true)));
    EXPECT_EQ(list(), QStringList({"A8=8"}));
}

TEST_F(Suggestions, criteria_are_compared_literally_and_described) {
    start();
    // The codes lie around both ends of the range AB to AC. The upper end takes in codes that
    // begin with it, so AC99 and ACzz belong, while AA9 and AD fall outside.
    for (const char* code : {"AA9", "AB", "AB12", "ABé", "AC", "AC99", "ACzz", "AD"}) buy(code, 0, 1);
    // The apostrophes check that criteria reach the query as plain values and come back unchanged
    // in the description.
    buy("Q1", 0, 1, {{"TARTI_FOURN", "F'01"}, {"TARTI_InitOper", "JD"}, {"TARTI_USER1", "x'"}});
    SuggestionChoices c = choose();
    c.artiDeb = QStringLiteral("AB");
    c.artiFin = QStringLiteral("AC");
    QString libelle;
    EXPECT_TRUE(Calcul_Suggestions(c, libelle));
    EXPECT_EQ(list(), QStringList({"AB=1", "AB12=1", "ABé=1", "AC=1", "AC99=1", "ACzz=1"}));
    EXPECT_EQ(libelle, QStringLiteral("Articles de AB à AC"));

    struct Case {
        SuggestionChoices c;
        QString libelle;
        QStringList expected;
    };
    SuggestionChoices who = choose();
    who.initOper = QStringLiteral("JD");
    who.fourn = QStringLiteral("F'01");
    SuggestionChoices user = choose();
    user.user[0] = QStringLiteral("x'");
    user.userCaption[0] = QStringLiteral("Matière:");
    SuggestionChoices injected = choose();
    // As a plain value this matches no supplier, so the run must end with the box for an empty
    // selection. Joined into the SQL text, it would select articles.
    injected.fourn = QStringLiteral("F' OR 1=1 --");
    SuggestionChoices upTo = choose();
    upTo.artiFin = QStringLiteral("AA");
    const Case cases[] = {
        {who, QStringLiteral("Gestionnaire JD,  Fournisseur F'01"), {"Q1=1"}},
        {user, QStringLiteral("Matière: x'"), {"Q1=1"}},
        {upTo, QStringLiteral("Articles jusqu'à AA"), {"AA9=1"}},
    };
    for (const Case& k : cases) {
        EXPECT_TRUE(Calcul_Suggestions(k.c, libelle));
        EXPECT_EQ(libelle, k.libelle);
        EXPECT_EQ(list(), k.expected) << k.libelle.toStdString();
    }
    script->answer(ui::vbOK);
    EXPECT_FALSE(Calcul_Suggestions(injected, libelle));
    // libelle still comes from earlier calls, so this also checks that a run without criteria
    // clears it.
    EXPECT_TRUE(Calcul_Suggestions(choose(), libelle));
    EXPECT_EQ(libelle, QString());
    EXPECT_EQ(script->texts(), QStringList{"Aucun article trouvé pour la sélection."});
}

TEST_F(Suggestions, the_window_takes_its_defaults_and_hands_the_report_its_request) {
    start();
    // Set before the window is shown, because it takes its defaults from here. 3 is a valid
    // trigger and ticks its button; 9 matches no result button, so none is ticked.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TPARA SET TPARA_Seuil = '3', TPARA_Result = '9', TPARA_PEC_DA = 1"));
    shell::ParamG.Par_NBRDEC = 2;
    // The label gives the first user box its caption, with a colon added. The second has no label
    // here and its box is hidden.
    shell::ParamG.Par_LABART1 = QStringLiteral("Matière");
    buy("A1", 0, 5, {{"TARTI_FOURN", "F01"}, {"TARTI_InitOper", "J'"}});
    auto& f = show<replenishment::FSUGREAPPRO>();
    EXPECT_TRUE(ctl<QRadioButton>(f, "BXO_Seuil", 3)->isChecked());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(ctl<QRadioButton>(f, "BXO_Result", i)->isChecked());  // out of range
    EXPECT_FALSE(ctl<QCheckBox>(f, "CHK_PEC_CDES")->isChecked());
    EXPECT_TRUE(ctl<QCheckBox>(f, "CHK_PEC_DA")->isChecked());
    EXPECT_EQ(ctl<QLabel>(f, "CTL_User1")->text(), QStringLiteral("Matière:"));
    EXPECT_FALSE(ctl(f, "CTX_USER2")->isVisible());
    EXPECT_TRUE(ctl(f, "CTX_USER1")->isVisible());

    script->answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_Imprimer"), 0);
    settle();
    EXPECT_EQ(script->texts(), QStringList{"Aucun article trouvé pour la sélection."});  // available below 0: none

    // A1 is now selected, as 0 is below its minimum of 5, but filling up to zero needs nothing.
    // The computation succeeds with an empty list, which has a message of its own, unlike an empty
    // selection.
    ctl<QRadioButton>(f, "BXO_Seuil", 2)->setChecked(true);
    ctl<QRadioButton>(f, "BXO_Result", 2)->setChecked(true);
    // A fresh script also starts with no recorded texts, so the check below sees only the boxes of
    // this step.
    newScript();
    script->answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_Imprimer"), 0);
    settle();
    EXPECT_EQ(script->texts(), QStringList{"La liste des suggestions est vide."});

    ctl<QRadioButton>(f, "BXO_Result", 0)->setChecked(true);
    ctl(f, "CTX_FOURN")->setText(QStringLiteral("F01"));
    ctl(f, "CTX_InitOper")->setText(QStringLiteral("J'"));
    // A name left over from another report. The check of all names at the end of the test shows
    // that it was cleared before the confirmation box appeared.
    services::RPT_Params.RPT_Formule_Nom[3] = QStringLiteral("AUTRE");
    struct Seen {
        services::RptParams request;
    } seen;
    newScript();
    // The request is global, so it is copied while the confirmation box is up. The copy stays as
    // it was then, whatever the second print does to the original. Answering No stops the print
    // there.
    script->answer(ui::vbNo, [&seen] { seen.request = services::RPT_Params; });
    f.click(QStringLiteral("Cmd_Imprimer"), 1);
    settle();
    const services::RptParams& r = seen.request;
    // The index of the button clicked becomes the mode: button 1 here, and button 2 gives mode 2
    // in the next test.
    EXPECT_EQ(r.RPT_Mode, 1);
    EXPECT_EQ(r.RPT_Loc[1], shell::DB_Local.path());
    // The number of decimals set in Par_NBRDEC above, passed as text.
    EXPECT_EQ(r.RPT_Formule_Val[3], QStringLiteral("2"));
    // This value stands between single quotes, so the apostrophe of J' is doubled: J, two quotes,
    // then the closing one. The next value stands between double quotes and keeps its apostrophe
    // single.
    EXPECT_EQ(r.RPT_Formule_Val[7], QStringLiteral("'Gestionnaire : J'''"));
    EXPECT_EQ(r.RPT_Formule_Val[8], QStringLiteral("\"Sélection:  Gestionnaire J',  Fournisseur F01\""));
    EXPECT_EQ(r.RPT_Fichier, QStringLiteral("REAPLST0.rpt"));
    EXPECT_EQ(script->texts(), QStringList{"Confirmation"});

    // The list printed through the shipped template.
    newScript();
    // Yes lets the print go on to the viewer, which the handler added by newScript() closes, and
    // the output lands in the file set as printer.
    script->answer(ui::vbYes);
    f.click(QStringLiteral("Cmd_Imprimer"), 1);
    settle();
    EXPECT_TRUE(QFile::exists(programDir.file(QStringLiteral("imprimante.pdf"))));
    EXPECT_EQ(script->texts(), QStringList{"Confirmation"});
    for (int k = 1; k <= 60; ++k) EXPECT_TRUE(r.RPT_Formule_Nom[k].isEmpty()) << k;
}

TEST_F(Suggestions, enter_moves_on_and_an_empty_manager_hands_an_empty_heading) {
    start();
    buy("A1", 0, 5);
    auto& f = show<replenishment::FSUGREAPPRO>();
    focusOn(f, ctl(f, "CTX_InitOper"));
    // Enter must move the focus to the next box, as Tab does, and not start a print.
    ui::sendKeys(QStringLiteral("{ENTER}"));
    settle();
    EXPECT_EQ(f.focusWidget(), ctl(f, "CTX_FOURN"));
    // This test sets no defaults in TPARA, so it ticks both options itself before printing.
    ctl<QRadioButton>(f, "BXO_Seuil", 2)->setChecked(true);
    ctl<QRadioButton>(f, "BXO_Result", 0)->setChecked(true);
    services::RptParams seen;
    script->answer(ui::vbNo, [&seen] { seen = services::RPT_Params; });
    f.click(QStringLiteral("Cmd_Imprimer"), 2);
    settle();
    EXPECT_EQ(seen.RPT_Mode, 2);
    // Without a manager the heading is an empty quoted text, with no "Gestionnaire : " in front of
    // nothing. The selection line keeps its title and has no criteria after it.
    EXPECT_EQ(seen.RPT_Formule_Val[7], QStringLiteral("''"));
    EXPECT_EQ(seen.RPT_Formule_Val[8], QStringLiteral("\"Sélection:  \""));
    EXPECT_EQ(seen.RPT_Formule_Val[3], QStringLiteral("3"));
}
